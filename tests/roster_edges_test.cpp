// The roster program at the edges of what it keeps and where it writes: IDs of every length
// that matters, the first, last and only student, a file that may not grow, and a user who
// answers each prompt as it comes. Run under valgrind too (ROSTER_WRAPPER).
#include "roster/console.hpp"
#include "support/process.hpp"
#include "support/roster_oracle.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// IDs of one byte, one byte short of the limit, at the limit and one byte past it.
std::string letters(std::size_t count) {
  std::string id;
  for (std::size_t i = 0; i < count; ++i) {
    id += static_cast<char>('A' + i % 26);
  }
  return id;
}
const std::string one = "A";
const std::string one_short = letters(id_limit - 1);
const std::string longest = letters(id_limit);
const std::string one_over = letters(id_limit + 1);

TEST(roster_edges, inserts_and_deletes_at_the_boundaries) {
  struct script {
    const char *what;
    std::string input;
    std::string listing; // what the last listing shows
  };
  const script cases[] = {
      {"IDs of one byte, one short of the limit and at it, each deleted",
       "1 " + one + " 1 " + one_short + " 1 " + longest + " 3 2 " + longest + " 2 " + one + " 2 " +
           one_short + " 3 4",
       ""},
      {"an ID one byte past the limit is refused on insert and on delete",
       "1 " + one_over + " 1 " + longest + " 2 " + one_over + " 3 4", longest + "\n"},
      {"an ID is not deleted by its prefix",
       "1 " + longest + " 1 " + one_short + " 2 " + one_short + " 3 4", longest + "\n"},
      {"nor by a longer ID", "1 " + one_short + " 2 " + longest + " 3 4", one_short + "\n"},
      {"a short ID after a long one in the same buffer",
       "1 " + one + " 2 " + longest + " 2 " + one + " 3 4", ""},
      {"the first and the last student", "1 F 1 M 1 L 2 F 2 L 3 4", "M\n"},
      {"the last of equal IDs after the first went", "1 Q 1 R 1 Q 2 Q 2 Q 3 4", "R\n"},
      {"a roster of one, deleted", "1 " + longest + " 2 " + longest + " 3 4", ""},
      {"a roster of one, listed and emptied at the end", "1 " + one + " 3 4", one + "\n"},
      {"a roster of one, emptied at the end of the input", "1 " + longest + " 3", longest + "\n"},
      {"deleting the only student twice",
       "1 " + one_short + " 2 " + one_short + " 2 " + one_short + " 1 " + one + " 3 4", one + "\n"},
  };
  for (const script &c : cases) {
    SCOPED_TRACE(c.what);
    finished run = run_program({ROSTER_PATH}, c.input);
    EXPECT_EQ(run.status, 0);
    const std::string expected = roster_oracle::dialogue(c.input);
    EXPECT_EQ(run.output, expected);
    // The oracle and this table agree on the last listing: the menu, the listing, the menu.
    const std::string &menu = dialogue_text::menu;
    EXPECT_NE(expected.find(menu + c.listing + menu), std::string::npos);
  }
}

// Runs the roster on input handed over in pieces of piece bytes: its standard input is a socket
// that keeps the boundaries of the writes, so that each read the roster makes gets one piece.
finished roster_reading_pieces(const std::string &input, std::size_t piece) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends) != 0) {
    return {-1, "no socket pair"};
  }
  FILE *output = std::tmpfile();
  if (output == nullptr) {
    return {-1, "no temporary file"};
  }
  const int child = start_program({ROSTER_PATH}, ends[1], fileno(output), {ends[0]});
  close(ends[1]);
  for (std::size_t at = 0; at < input.size(); at += piece) {
    const std::size_t count = std::min(piece, input.size() - at);
    if (write(ends[0], input.data() + at, count) != static_cast<ssize_t>(count)) {
      break; // the roster went away; its status tells
    }
  }
  close(ends[0]);
  finished run{wait_for(child), {}};
  std::rewind(output);
  char chunk[65536];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, output)) > 0;) {
    run.output.append(chunk, got);
  }
  std::fclose(output);
  return run;
}

