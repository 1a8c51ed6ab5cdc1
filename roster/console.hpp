// The roster's console: tokens read from one file descriptor, the dialogue written to another.
//
// Input is taken in large blocks. Output collects in a large buffer and goes out only when the
// buffer is full, when the console finishes, or when the next read could block: whoever waits
// for a prompt always has it, and a script that is already waiting gets the answers in large
// blocks rather than one write per prompt.
#ifndef ROSTER_CONSOLE_HPP
#define ROSTER_CONSOLE_HPP

#include <cstddef>
#include <cstdint>
#include <cstring>

class console {
public:
  // What a read found: a token, a token it refuses, the end of the input, or a failure (of the
  // input, or of the output, after which nobody can answer) that ends the dialogue.
  enum class token { read, malformed, end, failed };

  // Reads input_fd and writes output_fd, neither of which it closes. While it exists, a failed
  // check in the list library writes its message after everything the console was given.
  console(int input_fd, int output_fd);
  ~console();
  console(const console &) = delete;
  console &operator=(const console &) = delete;

  // An optionally signed decimal number. Only the number itself is consumed; a word that does
  // not start with one is consumed whole and is malformed. Values saturate far outside the
  // 32-bit range, so any number the dialogue does not know stays one it does not know.
  token read_number(std::int64_t *value);

  // A word of at most capacity - 1 bytes, stored NUL-terminated in word, its length in length.
  // A longer word is consumed whole and is malformed.
  token read_word(char *word, std::size_t capacity, std::size_t *length);

  // Bytes of any length, as they are. Inline, since the dialogue is mostly short pieces whose
  // lengths are known where they are written.
  void write_bytes(const char *bytes, std::size_t count) {
    if (output_capacity - output_len_ < count) {
      write_long(bytes, count);
      return;
    }
    std::memcpy(output_ + output_len_, bytes, count);
    output_len_ += count;
  }

  template <std::size_t size>
  void write_text(const char (&text)[size]) {
    write_bytes(text, size - 1);
  }

  // Text that came from the user: byte for byte, but on a terminal with every byte that is not
  // printable text shown as an escape (\x1b, and a backslash as \\), so that no input can drive
  // the terminal.
  void write_user_text(const char *text, std::size_t count) {
    if (terminal_) {
      write_escaped(reinterpret_cast<const unsigned char *>(text), count);
    } else {
      write_bytes(text, count);
    }
  }

  // Writes out what is buffered and, when the input is a file, leaves its offset just after
  // the last token used, so that the rest of it is there for the next program. Returns the
  // exit status: 0, or 1 when the input or the output failed (each reported on standard error
  // as it happened).
  int finish();

  // Writes out what is buffered.
  void flush();

private:
  static constexpr std::size_t input_capacity = std::size_t{64} * 1024;
  static constexpr std::size_t output_capacity = std::size_t{256} * 1024;

  bool refill();
  bool input_waiting(int timeout_ms) const;
  int peek_byte();
  token reach_token();
  template <typename Scan>
  bool scan_input(Scan scan);
  template <typename Keep>
  bool skip_while(Keep keep);
  void write_out(const char *bytes, std::size_t count);
  void write_long(const char *bytes, std::size_t count);
  void write_escaped(const unsigned char *text, std::size_t count);

  int input_fd_;
  int output_fd_;
  bool terminal_;        // the output is a terminal
  bool drained_ = false; // no more bytes will come: the input ended or failed
  bool input_failed_ = false;
  bool output_lost_ = false; // a write failed: nobody sees the dialogue any more
  std::size_t input_pos_ = 0;
  std::size_t input_len_ = 0;
  std::size_t output_len_ = 0;
  unsigned char input_[input_capacity];
  char output_[output_capacity];
};

#endif
