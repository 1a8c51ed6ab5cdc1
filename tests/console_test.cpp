// The roster as its users meet it: the real program, fed through standard input.
#include "support/process.hpp"
#include "support/roster_oracle.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

using dialogue_text::delete_prompt;
using dialogue_text::insert_prompt;
using dialogue_text::menu;
using dialogue_text::not_a_number;
using dialogue_text::quit_question;
using dialogue_text::too_long;

std::string inserted(const std::string &id) {
  return insert_prompt + dialogue_text::echo + id + "\n" + menu;
}

std::string deleted(const std::string &id) {
  return delete_prompt + dialogue_text::echo + id + "\n" + menu;
}

finished roster(const std::string &input) {
  return run_program({ROSTER_PATH}, input);
}

struct transcript {
  const char *what;
  std::string input;
  std::string output;
  int status;
};

void expect_transcripts(const std::vector<transcript> &cases) {
  for (const transcript &c : cases) {
    SCOPED_TRACE(c.what);
    finished run = roster(c.input);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.status, c.status);
  }
}

TEST(console, commands) {
  expect_transcripts({
      {"tokens on one line", "1 A17 3\n4\n", menu + inserted("A17") + "A17\n" + menu, 0},
      {"an empty listing writes nothing", "3\n4\n", menu + menu, 0},
      {"only the earliest of equal IDs is deleted", "1\nA17\n1\nB2\n1\nA17\n2\nA17\n3\n4\n",
       menu + inserted("A17") + inserted("B2") + inserted("A17") + deleted("A17") + "B2\nA17\n" +
           menu,
       0},
      {"a deletion from the middle keeps the order", "1 A 1 B 1 C 2 B 3 4",
       menu + inserted("A") + inserted("B") + inserted("C") + deleted("B") + "A\nC\n" + menu, 0},
      {"IDs compare exactly", "1 A17 2 a17 3 4",
       menu + inserted("A17") + deleted("a17") + "A17\n" + menu, 0},
      {"deleting an absent ID only echoes it", "2 X 4", menu + deleted("X"), 0},
      {"deleting from an empty roster", "2 X 3 4", menu + deleted("X") + menu, 0},
      {"choice 4 on an empty roster", "4\n", menu, 0},
      {"input after choice 4 is not read", "4\n1 A\n", menu, 0},
      {"the same ID twice makes two students", "1 A 1 A 3 4",
       menu + inserted("A") + inserted("A") + "A\nA\n" + menu, 0},
  });
}

TEST(console, quit_question) {
  std::vector<transcript> cases;
  for (const char *choice : {"0", "5", "-1", "2147483647", "-2147483648"}) {
    cases.push_back({choice, std::string(choice) + " 0 1 A 3 4",
                     menu + quit_question + menu + inserted("A") + "A\n" + menu, 0});
  }
  for (const char *answer : {"1", "7", "-1", "4294967296"}) {
    cases.push_back(
        {answer, std::string("1 A 5 ") + answer + " 3", menu + inserted("A") + quit_question, 0});
  }
  expect_transcripts(cases);
}

TEST(console, numbers) {
  expect_transcripts({
      {"a word is not a number", "x 4", menu + not_a_number + menu, 0},
      {"a word with digits after letters is not a number", "abc123 4", menu + not_a_number + menu,
       0},
      {"a sign alone is not a number", "- + 4", menu + not_a_number + menu + not_a_number + menu,
       0},
      {"a sign and a number", "+1 A 5 -0 3 4",
       menu + inserted("A") + quit_question + menu + "A\n" + menu, 0},
      {"what follows the digits is the next token", "1abc 3 4",
       menu + inserted("abc") + "abc\n" + menu, 0},
      {"leading zeros", "0001 A 4", menu + inserted("A"), 0},
      {"a number past 32 bits is any other number", "4294967297 0 4294967300 0 4",
       menu + quit_question + menu + quit_question + menu, 0},
      {"a huge number is any other number", std::string(400, '9') + " 0 4",
       menu + quit_question + menu, 0},
      {"a word at the quit question asks again", "5 no 0 4",
       menu + quit_question + not_a_number + quit_question + menu, 0},
  });
}

