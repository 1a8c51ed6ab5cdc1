#include "console.hpp"

#include <unistd.h>

namespace {

// Before the input is waited on, the user must have seen everything written so far; once the
// output is lost, nobody can answer, and reading stops.
bool write_out_before_waiting(void *output) {
  auto &out = *static_cast<output_buffer *>(output);
  out.flush();
  return !out.lost();
}

} // namespace

console::console(int input_fd, int output_fd)
    : console(input_fd, output_fd, isatty(output_fd) == 1) {}

console::console(int input_fd, int output_fd, bool terminal)
    : out(output_fd, (terminal ? terminal_buffers : script_buffers).output, terminal),
      in(input_fd, (terminal ? terminal_buffers : script_buffers).input,
         {write_out_before_waiting, &out}) {}
