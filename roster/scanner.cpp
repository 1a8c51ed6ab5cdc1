#include "scanner.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <poll.h>
#include <unistd.h>

namespace {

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

// The lowest byte that is never a blank: the eight-byte scan below passes over bytes from here up.
constexpr unsigned char lowest_never_blank = 0x21;

constexpr bool no_blank_from(unsigned first) {
  for (unsigned byte = first; byte < 256; ++byte) {
    if (blanks.blank[byte]) {
      return false;
    }
  }
  return true;
}
static_assert(no_blank_from(lowest_never_blank) && blanks.blank[lowest_never_blank - 1],
              "every blank lies below lowest_never_blank, and the byte just below it is one");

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

// Whether any of the eight bytes in bytes is below lowest_never_blank: the subtraction borrows
// into a byte's top bit exactly when the byte was smaller (bytes from 0x80 up are masked out by
// ~bytes). Exact as a yes or no, which is all the scan asks.
bool any_may_be_blank(std::uint64_t bytes) {
  constexpr std::uint64_t ones = 0x0101010101010101;
  return ((bytes - ones * lowest_never_blank) & ~bytes & ones * 0x80) != 0;
}

// Where the word starting at at ends: at the first blank, or at end. Eight bytes at a time
// while none of them can be a blank, then byte by byte.
const unsigned char *word_end(const unsigned char *at, const unsigned char *end) {
  for (std::uint64_t eight = 0; end - at >= 8; at += 8) {
    std::memcpy(&eight, at, 8);
    if (any_may_be_blank(eight)) {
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

} // namespace

scanner::scanner(int fd, std::size_t capacity, before_waiting before_wait)
    : fd_(fd), before_wait_(before_wait), capacity_(capacity),
      buffer_(static_cast<unsigned char *>(std::malloc(capacity))) {}

scanner::~scanner() {
  std::free(buffer_);
}

// The one parser of a number: adds the bytes from at on to number, as far as they are a
// number's. Before its token has started, blanks are passed over and a sign is taken; then
// digits. Says where they stop: at the first byte that is not the number's, or at end.
[[gnu::always_inline]] inline const unsigned char *
scanner::add_to_number(const unsigned char *at, const unsigned char *end, number_so_far &number) {
  if (!number.started) {
    at = blanks_end(at, end);
    if (at == end) {
      return at;
    }
    number.started = true;
    if (*at == '-' || *at == '+') {
      number.negative = *at == '-';
      ++at;
    }
  }
  const unsigned char *const digits = at;
  for (; at != end && is_digit(*at); ++at) {
    if (number.magnitude <= largest_magnitude) {
      number.magnitude = number.magnitude * 10 + (*at - '0');
    }
  }
  number.has_digits = number.has_digits || at != digits;
  return at;
}

// The number of a magnitude and sign, the nearer end of the 32-bit range when outside it.
std::int32_t scanner::in_range(const number_so_far &number) {
  const std::uint64_t bound = number.negative ? largest_magnitude : largest_magnitude - 1;
  const auto value = static_cast<std::int64_t>(number.magnitude < bound ? number.magnitude : bound);
  return static_cast<std::int32_t>(number.negative ? -value : value);
}

// A number whole in the buffer, with a byte after it, is read where it lies: the common case.
scanner::read_result scanner::read_number() {
  const unsigned char *const end = buffer_ + length_;
  number_so_far number;
  const unsigned char *const stop = add_to_number(buffer_ + position_, end, number);
  if (stop != end && number.has_digits) {
    consume(stop);
    return {found::token, in_range(number)};
  }
  return read_number_across_refills(stop, number);
}

// The rest of read_number: a number (or the blanks before it) that the buffer's end cuts, whose
// digits may go on in the next bytes, and a token that is not a number.
scanner::read_result scanner::read_number_across_refills(const unsigned char *stop,
                                                         number_so_far number) {
  while (stop == buffer_ + length_) {
    consume(stop);
    if (!refill()) {
      if (!ended_) {
        return {found::failed};
      }
      stop = buffer_ + position_;
      break;
    }
    stop = add_to_number(buffer_ + position_, buffer_ + length_, number);
  }
  if (!number.started) {
    return {found::end};
  }
  if (!number.has_digits) {
    return {malformed_unless_cut(stop)};
  }
  consume(stop);
  return {found::token, in_range(number)};
}

// A word whole in the buffer, with a blank after it, and short enough: the common case, on a path
// of its own, so that its registers are not kept for the calls of the others.
scanner::read_result scanner::read_word(char *word, std::size_t capacity) {
  const unsigned char *const end = buffer_ + length_;
  const unsigned char *const start = blanks_end(buffer_ + position_, end);
  const unsigned char *const stop = word_end(start, end);
  const auto length = static_cast<std::size_t>(stop - start);
  if (stop != end && length < capacity) {
    return take_word(start, length, word);
  }
  return read_word_across_refills(word, capacity);
}

// The rest of read_word: a word (or the blanks before it) that the buffer's end cuts, kept at the
// front while more is read behind it, and a word too long, which is consumed whole once it is
// known to be.
scanner::read_result scanner::read_word_across_refills(char *word, std::size_t capacity) {
  std::size_t scanned = 0; // the word's bytes already scanned, from position_
  for (;;) {
    const unsigned char *const end = buffer_ + length_;
    const unsigned char *const start = blanks_end(buffer_ + position_, end);
    consume(start);
    const unsigned char *const stop = word_end(start + scanned, end);
    const auto length = static_cast<std::size_t>(stop - start);
    if (length >= capacity) {
      return {malformed_unless_cut(stop)};
    }
    if (stop != end) {
      return take_word(start, length, word);
    }
    scanned = length;
    if (!refill()) {
      if (!ended_) {
        return {found::failed};
      }
      if (length == 0) {
        return {found::end};
      }
      return take_word(buffer_ + position_, length, word);
    }
  }
}

// Copies a word that fits into word and consumes it.
scanner::read_result scanner::take_word(const unsigned char *start, std::size_t length,
                                        char *word) {
  std::memcpy(word, start, length);
  word[length] = '\0';
  consume(start + length);
  return {found::token, 0, length};
}

// Consumes the rest of a token refused, from rest to its end: malformed, or a failure when the
// input failed before the token's end came.
scanner::found scanner::malformed_unless_cut(const unsigned char *rest) {
  for (;;) {
    const unsigned char *const end = buffer_ + length_;
    const unsigned char *const stop = word_end(rest, end);
    consume(stop);
    if (stop != end || !refill()) {
      return stop != end || ended_ ? found::malformed : found::failed;
    }
    rest = buffer_ + position_;
  }
}

void scanner::hand_back_unread() {
  // On a pipe or a terminal this fails, and nothing is left to hand on anyway.
  const std::uint64_t read_in_all = discarded_ + length_;
  if (committed_ != read_in_all) {
    lseek(fd_, -static_cast<off_t>(read_in_all - committed_), SEEK_CUR);
    discarded_ = committed_;
    position_ = length_ = 0;
  }
}

bool scanner::input_waiting(int timeout_ms) const {
  pollfd readable = {fd_, POLLIN, 0};
  return poll(&readable, 1, timeout_ms) == 1 && (readable.revents & POLLIN) != 0;
}

// Moves the bytes not yet consumed to the front and reads more behind them; false when no more
// will come: the input ended or failed, or before_wait said that nobody can answer.
bool scanner::refill() {
  if (ended_ || abandoned_ || read_error_ != 0) {
    return false;
  }
  const std::size_t kept = length_ - position_;
  std::memmove(buffer_, buffer_ + position_, kept);
  discarded_ += position_;
  position_ = 0;
  length_ = kept;
  if (!input_waiting(0) && !before_wait_.call(before_wait_.context)) {
    abandoned_ = true;
    return false;
  }
  for (;;) {
    ssize_t got = read(fd_, buffer_ + length_, capacity_ - length_);
    if (got > 0) {
      length_ += static_cast<std::size_t>(got);
      return true;
    }
    if (got == 0) {
      ended_ = true;
      return false;
    }
    if (errno == EINTR) {
      continue;
    }
    // An input left non-blocking by whoever started the program has not ended; it is waited on.
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      input_waiting(-1);
      continue;
    }
    read_error_ = errno;
    return false;
  }
}