// What makes up an ID and what separates IDs; its length at the limit is roster_edges_test's.
TEST(console, ids) {
  expect_transcripts({
      {"a much longer ID is refused whole", "1 " + std::string(100000, 'x') + " 3 4",
       menu + insert_prompt + too_long + menu + menu, 0},
      {"carriage returns and other whitespace", "1\r\nA17\r\n1\t\v\fB2\r\n3\r\n4\r\n",
       menu + inserted("A17") + inserted("B2") + "A17\nB2\n" + menu, 0},
      {"a NUL byte separates words", std::string("1\0A17\0003\0004", 9),
       menu + inserted("A17") + "A17\n" + menu, 0},
      {"other bytes are kept as they are", "1 \x01\xff\xfe\xc3\xa9 3 4",
       menu + inserted("\x01\xff\xfe\xc3\xa9") + "\x01\xff\xfe\xc3\xa9\n" + menu, 0},
  });
}

TEST(console, end_of_input) {
  expect_transcripts({
      {"at once", "", menu + "\n", 0},
      {"at the menu", "1 A\n", menu + inserted("A") + "\n", 0},
      {"at the insert prompt", "1 A 1", menu + inserted("A") + insert_prompt + "\n", 0},
      {"at the delete prompt", "2\n  \n", menu + delete_prompt + "\n", 0},
      {"at the quit question", "9", menu + quit_question + "\n", 0},
      {"right after a word", "1 A", menu + inserted("A") + "\n", 0},
      {"right after a word that is not a number", "x", menu + not_a_number + menu + "\n", 0},
  });
}

TEST(console, many_students) {
  std::string input;
  std::string listing;
  for (int i = 0; i < 20000; ++i) {
    std::string id = "S" + std::to_string(i);
    input += "1 " + id + "\n";
    listing += id + "\n";
  }
  input += "2 S0 2 S19999 2 S777 3 4\n";
  finished run = roster(input);
  EXPECT_EQ(run.status, 0);
  std::string expected_listing = listing;
  for (const char *gone : {"S0\n", "S19999\n", "S777\n"}) {
    expected_listing.erase(expected_listing.find(gone), std::strlen(gone));
  }
  ASSERT_GE(run.output.size(), expected_listing.size() + menu.size());
  EXPECT_EQ(run.output.substr(run.output.size() - expected_listing.size() - 2 * menu.size()),
            deleted("S777").substr(deleted("S777").size() - menu.size()) + expected_listing + menu);
}

// Token soups from a vocabulary that reaches every branch of the dialogue, against the oracle.
TEST(console, random_inputs_follow_the_dialogue) {
  const char *const vocabulary[] = {
      "1",  "2",  "3",   "4",    "0",    "5",           "-1",
      "+2", "x",  "A17", "a17",  "B2",   "007",         "1x",
      " ",  "\n", "\t",  "\r\n", "\xff", "99999999999", "ABCDEFGHIJKLMNOPQRST"};
  std::mt19937 random(99);
  const int runs = wrapper_words().empty() ? 200 : 20;
  for (int run = 0; run < runs; ++run) {
    // Mostly whole commands on a few IDs, so that equal IDs meet; now and then any token.
    const char *const commands[] = {"1 A17", "1 B2", "2 A17", "2 B2", "3", "6 0", "1 007"};
    std::string input;
    for (std::size_t words = random() % 120; words > 0; --words) {
      input += random() % 3 != 0 ? commands[random() % std::size(commands)]
                                 : vocabulary[random() % std::size(vocabulary)];
      input += random() % 4 == 0 ? "" : " ";
    }
    if (random() % 2 == 0) {
      input.push_back('\0');
    }
    finished result = roster(input);
    ASSERT_EQ(result.output, roster_oracle::dialogue(input)) << "input: " << input;
    ASSERT_EQ(result.status, 0);
  }
}

