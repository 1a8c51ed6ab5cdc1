// Built in a coverage build only. A failed check ends the process by _Exit, which leaves out
// gcov's writing of the counts at exit; the library writes them first, so that the paths that
// lead to a failed check count in the report.
#include "support/expect_assertion.hpp"
#include "support/process.hpp"

#include "list/list.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// A fresh folder for gcov to write under: it puts GCOV_PREFIX ahead of each file's own path.
std::filesystem::path fresh_folder() {
  std::string name = testing::TempDir() + "sentlist_coverage_XXXXXX";
  if (mkdtemp(name.data()) == nullptr) {
    ADD_FAILURE() << "mkdtemp: cannot make " << name;
  }
  return name;
}

// Whether gcov wrote the library's counts under folder.
bool holds_library_counts(const std::filesystem::path &folder) {
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator at(folder, error), end; !error && at != end;
       at.increment(error)) {
    if (at->path().filename() == "list.cpp.gcda") {
      return true;
    }
  }
  return false;
}

TEST(coverage, a_failed_check_writes_the_counts_before_the_process_ends) {
  const std::filesystem::path failed = fresh_folder();
  list empty;
  list_init(&empty);
  EXPECT_EQ(run_in_child([&failed, &empty] {
              setenv("GCOV_PREFIX", failed.c_str(), 1);
              list_pop_front(&empty);
            }),
            failed_with(not_empty));
  EXPECT_TRUE(holds_library_counts(failed)) << "no list.cpp.gcda under " << failed;

  // A child that leaves by _exit as well, but not through a failed check, writes none: what
  // was found above is the failed check's doing.
  const std::filesystem::path left = fresh_folder();
  EXPECT_EQ(run_in_child([&left, &empty] {
              setenv("GCOV_PREFIX", left.c_str(), 1);
              list_init(&empty);
            }),
            (finished{0, ""}));
  EXPECT_FALSE(holds_library_counts(left)) << "a list.cpp.gcda under " << left;

  std::filesystem::remove_all(failed);
  std::filesystem::remove_all(left);
}

} // namespace
