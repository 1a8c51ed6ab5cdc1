// The test helpers' child processes: a test ended from outside, as ctest ends one that runs past
// its timeout, leaves none of the programs it started running.
#include "support/process.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Whether pid still runs: neither gone nor a zombie waiting for whoever adopted it.
bool running(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) {
    return false;
  }
  std::size_t after_name = line.rfind(") ");
  return after_name != std::string::npos && line.compare(after_name + 2, 1, "Z") != 0;
}

TEST(process, a_test_killed_from_outside_takes_the_program_it_started_with_it) {
  finished test = run_in_child([] {
    int nothing = open("/dev/null", O_RDWR);
    int program = start_program({"sleep", "60"}, nothing, nothing, {});
    std::printf("%d", program);
    std::fflush(stdout);
    kill(getpid(), SIGKILL);
  });
  EXPECT_EQ(test.status, 128 + SIGKILL);
  const int program = std::stoi(test.output);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (running(program) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(running(program)) << "the program outlived its test";
  kill(program, SIGKILL);
}

} // namespace