// Whether the process has come to sleep in one of the system calls numbered in calls, within
// a time bound.
bool comes_to_sleep_in(int child, std::initializer_list<long> calls, std::chrono::seconds bound) {
  const std::string syscall_file = "/proc/" + std::to_string(child) + "/syscall";
  auto deadline = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < deadline) {
    // The number of the system call the process is asleep in, or "running".
    FILE *file = std::fopen(syscall_file.c_str(), "r");
    long number = -1;
    if (file != nullptr) {
      if (std::fscanf(file, "%ld", &number) != 1) {
        number = -1;
      }
      std::fclose(file);
    }
    if (std::find(calls.begin(), calls.end(), number) != calls.end()) {
      return true;
    }
    usleep(1000);
  }
  return false;
}

// Whether the program has come to wait in poll: asleep in it, as it is only when a descriptor
// it waits on is not ready. Observed within a time bound (valgrind starts slowly). The C library
// reaches poll through whichever of these calls the architecture has.
bool comes_to_wait_in_poll(int child) {
  return comes_to_sleep_in(child,
                           {
#ifdef SYS_poll
                               SYS_poll,
#endif
#ifdef SYS_ppoll_time64
                               SYS_ppoll_time64,
#endif
                               SYS_ppoll},
                           std::chrono::seconds(120));
}

// Whether /proc shows the system calls of the programs tests start. Under qemu-user it shows
// the emulator's own, numbered for the host, and where a program waits cannot be seen: a child
// asleep in read is looked for.
bool system_calls_are_seen() {
  int ends[2];
  if (pipe(ends) != 0) {
    return false;
  }
  pid_t child = fork();
  if (child == 0) {
    close(ends[1]);
    char byte = 0;
    _exit(read(ends[0], &byte, 1) < 0 ? 1 : 0);
  }
  close(ends[0]);
  const bool seen = child > 0 && comes_to_sleep_in(child, {SYS_read}, std::chrono::seconds(5));
  close(ends[1]);
  if (child > 0) {
    waitpid(child, nullptr, 0);
  }
  return seen;
}

#define SKIP_UNLESS_SYSTEM_CALLS_ARE_SEEN()                                                        \
  if (!system_calls_are_seen()) {                                                                  \
    GTEST_SKIP() << "/proc shows the emulator's system calls, not the roster's";                   \
  }

// ---- Where the output goes ----

// Runs the roster with its standard output on fd, returning the exit status. The roster may end
// on its first failed write, before it has read the input: then only part of it is taken.
int roster_writing_to(int fd, const std::string &input) {
  int to_child[2];
  EXPECT_EQ(pipe(to_child), 0);
  int child = start_program({ROSTER_PATH}, to_child[0], fd, {to_child[1]});
  close(to_child[0]);
  send_to(to_child[1], input);
  close(to_child[1]);
  return wait_for(child);
}

TEST(console, a_full_disk_ends_with_status_1) {
  int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  EXPECT_EQ(roster_writing_to(full, "1 A 3 4\n"), 1);
  EXPECT_EQ(roster_writing_to(full, ""), 1);
  close(full);
}

TEST(console, a_reader_that_went_away_ends_with_status_1) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  EXPECT_EQ(roster_writing_to(ends[1], "3 3 3 4\n"), 1);
  close(ends[1]);
}

