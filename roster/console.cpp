#include "console.hpp"

#include "terminal_text.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include <poll.h>
#include <unistd.h>

namespace {

constexpr int no_byte = -1;

// A terminal's user reads each prompt as it comes; a script's bytes go in and out in pieces
// large enough that the system calls cost next to nothing.
constexpr std::size_t terminal_input_capacity = std::size_t{64} * 1024;
constexpr std::size_t terminal_output_capacity = std::size_t{256} * 1024;
constexpr std::size_t script_input_capacity = std::size_t{1} << 20;
constexpr std::size_t script_output_capacity = std::size_t{1} << 20;

// The C locale's whitespace; a NUL byte separates words too, since an ID is a C string.
constexpr struct blank_table {
  bool blank[256] = {};
  constexpr blank_table() {
    for (unsigned char byte : {' ', '\t', '\n', '\v', '\f', '\r', '\0'}) {
      blank[byte] = true;
    }
  }
} blanks;

bool is_blank(unsigned char byte) {
  return blanks.blank[byte];
}

bool is_word_byte(unsigned char byte) {
  return !blanks.blank[byte];
}

bool is_digit(unsigned char byte) {
  return byte >= '0' && byte <= '9';
}

// Whether any of the eight bytes in bytes is below 0x21, the lowest byte that is never a blank:
// the subtraction borrows into a byte's top bit exactly when the byte was smaller (bytes from
// 0x80 up are masked out by ~bytes). Exact as a yes or no, which is all the scan asks.
bool any_below_0x21(std::uint64_t bytes) {
  constexpr std::uint64_t ones = 0x0101010101010101;
  return ((bytes - ones * 0x21) & ~bytes & ones * 0x80) != 0;
}

// Where the word starting at at ends: at the first blank, or at end. Eight bytes at a time
// while none of them can be a blank, then byte by byte.
const unsigned char *word_end(const unsigned char *at, const unsigned char *end) {
  for (std::uint64_t eight = 0; end - at >= 8; at += 8) {
    std::memcpy(&eight, at, 8);
    if (any_below_0x21(eight)) {
      break;
    }
  }
  while (at != end && is_word_byte(*at)) {
    ++at;
  }
  return at;
}

} // namespace

console::console(int input_fd, int output_fd)
    : input_fd_(input_fd), output_fd_(output_fd), terminal_(isatty(output_fd) == 1),
      input_capacity_(terminal_ ? terminal_input_capacity : script_input_capacity),
      output_capacity_(terminal_ ? terminal_output_capacity : script_output_capacity),
      input_(static_cast<unsigned char *>(std::malloc(input_capacity_ + output_capacity_))),
      output_(reinterpret_cast<char *>(input_) + input_capacity_) {}

console::~console() {
  std::free(input_);
}

// ---- Reading ----

bool console::input_waiting(int timeout_ms) const {
  pollfd readable = {input_fd_, POLLIN, 0};
  return poll(&readable, 1, timeout_ms) == 1 && (readable.revents & POLLIN) != 0;
}

// Refills the input buffer; false when no more input will come. Once output is lost nobody can
// answer, so reading stops too.
bool console::refill() {
  if (drained_) {
    return false;
  }
  if (!input_waiting(0)) {
    flush();
  }
  while (!output_lost_) {
    ssize_t got = read(input_fd_, input_, input_capacity_);
    if (got > 0) {
      input_pos_ = 0;
      input_len_ = static_cast<std::size_t>(got);
      return true;
    }
    if (got == 0) {
      break;
    }
    if (errno == EINTR) {
      continue;
    }
    // An input left non-blocking by whoever started the program has not ended; it is waited on.
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      input_waiting(-1);
      continue;
    }
    input_failed_ = true;
    flush();
    std::fprintf(stderr, "roster: cannot read standard input: %s\n", std::strerror(errno));
    break;
  }
  drained_ = true;
  input_pos_ = input_len_ = 0;
  return false;
}

int console::peek_byte() {
  if (input_pos_ == input_len_ && !refill()) {
    return no_byte;
  }
  return input_[input_pos_];
}

// Hands the buffered input to scan as [at, end) and keeps the position scan returns, refilling
// the buffer whenever scan takes all of it. True when scan stopped at a byte, false when the
// input ended or failed first. Each scan is a loop over locals: the hot path of a scripted run.
template <typename Scan>
bool console::scan_input(Scan scan) {
  for (;;) {
    const unsigned char *end = input_ + input_len_;
    const unsigned char *stop = scan(input_ + input_pos_, end);
    input_pos_ = static_cast<std::size_t>(stop - input_);
    if (stop != end) {
      return true;
    }
    if (!refill()) {
      return false;
    }
  }
}

// Consumes input while keep (byte) holds; true when a byte for which it does not follows.
template <typename Keep>
bool console::skip_while(Keep keep) {
  return scan_input([keep](const unsigned char *at, const unsigned char *end) {
    while (at != end && keep(*at)) {
      ++at;
    }
    return at;
  });
}

// Skips whitespace; found::token when a token follows.
console::found console::reach_token() {
  if (skip_while(is_blank)) {
    return found::token;
  }
  return input_failed_ || output_lost_ ? found::failed : found::end;
}

