/*
 * Collects the dialogue's bytes in one heap buffer and passes them to the descriptor; the first
 * write that fails for good sets lost_, after which write_out does nothing.
 */
#include "output_buffer.hpp"

#include "terminal_text.hpp"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <poll.h>
#include <unistd.h>

output_buffer::output_buffer(int fd, std::size_t capacity, bool terminal)
    : fd_(fd), terminal_(terminal), capacity_(capacity),
      buffer_(static_cast<char *>(std::malloc(capacity))) {}

output_buffer::~output_buffer() {
  std::free(buffer_);
}

void output_buffer::flush() {
  write_out(buffer_, length_);
  // Emptied even when the output is lost, so later pieces still find room.
  length_ = 0;
}

void output_buffer::write_out(const char *bytes, std::size_t count) {
  std::size_t done = 0;
  while (!lost_ && done < count) {
    ssize_t wrote = write(fd_, bytes + done, count - done);
    if (wrote > 0) {
      // A write may take only part; the next pass sends the rest.
      done += static_cast<std::size_t>(wrote);
    } else if (wrote < 0 && errno == EINTR) {
      continue;
    } else if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // An output left non-blocking is full for now, not failed: wait until it takes more.
      pollfd writable = {fd_, POLLOUT, 0};
      poll(&writable, 1, -1);
    } else {
      lost_ = true;
      lost_error_ = wrote < 0 ? errno : 0;
    }
  }
}

// What does not fit in the buffer as it stands.
void output_buffer::write_long(const char *bytes, std::size_t count) {
  // Older bytes go first to keep the order: with a capacity of 10 and 8 held, a piece of 5 sends
  // the 8 and stays buffered.
  flush();
  if (count > capacity_) {
    write_out(bytes, count);
  } else {
    std::memcpy(buffer_, bytes, count);
    length_ = count;
  }
}

void output_buffer::write_for_terminal(const char *text, std::size_t count) {
  const std::string shown = shown_on_terminal({text, count});
  write_bytes(shown.data(), shown.size());
}