TEST(console, a_non_blocking_output_that_fills_up_is_waited_on) {
  SKIP_UNLESS_SYSTEM_CALLS_ARE_SEEN();
  std::string input;
  std::string listing;
  for (int i = 0; i < 20000; ++i) {
    input += "1 S" + std::to_string(i) + "\n";
    listing += "S" + std::to_string(i) + "\n";
  }
  input += "3 4\n";
  FILE *script = std::tmpfile();
  ASSERT_NE(script, nullptr);
  ASSERT_EQ(std::fwrite(input.data(), 1, input.size(), script), input.size());
  std::fflush(script);
  std::rewind(script);
  int from_child[2];
  ASSERT_EQ(pipe2(from_child, O_NONBLOCK), 0);
  fcntl(from_child[0], F_SETFL, 0); // only the roster's end stays non-blocking
  int child = start_program({ROSTER_PATH}, fileno(script), from_child[1], {from_child[0]});
  // The same open pipe as the roster's end, to show that it is full.
  int probe = dup(from_child[1]);
  close(from_child[1]);
  ASSERT_TRUE(comes_to_wait_in_poll(child)) << "the roster never waited for the pipe";
  const std::string piece(PIPE_BUF, 'x');
  const ssize_t wrote = write(probe, piece.data(), piece.size());
  const int error = errno;
  EXPECT_EQ(wrote, -1);
  EXPECT_EQ(error, EAGAIN) << "the pipe was not full";
  close(probe);
  std::string output;
  char chunk[65536];
  for (ssize_t got; (got = read(from_child[0], chunk, sizeof chunk)) > 0;) {
    output.append(chunk, static_cast<std::size_t>(got));
  }
  close(from_child[0]);
  std::fclose(script);
  EXPECT_EQ(wait_for(child), 0);
  EXPECT_EQ(output, roster_oracle::dialogue(input));
}

// ---- A program answering each prompt as it appears ----

class conversation {
public:
  // With non_blocking_input, the roster's standard input is a pipe in non-blocking mode.
  explicit conversation(bool non_blocking_input = false) {
    int to_child[2];
    int from_child[2];
    EXPECT_EQ(pipe2(to_child, non_blocking_input ? O_NONBLOCK : 0), 0);
    EXPECT_EQ(pipe(from_child), 0);
    child_ = start_program({ROSTER_PATH}, to_child[0], from_child[1], {to_child[1], from_child[0]});
    close(to_child[0]);
    close(from_child[1]);
    to_ = to_child[1];
    from_ = from_child[0];
  }

  ~conversation() {
    if (to_ >= 0) {
      close(to_);
    }
    close(from_);
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
  }

  // Waits, within a time bound, until exactly text has appeared since the last wait.
  void expect(const std::string &text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (seen_.size() < text.size()) {
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      deadline - std::chrono::steady_clock::now())
                                      .count());
      pollfd readable = {from_, POLLIN, 0};
      if (left <= 0 || poll(&readable, 1, left) != 1) {
        FAIL() << "waited in vain for \"" << text << "\"; seen \"" << seen_ << "\"";
      }
      char chunk[4096];
      ssize_t got = read(from_, chunk, sizeof chunk);
      if (got <= 0) {
        FAIL() << "the output ended; seen \"" << seen_ << "\"";
      }
      seen_.append(chunk, static_cast<std::size_t>(got));
    }
    EXPECT_EQ(seen_, text);
    seen_.clear();
  }

  void answer(const std::string &text) const {
    ASSERT_TRUE(send_to(to_, text)) << "the roster went away before \"" << text << "\"";
  }

  bool comes_to_wait() const {
    return comes_to_wait_in_poll(child_);
  }

  int pid() const {
    return child_;
  }

  void hang_up() {
    close(to_);
    to_ = -1;
  }

  // The exit status once the output has ended.
  int status() {
    char chunk[256];
    while (read(from_, chunk, sizeof chunk) > 0) {
    }
    return wait_for(std::exchange(child_, -1));
  }

private:
  int child_ = -1;
  int to_ = -1;
  int from_ = -1;
  std::string seen_;
};

TEST(console, every_prompt_arrives_before_the_program_waits) {
  conversation user;
  user.expect(menu);
  user.answer("1\n");
  user.expect(insert_prompt);
  user.answer("A17\n");
  user.expect(dialogue_text::echo + "A17\n" + menu);
  user.answer("3\n");
  user.expect("A17\n" + menu);
  user.answer("x\n");
  user.expect(not_a_number + menu);
  user.answer("2");
  user.answer("\n");
  user.expect(delete_prompt);
  user.answer("B\n");
  user.expect(dialogue_text::echo + "B\n" + menu);
  user.answer("8\n");
  user.expect(quit_question);
  user.answer("0\n");
  user.expect(menu);
  user.answer("4\n");
  EXPECT_EQ(user.status(), 0);
}