// A script's tokens lie whole in the buffer nearly always, each with a byte after it: those are
// read in place, in one pass over locals. The general way below each of them refills the buffer
// in the middle of a token and saturates long numbers.
console::in_buffer console::token_in_buffer() const {
  const unsigned char *at = input_ + input_pos_;
  const unsigned char *const end = input_ + input_len_;
  while (at != end && is_blank(*at)) {
    ++at;
  }
  const unsigned char *const stop = word_end(at, end);
  if (at == stop || stop == end) {
    return {nullptr, nullptr};
  }
  return {at, stop};
}

console::read_result console::read_number() {
  // Up to nine digits cannot come near saturation.
  constexpr std::ptrdiff_t longest_in_place = 10;
  if (const in_buffer token = token_in_buffer();
      token.start != nullptr && token.stop - token.start <= longest_in_place) {
    const unsigned char *at = token.start;
    const bool negative = *at == '-';
    if (negative || *at == '+') {
      ++at;
    }
    const unsigned char *const first = at;
    std::int64_t magnitude = 0;
    for (; at != token.stop && is_digit(*at); ++at) {
      magnitude = magnitude * 10 + (*at - '0');
    }
    if (at == first) {
      input_pos_ = static_cast<std::size_t>(token.stop - input_);
      return {found::malformed, 0, 0};
    }
    input_pos_ = static_cast<std::size_t>(at - input_);
    return {found::token, negative ? -magnitude : magnitude, 0};
  }
  if (found reached = reach_token(); reached != found::token) {
    return {reached, 0, 0};
  }
  const int sign = input_[input_pos_];
  if (sign == '-' || sign == '+') {
    ++input_pos_;
  }
  int first = peek_byte();
  if (first == no_byte || !is_digit(static_cast<unsigned char>(first))) {
    skip_while(is_word_byte);
    return {found::malformed, 0, 0};
  }
  constexpr std::int64_t saturation = std::int64_t{1} << 40;
  std::int64_t magnitude = 0;
  scan_input([&magnitude](const unsigned char *at, const unsigned char *end) {
    for (; at != end && is_digit(*at); ++at) {
      if (magnitude < saturation) {
        magnitude = magnitude * 10 + (*at - '0');
      }
    }
    return at;
  });
  return {found::token, sign == '-' ? -magnitude : magnitude, 0};
}

console::read_result console::read_word(char *word, std::size_t capacity) {
  if (const in_buffer token = token_in_buffer(); token.start != nullptr) {
    const auto length = static_cast<std::size_t>(token.stop - token.start);
    input_pos_ = static_cast<std::size_t>(token.stop - input_);
    if (length >= capacity) {
      return {found::malformed, 0, 0};
    }
    std::memcpy(word, token.start, length);
    word[length] = '\0';
    return {found::token, 0, length};
  }
  if (found reached = reach_token(); reached != found::token) {
    return {reached, 0, 0};
  }
  std::size_t taken = 0;
  // The word's end is found first and its bytes then copied at once.
  scan_input([word, capacity, &taken](const unsigned char *start, const unsigned char *end) {
    const unsigned char *const stop = word_end(start, end);
    const auto piece = static_cast<std::size_t>(stop - start);
    if (taken < capacity) {
      std::memcpy(word + taken, start, std::min(piece, capacity - taken));
    }
    taken += piece;
    return stop;
  });
  if (taken >= capacity) {
    return {found::malformed, 0, 0};
  }
  word[taken] = '\0';
  return {found::token, 0, taken};
}

// ---- Writing ----

void console::write_out(const char *bytes, std::size_t count) {
  std::size_t done = 0;
  while (!output_lost_ && done < count) {
    ssize_t wrote = write(output_fd_, bytes + done, count - done);
    if (wrote > 0) {
      done += static_cast<std::size_t>(wrote);
    } else if (wrote < 0 && errno == EINTR) {
      continue;
    } else if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // An output left non-blocking is full for now, not failed: wait until it takes more.
      pollfd writable = {output_fd_, POLLOUT, 0};
      poll(&writable, 1, -1);
    } else {
      output_lost_ = true;
      std::fprintf(stderr, "roster: cannot write to standard output: %s\n",
                   wrote < 0 ? std::strerror(errno) : "nothing was written");
    }
  }
}

void console::flush() {
  write_out(output_, output_len_);
  output_len_ = 0;
}

// What does not fit in the buffer as it stands: a piece larger than the buffer goes out at once.
void console::write_long(const char *bytes, std::size_t count) {
  flush();
  if (count > output_capacity_) {
    write_out(bytes, count);
  } else {
    std::memcpy(output_, bytes, count);
    output_len_ = count;
  }
}

void console::write_for_terminal(const char *text, std::size_t count) {
  const std::string shown = shown_on_terminal({text, count});
  write_bytes(shown.data(), shown.size());
}

int console::finish() {
  flush();
  // On a pipe or a terminal this fails, and nothing is left to hand on anyway.
  if (input_pos_ != input_len_) {
    lseek(input_fd_, -static_cast<off_t>(input_len_ - input_pos_), SEEK_CUR);
    input_pos_ = input_len_;
  }
  return input_failed_ || output_lost_ ? 1 : 0;
}
