// The dialogue and its console run in-process, where what they leave behind can be seen.
#include "roster/output_buffer.hpp"
#include "roster/roster.hpp"
#include "support/memory_file.hpp"
#include "support/roster_oracle.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(dialogue, runs_one_after_another_share_nothing) {
  // The first run ends with students still in the roster, at the end of its input.
  const std::string first = "1 A 1 B 1 C 2 B";
  const std::string second = "1 D 3 2 D 3 4";
  for (int round = 0; round < 2; ++round) {
    for (const std::string &input : {first, second}) {
      SCOPED_TRACE(input);
      memory_file in(input);
      memory_file out;
      std::size_t unreleased = 1;
      EXPECT_EQ(run_roster(in.fd(), out.fd(), &unreleased), 0);
      EXPECT_EQ(out.contents(), roster_oracle::dialogue(input));
      EXPECT_EQ(unreleased, 0U);
    }
  }
}

TEST(console, writes_pieces_of_any_length) {
  std::string large;
  for (int i = 0; large.size() < 3 * 256 * 1024 + 5; ++i) {
    large += std::to_string(i) + ",";
  }
  memory_file in;
  memory_file out;
  {
    output_buffer io(out.fd());
    io.write_text("head:");
    io.write_bytes(large.data(), large.size());
    io.write_text(":tail");
    io.flush();
    EXPECT_FALSE(io.lost());
  }
  EXPECT_EQ(out.contents(), "head:" + large + ":tail");
}

// A script longer than the console's input buffer, shifted byte by byte so that a number, an
// ID and the blanks between them each straddle the buffer's end at some shift.
TEST(dialogue, tokens_that_straddle_the_input_buffer_are_read_whole) {
  std::string script;
  for (int i = 0; script.size() < (std::size_t{5} << 20) / 2; ++i) {
    const std::string id = "ID" + std::to_string(i * 7919 % 100000);
    script += "1 " + id + "\n1 " + id + "x 2\t" + id + " 0 0\n 2 " + id + "x\n";
  }
  script += "3 4\n";
  for (std::size_t shift = 0; shift < 12; ++shift) {
    SCOPED_TRACE("shift " + std::to_string(shift));
    const std::string input = std::string(shift, ' ') + script;
    memory_file in(input);
    memory_file out;
    std::size_t unreleased = 1;
    EXPECT_EQ(run_roster(in.fd(), out.fd(), &unreleased), 0);
    EXPECT_TRUE(out.contents() == roster_oracle::dialogue(input)) << "the dialogue differs";
    EXPECT_EQ(unreleased, 0U);
  }
}

// Tokens longer than the console's input buffer (1 MiB off a terminal), and of exactly its
// length: consumed whole, a number's digits to their end wherever the buffer cuts them.
TEST(dialogue, tokens_longer_than_the_input_buffer) {
  const std::size_t buffer = std::size_t{1} << 20;
  const std::string cases[] = {
      "1 " + std::string(3 * buffer, 'x') + " 3 4",
      "1 " + std::string(buffer, 'x') + " 1 A 3 4",
      std::string(3 * buffer, '0') + "1 A 3 4",
      std::string(buffer, '0') + " 1 A 3 4",
      std::string(buffer - 1, '0') + "1abc 3 4",
      std::string(3 * buffer, '9') + "abc 0 1 A 3 4",
      "-" + std::string(2 * buffer, '0') + " 0 " + std::string(2 * buffer, 'y') + " 4",
  };
  for (const std::string &input : cases) {
    SCOPED_TRACE(input.substr(0, 8) + "... of " + std::to_string(input.size()) + " bytes");
    memory_file in(input);
    memory_file out;
    EXPECT_EQ(run_roster(in.fd(), out.fd()), 0);
    EXPECT_TRUE(out.contents() == roster_oracle::dialogue(input)) << "the dialogue differs";
  }
}

} // namespace