// How many reads the process has made (the kernel's count in /proc/PID/io), or -1 when that
// cannot be seen.
long reads_made(int pid) {
  FILE *file = std::fopen(("/proc/" + std::to_string(pid) + "/io").c_str(), "r");
  if (file == nullptr) {
    return -1;
  }
  long reads = -1;
  char line[128];
  while (std::fgets(line, sizeof line, file) != nullptr) {
    if (std::sscanf(line, "syscr: %ld", &reads) == 1) {
      break;
    }
  }
  std::fclose(file);
  return reads;
}

TEST(console, a_non_blocking_input_is_waited_on) {
  SKIP_UNLESS_SYSTEM_CALLS_ARE_SEEN();
  conversation user(true);
  user.expect(menu);
  // The answer comes only once the roster has found the pipe empty and waits for it.
  ASSERT_TRUE(user.comes_to_wait()) << "the roster never waited for its input";
  // Waiting, it sleeps: it does not try the empty pipe again and again.
  const long reads_before = reads_made(user.pid());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const long reads_after = reads_made(user.pid());
  if (reads_before >= 0 && reads_after >= 0) {
    EXPECT_LE(reads_after - reads_before, 1) << "the roster kept reading the empty pipe";
  }
  user.answer("1\n");
  user.expect(insert_prompt);
  user.answer("A17\n3\n");
  user.expect(dialogue_text::echo + "A17\n" + menu + "A17\n" + menu);
  user.hang_up();
  user.expect("\n");
  EXPECT_EQ(user.status(), 0);
}

TEST(console, hanging_up_at_a_prompt_ends_the_program) {
  conversation user;
  user.expect(menu);
  user.answer("1\n");
  user.expect(insert_prompt);
  user.hang_up();
  user.expect("\n");
  EXPECT_EQ(user.status(), 0);
}

// ---- Memory ----

// Walks, from at, the echoes of inserting ids, each followed by nothing or the refusal and then
// a menu; moves at past them and appends each stored ID's line to listing. Returns an empty
// string when every echo and menu is there, else what is missing.
std::string walk_inserts(const std::string &output, const std::vector<std::string> &ids,
                         std::size_t *at, std::string *listing) {
  const std::string &refused = dialogue_text::out_of_memory;
  for (const std::string &id : ids) {
    std::string echo = insert_prompt + dialogue_text::echo + id + "\n";
    if (output.compare(*at, echo.size(), echo) != 0) {
      return "no echo of " + id;
    }
    *at += echo.size();
    if (output.compare(*at, refused.size(), refused) == 0) {
      *at += refused.size();
    } else {
      *listing += id + "\n";
    }
    if (output.compare(*at, menu.size(), menu) != 0) {
      return "no menu after " + id;
    }
    *at += menu.size();
  }
  return "";
}

rlimit address_space(rlim_t bytes) {
  return {bytes, bytes};
}

// A limit set for the roster binds whatever runs in its process: valgrind, an emulator such as
// qemu-user, or the sanitizer's reservations. The target's own loader, which starts a 32-bit
// build's programs, only maps the roster into it, as a native start does.
bool limits_bind_the_roster() {
  return std::getenv("ROSTER_WRAPPER") == nullptr && !ROSTER_EMULATED && !ROSTER_SANITIZED;
}

