#include "scanner.hpp"

#include "output_buffer.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <poll.h>
#include <unistd.h>

namespace {

// A terminal's user types a line at a time; a script's bytes come in pieces large enough that
// the system calls cost next to nothing.
constexpr std::size_t terminal_capacity = std::size_t{64} * 1024;
constexpr std::size_t script_capacity = std::size_t{1} << 20;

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

// Where the blanks starting at at end: at the next token, or at end.
const unsigned char *blanks_end(const unsigned char *at, const unsigned char *end) {
  while (at != end && is_blank(*at)) {
    ++at;
  }
  return at;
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
  while (at != end && !is_blank(*at)) {
    ++at;
  }
  return at;
}

// Past the largest 32-bit magnitude a number stops growing, however many digits follow.
constexpr std::uint64_t largest_magnitude = std::uint64_t{1} << 31;

// Adds the digits from at on to magnitude and says where they end: at the first byte that is
// not one, or at stop.
const unsigned char *add_digits(const unsigned char *at, const unsigned char *stop,
                                std::uint64_t &magnitude) {
  for (; at != stop && is_digit(*at); ++at) {
    if (magnitude <= largest_magnitude) {
      magnitude = magnitude * 10 + (*at - '0');
    }
  }
  return at;
}

// The number of a magnitude and sign, the nearer end of the 32-bit range when outside it.
std::int32_t in_range(std::uint64_t magnitude, bool negative) {
  const std::uint64_t bound = negative ? largest_magnitude : largest_magnitude - 1;
  const auto value = static_cast<std::int64_t>(magnitude < bound ? magnitude : bound);
  return static_cast<std::int32_t>(negative ? -value : value);
}

} // namespace

scanner::scanner(int fd, output_buffer &output)
    : fd_(fd), output_(output), capacity_(output.terminal() ? terminal_capacity : script_capacity),
      buffer_(static_cast<unsigned char *>(std::malloc(capacity_))) {}

scanner::~scanner() {
  std::free(buffer_);
}

// A number whole in the buffer, the common case, is read where it lies: its digits end before
// the buffer's end, and since only the number is consumed, the rest of its token is not looked
// at. Anything else (no token yet in the buffer, a sign or digits that reach the buffer's end,
// a token that is not a number) takes the token route.
scanner::read_result scanner::read_number() {
  const unsigned char *const end = buffer_ + length_;
  const unsigned char *const start = blanks_end(buffer_ + position_, end);
  if (start != end) {
    const bool negative = *start == '-';
    const unsigned char *const digits = negative || *start == '+' ? start + 1 : start;
    std::uint64_t magnitude = 0;
    const unsigned char *const stop = add_digits(digits, end, magnitude);
    if (stop != digits && stop != end) {
      consume(stop);
      return {found::token, in_range(magnitude, negative), 0};
    }
  }
  return read_number_token();
}

// read_number through next_token, which holds a token cut by the buffer's end together.
scanner::read_result scanner::read_number_token() {
  token piece = next_token();
  if (piece.start == piece.stop) {
    return {without_token(), 0, 0};
  }
  const unsigned char *at = piece.start;
  const bool negative = *at == '-';
  if (negative || *at == '+') {
    ++at;
  }
  if (at == piece.stop || !is_digit(*at)) {
    skip_token(piece);
    return {found::malformed, 0, 0};
  }
  std::uint64_t magnitude = 0;
  for (;;) {
    at = add_digits(at, piece.stop, magnitude);
    if (at != piece.stop || !may_go_on(piece)) {
      break;
    }
    consume(at);
    piece = rest_of_token();
    at = piece.start;
  }
  consume(at);
  return {found::token, in_range(magnitude, negative), 0};
}

// The common case, a word that fits, is taken on a path of its own, so that its registers are
// not kept for the calls of the others.
scanner::read_result scanner::read_word(char *word, std::size_t capacity) {
  const token piece = next_token();
  if (piece.start != piece.stop && static_cast<std::size_t>(piece.stop - piece.start) < capacity) {
    return take_word(piece, word);
  }
  return without_word(piece);
}

