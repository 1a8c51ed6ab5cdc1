// The dialogue and its parts run in-process, where what they leave behind can be seen.
#include "roster/console.hpp"
#include "roster/roster.hpp"
#include "support/memory_file.hpp"
#include "support/roster_oracle.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace {

struct dialogue_run {
  int status;
  std::string output;
  std::size_t unreleased; // memory blocks still handed out when the run ended
};

// Runs the dialogue on input with its output capped at 256 MiB, more than any of these
// dialogues writes. A dialogue that reaches the cap fails the test; one that does not end even
// then cannot be returned from, and ends the test program rather than run on.
dialogue_run run_dialogue(const std::string &input) {
  constexpr std::size_t cap = std::size_t{256} << 20;
  memory_file in(input);
  memory_file out = memory_file::holding_at_most(cap);
  dialogue_run run{-1, {}, 1};
  std::atomic<bool> ended{false};
  std::thread dialogue([&] {
    run.status = run_roster(in.fd(), out.fd(), &run.unreleased);
    ended = true;
  });
  while (!ended) {
    if (out.full()) {
      ADD_FAILURE() << "the dialogue wrote " << cap << " bytes and went on";
      std::fflush(stdout);
      std::_Exit(1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  dialogue.join();
  EXPECT_FALSE(out.full()) << "the dialogue wrote as much as its output takes";
  run.output = out.contents();
  return run;
}

TEST(dialogue, runs_one_after_another_share_nothing) {
  // The first runs end with students still in the roster, at the end of their input: at the
  // menu and at the quit question.
  for (int round = 0; round < 2; ++round) {
    for (const std::string input : {"1 A 1 B 1 C 2 B", "1 E 5", "1 D 3 2 D 3 4"}) {
      SCOPED_TRACE(input);
      dialogue_run run = run_dialogue(input);
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.output, roster_oracle::dialogue(input));
      EXPECT_EQ(run.unreleased, 0U);
    }
  }
}

int signals_noted = 0;

void note_signal(int) {
  ++signals_noted;
}

// During a run a reader that went away and a file grown past its size limit are failed writes
// (status 1), not deaths by signal; after it, both signals are handled as before it.
TEST(dialogue, leaves_sigpipe_and_sigxfsz_as_it_found_them) {
  struct sigaction noting = {};
  noting.sa_handler = note_signal;
  sigemptyset(&noting.sa_mask);
  struct sigaction pipe_before = {};
  struct sigaction file_size_before = {};
  ASSERT_EQ(sigaction(SIGPIPE, &noting, &pipe_before), 0);
  ASSERT_EQ(sigaction(SIGXFSZ, &noting, &file_size_before), 0);

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  memory_file to_a_pipe("3 3 3 4");
  EXPECT_EQ(run_roster(to_a_pipe.fd(), ends[1]), 1);
  close(ends[1]);

  rlimit limit_before = {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit_before), 0);
  rlimit small = {100, limit_before.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  memory_file to_a_file("3 3 3 4");
  memory_file out;
  EXPECT_EQ(run_roster(to_a_file.fd(), out.fd()), 1);
  setrlimit(RLIMIT_FSIZE, &limit_before);
  EXPECT_EQ(signals_noted, 0);

  for (int signal : {SIGPIPE, SIGXFSZ}) {
    SCOPED_TRACE(signal);
    struct sigaction now = {};
    sigaction(signal, nullptr, &now);
    EXPECT_EQ(now.sa_handler, note_signal);
  }
  raise(SIGPIPE);
  raise(SIGXFSZ);
  EXPECT_EQ(signals_noted, 2);
  sigaction(SIGPIPE, &pipe_before, nullptr);
  sigaction(SIGXFSZ, &file_size_before, nullptr);
}

// A script longer than the console's input buffer, shifted byte by byte so that a number, an
// ID and the blanks between them each straddle the buffer's end at some shift.
TEST(dialogue, tokens_that_straddle_the_input_buffer_are_read_whole) {
  std::string script;
  for (int i = 0; script.size() < script_buffers.input * 5 / 2; ++i) {
    const std::string id = "ID" + std::to_string(i * 7919 % 100000);
    script += "1 " + id + "\n1 " + id + "x 2\t" + id + " 0 0\n 2 " + id + "x\n";
  }
  script += "3 4\n";
  for (std::size_t shift = 0; shift < 12; ++shift) {
    SCOPED_TRACE("shift " + std::to_string(shift));
    const std::string input = std::string(shift, ' ') + script;
    dialogue_run run = run_dialogue(input);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.output == roster_oracle::dialogue(input)) << "the dialogue differs";
    EXPECT_EQ(run.unreleased, 0U);
  }
}

// Tokens longer than the console's input buffer, and of exactly its length: consumed whole, a
// number's digits to their end wherever the buffer cuts them.
TEST(dialogue, tokens_longer_than_the_input_buffer) {
  const std::size_t buffer = script_buffers.input;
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
    dialogue_run run = run_dialogue(input);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.output == roster_oracle::dialogue(input)) << "the dialogue differs";
  }
}

} // namespace
