#include "console.hpp"

#include "list/list.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include <poll.h>
#include <unistd.h>

namespace {

// The list library's failure hook takes no argument, so the console it flushes is found here.
// Only one console is active at a time; each clears this when it goes.
console *active_console = nullptr;

void flush_active_console() {
  if (active_console != nullptr) {
    active_console->flush();
  }
}

constexpr int no_byte = -1;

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

bool in(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

// The length of the printable character that text starts with: printable ASCII other than the
// backslash, or a well-formed UTF-8 sequence of a code point past the C1 controls; 0 for
// anything else.
std::size_t printable_length(const unsigned char *text, const unsigned char *end) {
  const unsigned char lead = text[0];
  const std::size_t left = static_cast<std::size_t>(end - text);
  if (lead < 0x80) {
    return lead >= 0x20 && lead < 0x7f && lead != '\\' ? 1 : 0;
  }
  auto continued = [&](std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < count; ++i) {
      if (!in(text[i], 0x80, 0xbf)) {
        return false;
      }
    }
    return true;
  };
  if (in(lead, 0xc2, 0xdf)) {
    // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
    return left >= 2 && in(text[1], lead == 0xc2 ? 0xa0 : 0x80, 0xbf) ? 2 : 0;
  }
  if (in(lead, 0xe0, 0xef)) {
    const unsigned char low = lead == 0xe0 ? 0xa0 : 0x80;  // no overlong forms
    const unsigned char high = lead == 0xed ? 0x9f : 0xbf; // no surrogates
    return left >= 3 && in(text[1], low, high) && continued(2, 3) ? 3 : 0;
  }
  if (in(lead, 0xf0, 0xf4)) {
    const unsigned char low = lead == 0xf0 ? 0x90 : 0x80;  // no overlong forms
    const unsigned char high = lead == 0xf4 ? 0x8f : 0xbf; // nothing past U+10FFFF
    return left >= 4 && in(text[1], low, high) && continued(2, 4) ? 4 : 0;
  }
  return 0;
}

} // namespace

console::console(int input_fd, int output_fd)
    : input_fd_(input_fd), output_fd_(output_fd), terminal_(isatty(output_fd) == 1) {
  // A reader that went away shows up as a failed write (status 1), not as death by signal.
  std::signal(SIGPIPE, SIG_IGN);
  active_console = this;
  list_set_assertion_flush(flush_active_console);
}

console::~console() {
  if (active_console == this) {
    active_console = nullptr;
    list_set_assertion_flush(nullptr);
  }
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
    ssize_t got = read(input_fd_, input_, input_capacity);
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

// Skips whitespace; token::read when a token follows.
console::token console::reach_token() {
  if (skip_while(is_blank)) {
    return token::read;
  }
  return input_failed_ || output_lost_ ? token::failed : token::end;
}

console::token console::read_number(std::int64_t *value) {
  if (token found = reach_token(); found != token::read) {
    return found;
  }
  const int sign = input_[input_pos_];
  if (sign == '-' || sign == '+') {
    ++input_pos_;
  }
  int first = peek_byte();
  if (first == no_byte || !is_digit(static_cast<unsigned char>(first))) {
    skip_while(is_word_byte);
    return token::malformed;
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
  *value = sign == '-' ? -magnitude : magnitude;
  return token::read;
}

console::token console::read_word(char *word, std::size_t capacity, std::size_t *length) {
  if (token found = reach_token(); found != token::read) {
    return found;
  }
  std::size_t taken = 0;
  scan_input([word, capacity, &taken](const unsigned char *at, const unsigned char *end) {
    for (; at != end && is_word_byte(*at); ++at, ++taken) {
      if (taken < capacity) {
        word[taken] = static_cast<char>(*at);
      }
    }
    return at;
  });
  if (taken >= capacity) {
    return token::malformed;
  }
  word[taken] = '\0';
  *length = taken;
  return token::read;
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
  if (count > output_capacity) {
    write_out(bytes, count);
  } else {
    std::memcpy(output_, bytes, count);
    output_len_ = count;
  }
}

void console::write_escaped(const unsigned char *text, std::size_t count) {
  const unsigned char *end = text + count;
  while (text != end) {
    if (std::size_t printable = printable_length(text, end); printable != 0) {
      write_bytes(reinterpret_cast<const char *>(text), printable);
      text += printable;
    } else if (*text == '\\') {
      write_text("\\\\");
      ++text;
    } else {
      static constexpr char hex[] = "0123456789abcdef";
      const char escape[] = {'\\', 'x', hex[*text >> 4], hex[*text & 0xf]};
      write_bytes(escape, sizeof escape);
      ++text;
    }
  }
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
