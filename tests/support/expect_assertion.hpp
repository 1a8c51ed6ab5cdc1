// Expecting a failed check: the operation, run in a child process, must end it with exactly
// the message for condition and status 255 (-1 as the process gave it).
#ifndef TESTS_EXPECT_ASSERTION_HPP
#define TESTS_EXPECT_ASSERTION_HPP

#include "process.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

inline void expect_assertion(const std::function<void()> &operation, const std::string &condition) {
  finished child = run_in_child(operation);
  EXPECT_EQ(child.status, 255);
  EXPECT_EQ(child.output, "assertion `" + condition + "' failed.");
}

#endif
