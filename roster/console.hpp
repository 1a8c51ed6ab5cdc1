// The dialogue's two ends, what the user types and what the user sees, and how they meet: every
// prompt is out before the program waits for an answer, and once nobody sees the output, no
// answer is waited for.
#ifndef ROSTER_CONSOLE_HPP
#define ROSTER_CONSOLE_HPP

#include "output_buffer.hpp"
#include "scanner.hpp"

#include <cstddef>

// The sizes of the console's buffers. A person at a terminal types a line at a time and reads
// each prompt as it comes; a script's bytes go in and out in pieces large enough that the
// system calls cost next to nothing.
struct console_buffers {
  std::size_t input;
  std::size_t output;
};
constexpr console_buffers terminal_buffers = {std::size_t{64} << 10, std::size_t{256} << 10};
constexpr console_buffers script_buffers = {std::size_t{1} << 20, std::size_t{1} << 20};

struct console {
  // Reads input_fd and writes output_fd, closing neither; its buffers are sized for a terminal
  // when output_fd is one, for a script otherwise. ready() says whether they could be made.
  console(int input_fd, int output_fd);

  bool ready() const {
    return out.ready() && in.ready();
  }

  // Whether the dialogue can go on: no write has failed, so someone may see what it writes.
  bool answered() const {
    return !out.lost();
  }

  output_buffer out;
  scanner in;

private:
  console(int input_fd, int output_fd, bool terminal);
};

#endif