TEST(console, exhausted_memory_refuses_inserts_and_goes_on) {
  if (!limits_bind_the_roster()) {
    GTEST_SKIP() << "an address-space limit would bind the emulator, the wrapper or the sanitizer, "
                    "not the roster";
  }
  // Far more students than fit in the limit, then a deletion frees room for one more.
  std::string input;
  std::vector<std::string> ids;
  const int attempts = 500000;
  for (int i = 0; i < attempts; ++i) {
    ids.push_back(std::to_string(i));
    input += "1 " + ids.back() + "\n";
  }
  input += "2 0 1 again 3 4\n";
  finished run = run_program({ROSTER_PATH}, input, [] {
    rlimit limit = address_space(24 << 20);
    setrlimit(RLIMIT_AS, &limit);
  });
  EXPECT_EQ(run.status, 0);
  std::size_t at = menu.size();
  std::string listing;
  ASSERT_EQ(walk_inserts(run.output, ids, &at, &listing), "");
  const std::size_t stored =
      static_cast<std::size_t>(std::count(listing.begin(), listing.end(), '\n'));
  EXPECT_GT(stored, 1000U);
  EXPECT_LT(stored, ids.size()) << "the limit never bound";
  ASSERT_EQ(listing.compare(0, 2, "0\n"), 0);
  EXPECT_EQ(run.output.substr(at),
            deleted("0") + inserted("again") + listing.substr(2) + "again\n" + menu);
}

// From the lowest address-space limit at which the roster starts upward, in small steps past
// where its first students fit: at every step either the whole dialogue, each insert stored or
// refused, or no start at all; never a signal, never output lost.
TEST(console, every_address_space_limit_gives_the_dialogue_or_no_start) {
  if (!limits_bind_the_roster()) {
    GTEST_SKIP() << "an address-space limit would bind the emulator, the wrapper or the sanitizer, "
                    "not the roster";
  }
  std::string input;
  std::vector<std::string> ids;
  for (int i = 0; i < 6000; ++i) {
    ids.push_back("S" + std::to_string(i));
    input += "1 " + ids.back() + "\n";
  }
  input += "3 4\n";
  auto run_under = [&input](rlim_t limit) {
    return run_program({ROSTER_PATH}, input, [limit] {
      rlimit bound = address_space(limit);
      setrlimit(RLIMIT_AS, &bound);
    });
  };
  auto started = [](const finished &run) { return run.output.compare(0, menu.size(), menu) == 0; };

  // The lowest limit, to within a step, at which the roster starts.
  const rlim_t step = 16 << 10;
  rlim_t fails = 0;
  rlim_t starts = rlim_t{1} << 30;
  ASSERT_TRUE(started(run_under(starts)));
  while (starts - fails > step) {
    rlim_t middle = fails + (starts - fails) / 2;
    (started(run_under(middle)) ? starts : fails) = middle;
  }

  std::size_t most_stored = 0;
  for (rlim_t limit = fails; limit <= starts + 48 * step; limit += step) {
    SCOPED_TRACE("address-space limit " + std::to_string(limit));
    finished run = run_under(limit);
    if (run.output.empty()) {
      // The loader could not map the program (127), or the roster found no room to start (1).
      EXPECT_TRUE(run.status == 127 || run.status == 1) << "status " << run.status;
      continue;
    }
    ASSERT_EQ(run.status, 0);
    std::size_t at = menu.size();
    std::string listing;
    ASSERT_EQ(walk_inserts(run.output, ids, &at, &listing), "");
    ASSERT_EQ(run.output.substr(at), listing + menu);
    most_stored = std::max(
        most_stored, static_cast<std::size_t>(std::count(listing.begin(), listing.end(), '\n')));
  }
  EXPECT_EQ(most_stored, ids.size()) << "the sweep never reached a limit where all fit";
}

// ---- Failures of the input ----

TEST(console, a_read_error_ends_with_status_1_and_says_why) {
  struct failing_input {
    const char *what;
    void (*make)();
    std::string error;
  };
  const failing_input cases[] = {
      {"a folder", [] { dup2(open("/", O_RDONLY), STDIN_FILENO); }, "Is a directory"},
      {"a closed descriptor", [] { close(STDIN_FILENO); }, "Bad file descriptor"},
  };
  for (const failing_input &c : cases) {
    SCOPED_TRACE(c.what);
    FILE *errors = std::tmpfile();
    ASSERT_NE(errors, nullptr);
    finished run = run_program({ROSTER_PATH}, "", [&c, errors] {
      c.make();
      dup2(fileno(errors), STDERR_FILENO);
    });
    EXPECT_EQ(run.output, menu);
    EXPECT_EQ(run.status, 1);
    std::rewind(errors);
    char said[256] = {};
    EXPECT_EQ(std::string(said, std::fread(said, 1, sizeof said - 1, errors)),
              "roster: cannot read standard input: " + c.error + "\n");
    std::fclose(errors);
  }
}

