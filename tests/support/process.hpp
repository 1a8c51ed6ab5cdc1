// Running code and programs in child processes and collecting what they write.
#ifndef TESTS_PROCESS_HPP
#define TESTS_PROCESS_HPP

#include <functional>
#include <string>
#include <vector>

struct finished {
  int status;         // the exit status, or 128 + the signal that ended the process
  std::string output; // everything written to standard output
};

// Every child below ends with the process that started it: a test ended from outside (by
// ctest's timeout) leaves none of them running.

// Runs body in a forked child whose standard output is captured; a body that returns ends
// the child with status 0.
finished run_in_child(const std::function<void()> &body);

// Runs a program with input on its standard input, capturing its standard output. The command
// is prefixed with the wrapper words: those of the emulator a cross build runs the target's
// programs with, then those of the environment variable ROSTER_WRAPPER when it is set (to run
// it under valgrind, say). setup runs in the child just before the program starts.
finished run_program(const std::vector<std::string> &command, const std::string &input,
                     const std::function<void()> &setup = nullptr);

// The emulator's words and those of ROSTER_WRAPPER; empty when the programs run on their own.
std::vector<std::string> wrapper_words();

// Starts command, prefixed as run_program does, with input and output as its standard input and
// output; the child closes the descriptors in unused first, and runs setup just before the
// program starts. From then on the test ignores SIGPIPE: a program that ends before reading all
// its input shows up as a failed write (see send_to), never as the test killed.
int start_program(const std::vector<std::string> &command, int input, int output,
                  const std::vector<int> &unused, const std::function<void()> &setup = nullptr);

// Waits for a started program to end and returns its status as finished::status does.
int wait_for(int child);

// Writes all of bytes to fd, the input of a started program, waiting while a non-blocking pipe
// is full. False when the program went away (EPIPE) before taking them all.
bool send_to(int fd, const std::string &bytes);

#endif