// What read_word found when it was not a word that fits: the end of the input, or a failure, or
// a word too long, which is consumed whole.
scanner::read_result scanner::without_word(token piece) {
  if (piece.start == piece.stop) {
    return {without_token(), 0, 0};
  }
  skip_token(piece);
  return {found::malformed, 0, 0};
}

// Copies a word that fits into word and consumes it.
scanner::read_result scanner::take_word(token piece, char *word) {
  const auto length = static_cast<std::size_t>(piece.stop - piece.start);
  std::memcpy(word, piece.start, length);
  word[length] = '\0';
  consume(piece.stop);
  return {found::token, 0, length};
}

void scanner::hand_back_unread() {
  // On a pipe or a terminal this fails, and nothing is left to hand on anyway.
  if (position_ != length_) {
    lseek(fd_, -static_cast<off_t>(length_ - position_), SEEK_CUR);
    position_ = length_;
  }
}

// The next token after any blanks; empty when the input has no more. Inlined, with scan_token,
// into each caller: a word whole in the buffer is then read without a call.
[[gnu::always_inline]] inline scanner::token scanner::next_token() {
  return scan_token(true);
}

// The rest of a token that filled the buffer; empty when it ended just there.
scanner::token scanner::rest_of_token() {
  return scan_token(false);
}

// A script's tokens lie whole in the buffer nearly always, each with a blank after it: then this
// is one pass over locals.
[[gnu::always_inline]] inline scanner::token scanner::scan_token(bool skip_blanks) {
  const unsigned char *start = buffer_ + position_;
  const unsigned char *const end = buffer_ + length_;
  if (skip_blanks) {
    start = blanks_end(start, end);
  }
  const unsigned char *const stop = word_end(start, end);
  if (stop != end) {
    return {start, stop};
  }
  return scan_across_refills(start, skip_blanks);
}

// A token (or the blanks before it) that reaches the buffer's end, from start: the token is moved
// to the front and the buffer refilled behind it, its bytes already scanned not scanned again,
// until the token ends in the buffer, fills it, or no more input comes.
scanner::token scanner::scan_across_refills(const unsigned char *start, bool skip_blanks) {
  for (;;) {
    position_ = static_cast<std::size_t>(start - buffer_);
    const std::size_t scanned = length_ - position_;
    if (scanned == capacity_ || !refill()) {
      return {buffer_ + position_, buffer_ + length_};
    }
    const unsigned char *const end = buffer_ + length_;
    start = skip_blanks ? blanks_end(buffer_, end) : buffer_;
    const unsigned char *const stop = word_end(start + scanned, end);
    if (stop != end) {
      return {start, stop};
    }
  }
}

void scanner::consume(const unsigned char *stop) {
  position_ = static_cast<std::size_t>(stop - buffer_);
}

// Consumes the rest of the token that piece begins.
void scanner::skip_token(token piece) {
  while (may_go_on(piece)) {
    consume(piece.stop);
    piece = rest_of_token();
  }
  consume(piece.stop);
}

scanner::found scanner::without_token() const {
  return failed_ || output_.lost() ? found::failed : found::end;
}

bool scanner::input_waiting(int timeout_ms) const {
  pollfd readable = {fd_, POLLIN, 0};
  return poll(&readable, 1, timeout_ms) == 1 && (readable.revents & POLLIN) != 0;
}

// Moves the bytes not yet consumed to the front and reads more behind them; false when no more
// will come.
bool scanner::refill() {
  if (drained_) {
    return false;
  }
  const std::size_t kept = length_ - position_;
  std::memmove(buffer_, buffer_ + position_, kept);
  position_ = 0;
  length_ = kept;
  if (!input_waiting(0)) {
    output_.flush();
  }
  while (!output_.lost()) {
    ssize_t got = read(fd_, buffer_ + length_, capacity_ - length_);
    if (got > 0) {
      length_ += static_cast<std::size_t>(got);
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
    failed_ = true;
    read_error_ = errno;
    break;
  }
  drained_ = true;
  return false;
}