// The tokens the roster finds whole in its buffer, with a blank after them, are the same tokens
// when every read boundary cuts them: each case read 1, 7 and 4096 bytes at a time.
TEST(roster_edges, every_boundary_case_is_the_same_read_in_pieces) {
  std::string many;
  for (int i = 0; i < 600; ++i) {
    many += "1 " + longest.substr(0, 1 + i % id_limit) + std::to_string(i % 10) + "\n";
  }
  many += "2 " + longest.substr(0, 5) + "4 3 4\n";
  const struct {
    const char *what;
    std::string input;
  } cases[] = {
      {"IDs one byte short of the limit, at it and past it",
       "1 " + one_short + " 1 " + longest + " 1 " + one_over + " 2 " + one_over + " 3 2 " +
           one_short + " 3 2 " + longest + " 3 4"},
      {"numbers of 9, 10 and 11 digits as choices",
       "000000001 A 0000000001 B 00000000001 C -00000003 +000000003 -000000003 3 "
       "999999999 0 9999999999 0 99999999999 0 2147483648 0 -2147483649 0 4"},
      {"numbers of 9, 10 and 11 digits as quit answers",
       "5 000000000 5 0000000000 5 00000000000 5 -0000000000 1 Q 3 5 99999999999"},
      {"a number glued to a word", "1abc 3 22 2abc 3 4"},
      {"a number at the end of the input", "1 A 3"},
      {"a 10-digit quit answer at the end of the input", "1 A 5 0000000000"},
      {"a word at the end of the input", "1 ABC"},
      {"an ID at the limit at the end of the input", "1 " + longest},
      {"an ID past the limit at the end of the input", "1 " + one_over},
      {"a word that is not a number at the end of the input", "3 x"},
      {"a sign at the end of the input", "3 -"},
      {"blanks at the end of the input", "1 A \r\n\t "},
      {"words and numbers cut by read boundaries everywhere", many},
  };
  for (const auto &c : cases) {
    const std::string expected = roster_oracle::dialogue(c.input);
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
      SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
      finished run = roster_reading_pieces(c.input, piece);
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.output, expected);
    }
  }
}

// Each student stored, the roster filled past every slab size its builds use, then deleted
// first, last and from the middle: the walk and the releases cross every slab.
TEST(roster_edges, students_across_every_slab) {
  std::string input;
  for (int i = 0; i < 30000; ++i) {
    input += "1 " + std::to_string(i) + (i % 2 == 0 ? longest.substr(0, id_limit - 5) : "") + "\n";
  }
  input += "2 0" + longest.substr(0, id_limit - 5) + " 2 29999 2 15001 1 again 2 17" +
           longest.substr(0, id_limit - 5) + " 3 4\n";
  finished run = run_program({ROSTER_PATH}, input);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.output == roster_oracle::dialogue(input)) << "the dialogue differs";
}