TEST(console, a_file_on_standard_input_is_left_just_after_the_last_token_used) {
  struct script {
    const char *input;
    std::string rest; // what the next program reads
  };
  const script cases[] = {
      {"1 A 4\nnext program\n", "\nnext program\n"},
      {"1 A 7 1\tB", "\tB"},
      {"x 4", ""},
      {"1 A 3 ", ""}, // the end of input was met: nothing is left
  };
  int nowhere = open("/dev/null", O_WRONLY);
  ASSERT_GE(nowhere, 0);
  for (const script &c : cases) {
    SCOPED_TRACE(c.input);
    FILE *file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fputs(c.input, file);
    std::fflush(file);
    std::rewind(file);
    EXPECT_EQ(wait_for(start_program({ROSTER_PATH}, fileno(file), nowhere, {})), 0);
    char rest[256] = {};
    EXPECT_EQ(std::string(rest, read(fileno(file), rest, sizeof rest)), c.rest);
    std::fclose(file);
  }
  close(nowhere);
}

// ---- A terminal ----

TEST(console, on_a_terminal_ids_show_what_is_not_printable_as_escapes) {
  struct shown {
    std::string id;
    std::string on_screen;
  };
  const shown cases[] = {
      {"A17", "A17"},
      {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
      {"a\\b", "a\\\\b"},
      {"\x01\x7f", "\\x01\\x7f"},
      {"\xc2\x85\xc2\x9f", "\\xc2\\x85\\xc2\\x9f"},                     // C1 controls
      {"\xc2\xa0\xc3\xa9\xe2\x82\xac", "\xc2\xa0\xc3\xa9\xe2\x82\xac"}, // printable UTF-8
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
      {"\xff\xfe", "\\xff\\xfe"},
      {"\xe2\x82", "\\xe2\\x82"},                            // cut short
      {"\xc0\xaf\xe0\x80\xaf", "\\xc0\\xaf\\xe0\\x80\\xaf"}, // overlong
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                   // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},          // past U+10FFFF
  };
  std::string input;
  std::string expected = menu;
  std::string listing;
  for (const shown &c : cases) {
    input += "1 " + c.id + "\n";
    expected += insert_prompt + dialogue_text::echo + c.on_screen + "\n" + menu;
    listing += c.on_screen + "\n";
  }
  input += "3 4\n";
  expected += listing + menu;

  int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(grantpt(terminal), 0);
  ASSERT_EQ(unlockpt(terminal), 0);
  int screen = open(ptsname(terminal), O_RDWR | O_NOCTTY);
  ASSERT_GE(screen, 0);
  termios raw{};
  tcgetattr(screen, &raw);
  cfmakeraw(&raw); // the bytes as the program wrote them, line ends untranslated
  tcsetattr(screen, TCSANOW, &raw);
  FILE *script = std::tmpfile();
  ASSERT_NE(script, nullptr);
  std::fwrite(input.data(), 1, input.size(), script);
  std::fflush(script);
  std::rewind(script);
  int child = start_program({ROSTER_PATH}, fileno(script), screen, {terminal});
  close(screen);
  std::string output;
  char chunk[4096];
  for (ssize_t got; (got = read(terminal, chunk, sizeof chunk)) > 0;) {
    output.append(chunk, static_cast<std::size_t>(got));
  }
  EXPECT_EQ(wait_for(child), 0);
  close(terminal);
  std::fclose(script);
  EXPECT_EQ(output, expected);
}

} // namespace