// The size limit is the process's and holds for every file it writes: a roster built for
// coverage writes its counts as it exits, and would die of SIGXFSZ on a file of counts larger
// than the limit. There the limit lies above all of them, and the script is long enough to pass
// it all the same.
TEST(roster_edges, a_file_that_may_not_grow_ends_with_status_1_and_says_why) {
  constexpr std::size_t size_limit = ROSTER_COVERAGE ? std::size_t{1} << 20 : 1000;
  std::string input;
  for (int i = 0; i < (ROSTER_COVERAGE ? 10000 : 100); ++i) {
    input += "1 S" + std::to_string(i) + "\n";
  }
  input += "3 4\n";
  const std::string dialogue = roster_oracle::dialogue(input);
  ASSERT_GT(dialogue.size(), size_limit);
  FILE *written = std::tmpfile();
  FILE *errors = std::tmpfile();
  ASSERT_NE(written, nullptr);
  ASSERT_NE(errors, nullptr);
  finished run = run_program({ROSTER_PATH}, input, [written, errors] {
    dup2(fileno(written), STDOUT_FILENO);
    dup2(fileno(errors), STDERR_FILENO);
    rlimit limit = {size_limit, size_limit};
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(run.status, 1);
  std::rewind(errors);
  char said[256] = {};
  EXPECT_EQ(std::string(said, std::fread(said, 1, sizeof said - 1, errors)),
            "roster: cannot write to standard output: File too large\n");
  std::rewind(written);
  std::string kept(2 * size_limit, '\0');
  kept.resize(std::fread(kept.data(), 1, kept.size(), written));
  EXPECT_EQ(kept, dialogue.substr(0, size_limit));
  std::fclose(written);
  std::fclose(errors);
}

// What a file holds from its offset on.
std::string rest_of(FILE *file) {
  std::string rest;
  char chunk[65536];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
    rest.append(chunk, got);
  }
  return rest;
}

// The output fails at its first write, which comes only once the output buffer is full: the
// roster carries out at most the command that write belongs to and one more, says why on
// standard error, and leaves its input file just after the last token of the last command it
// carried out. Each command is a line of the script, and a listing walks 20,000 students: a
// roster that went on would take seconds to carry out the rest.
TEST(roster_edges, once_its_output_is_lost_it_carries_out_no_further_command) {
  std::string script;
  for (int i = 0; i < 20000; ++i) {
    char command[32];
    std::snprintf(command, sizeof command, "1 ID%07d\n", i);
    script += command;
  }
  for (int i = 0; i < 200000; ++i) {
    script += "3\n";
  }
  // The first k commands, and where in the output the menu before command k + 1 begins.
  auto commands = [&script](std::size_t k) {
    std::size_t end = 0;
    for (std::size_t i = 0; i < k; ++i) {
      end = script.find('\n', end) + 1;
    }
    return script.substr(0, end);
  };
  auto menu_before = [&commands](std::size_t command) {
    return roster_oracle::dialogue(commands(command - 1)).size() - 1 - dialogue_text::menu.size();
  };

  struct lost_output {
    const char *what;
    std::function<int()> open; // the roster's standard output; the test keeps no end of it
    std::string error;
  };
  std::thread reader;
  const lost_output cases[] = {
      {"a full disk", [] { return open("/dev/full", O_WRONLY); }, "No space left on device"},
      {"a pipe whose reader goes away after 100 bytes",
       [&reader] {
         int ends[2];
         // Close-on-exec, so that the roster holds no reading end of its own.
         if (pipe2(ends, O_CLOEXEC) != 0) {
           return -1;
         }
         reader = std::thread([from = ends[0]] {
           char bytes[100];
           for (std::size_t got = 0; got < sizeof bytes;) {
             ssize_t now = read(from, bytes + got, sizeof bytes - got);
             if (now <= 0) {
               break;
             }
             got += static_cast<std::size_t>(now);
           }
           close(from);
         });
         return ends[1];
       },
       "Broken pipe"},
  };
  for (const lost_output &c : cases) {
    SCOPED_TRACE(c.what);
    FILE *input = std::tmpfile();
    FILE *errors = std::tmpfile();
    ASSERT_NE(input, nullptr);
    ASSERT_NE(errors, nullptr);
    ASSERT_EQ(std::fwrite(script.data(), 1, script.size(), input), script.size());
    std::fflush(input);
    std::rewind(input);
    const int output = c.open();
    ASSERT_GE(output, 0);
    const int child = start_program({ROSTER_PATH}, fileno(input), output, {},
                                    [errors] { dup2(fileno(errors), STDERR_FILENO); });
    close(output);
    EXPECT_EQ(wait_for(child), 1);
    if (reader.joinable()) {
      reader.join();
    }
    std::rewind(errors);
    EXPECT_EQ(rest_of(errors), "roster: cannot write to standard output: " + c.error + "\n");

    // The rest of the input begins at a token boundary, after the last token of a command.
    const std::string rest = rest_of(input);
    ASSERT_LT(rest.size(), script.size()) << "the roster took nothing";
    const std::string used = script.substr(0, script.size() - rest.size());
    ASSERT_EQ(used + rest, script);
    ASSERT_FALSE(rest.empty()) << "the roster carried out every command";
    EXPECT_EQ(rest[0], '\n') << "the rest begins inside a command: " << rest.substr(0, 20);
    const std::size_t carried_out =
        static_cast<std::size_t>(std::count(used.begin(), used.end(), '\n')) + 1;
    ASSERT_GT(carried_out, 2U);
    const std::size_t capacity = script_buffers.output;
    EXPECT_LE(menu_before(carried_out - 1), capacity)
        << "it carried out " << carried_out << " commands, more than one after the failure";
    EXPECT_GT(menu_before(carried_out + 2), capacity)
        << "it carried out " << carried_out << " commands, ending before its output failed";
    std::fclose(input);
    std::fclose(errors);
  }
}

// Reads from fd until exactly text has arrived, within a time bound; what arrived otherwise.
std::string read_exactly(int fd, const std::string &text) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::string seen;
  while (seen.size() < text.size()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd readable = {fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) != 1) {
      return seen + " [nothing more came]";
    }
    char chunk[4096];
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got <= 0) {
      return seen + " [the output ended]";
    }
    seen.append(chunk, static_cast<std::size_t>(got));
  }
  return seen;
}

TEST(roster_edges, a_co_process_gets_each_of_200_prompts_before_it_answers) {
  int to_child[2];
  int from_child[2];
  ASSERT_EQ(pipe(to_child), 0);
  ASSERT_EQ(pipe(from_child), 0);
  int child =
      start_program({ROSTER_PATH}, to_child[0], from_child[1], {to_child[1], from_child[0]});
  close(to_child[0]);
  close(from_child[1]);
  std::signal(SIGPIPE, SIG_IGN); // a roster that died shows as a failed write, not as this test's
  const std::string &menu = dialogue_text::menu;
  std::string expected = menu;
  for (int prompt = 0; prompt < 200; prompt += 2) {
    ASSERT_EQ(read_exactly(from_child[0], expected), expected) << "prompt " << prompt;
    const std::string command = "1\n";
    ASSERT_EQ(write(to_child[1], command.data(), command.size()), 2);
    expected = dialogue_text::insert_prompt;
    ASSERT_EQ(read_exactly(from_child[0], expected), expected) << "prompt " << prompt + 1;
    const std::string id = "S" + std::to_string(prompt) + "\n";
    ASSERT_EQ(write(to_child[1], id.data(), id.size()), static_cast<ssize_t>(id.size()));
    expected = dialogue_text::echo + "S" + std::to_string(prompt) + "\n" + menu;
  }
  ASSERT_EQ(read_exactly(from_child[0], expected), expected);
  ASSERT_EQ(write(to_child[1], "4\n", 2), 2);
  close(to_child[1]);
  char rest[64];
  EXPECT_EQ(read(from_child[0], rest, sizeof rest), 0) << "nothing after choice 4";
  close(from_child[0]);
  EXPECT_EQ(wait_for(child), 0);
}

// A number is complete at the first byte after its digits that is not one: the roster answers
// it without waiting for the rest of its token, which is the next token anyway. Each piece is
// one write on a socket that keeps write boundaries, and the next is sent only once the answer
// to the last has arrived.
TEST(roster_edges, a_number_is_answered_when_its_digits_end) {
  using dialogue_text::insert_prompt;
  using dialogue_text::menu;
  struct exchange {
    std::string sent;
    std::string answer;
  };
  struct conversation_case {
    const char *what;
    std::vector<exchange> exchanges;
  };
  const conversation_case cases[] = {
      {"a number glued to a word, as the last bytes sent",
       {{"", menu}, {"3 ", menu}, {"1abc", insert_prompt}}},
      {"a choice glued to a word ends the dialogue at once", {{"", menu}, {"4x", ""}}},
      {"a signed number glued to a word", {{"", menu}, {"-7x", dialogue_text::quit_question}}},
  };
  for (const conversation_case &c : cases) {
    SCOPED_TRACE(c.what);
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends), 0);
    int from_child[2];
    ASSERT_EQ(pipe(from_child), 0);
    const int child =
        start_program({ROSTER_PATH}, ends[1], from_child[1], {ends[0], from_child[0]});
    close(ends[1]);
    close(from_child[1]);
    for (const exchange &e : c.exchanges) {
      if (!e.sent.empty()) {
        ASSERT_EQ(write(ends[0], e.sent.data(), e.sent.size()),
                  static_cast<ssize_t>(e.sent.size()));
      }
      ASSERT_EQ(read_exactly(from_child[0], e.answer), e.answer) << "after \"" << e.sent << "\"";
    }
    if (c.exchanges.back().answer.empty()) {
      // The roster ended with the socket still open: its output ends, and its status is 0.
      char rest[64];
      EXPECT_EQ(read(from_child[0], rest, sizeof rest), 0) << "the roster did not end";
      EXPECT_EQ(wait_for(child), 0);
    } else {
      close(ends[0]);
      ends[0] = -1;
      wait_for(child);
    }
    if (ends[0] >= 0) {
      close(ends[0]);
    }
    close(from_child[0]);
  }
}

} // namespace
