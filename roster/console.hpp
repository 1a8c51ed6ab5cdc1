// The roster's console: tokens read from one file descriptor, the dialogue written to another.
//
// Input is taken in large blocks. Output collects in a large buffer and goes out only when the
// buffer is full, when the console finishes, or when the next read could block: whoever waits
// for a prompt always has it, and a script that is already waiting gets the answers in large
// blocks rather than one write per prompt. When the output is not a terminal both buffers are
// larger still: a script's run is then mostly the kernel moving its bytes.
#ifndef ROSTER_CONSOLE_HPP
#define ROSTER_CONSOLE_HPP

#include <cstddef>
#include <cstdint>
#include <cstring>

class console {
public:
  // What a read found: a token, a token it refuses, the end of the input, or a failure (of the
  // input, or of the output, after which nobody can answer) that ends the dialogue.
  enum class found { token, malformed, end, failed };

  // What a read found, and what it read when that was a token: the number for read_number,
  // the word's length for read_word.
  struct read_result {
    found what;
    std::int64_t number;
    std::size_t length;
  };

  // Reads input_fd and writes output_fd, neither of which it closes. Its buffers are one
  // allocation of their own; ready() says whether it could be made.
  console(int input_fd, int output_fd);
  ~console();
  console(const console &) = delete;
  console &operator=(const console &) = delete;

  bool ready() const {
    return input_ != nullptr;
  }

  // An optionally signed decimal number. Only the number itself is consumed; a word that does
  // not start with one is consumed whole and is malformed. Values saturate far outside the
  // 32-bit range, so any number the dialogue does not know stays one it does not know.
  read_result read_number();

  // A word of at most capacity - 1 bytes, stored NUL-terminated in word. A longer word is
  // consumed whole and is malformed.
  read_result read_word(char *word, std::size_t capacity);

  // Bytes of any length, as they are. Inline, since the dialogue is mostly short pieces whose
  // lengths are known where they are written.
  void write_bytes(const char *bytes, std::size_t count) {
    if (output_capacity_ - output_len_ < count) {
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

  // Text that came from the user: byte for byte, but on a terminal as shown_on_terminal shows
  // it, so that no input can drive the terminal.
  void write_user_text(const char *text, std::size_t count) {
    if (terminal_) {
      write_for_terminal(text, count);
    } else {
      write_bytes(text, count);
    }
  }

  // As write_user_text, for text that lies in a buffer of at least held readable bytes (an ID
  // buffer): off a terminal, when the output buffer has room for all of them, the held bytes
  // are copied in a few wide moves rather than a call for a copy of count bytes, and only count
  // of them kept.
  template <std::size_t held>
  void write_user_text_held(const char *text, std::size_t count) {
    if (!terminal_ && output_capacity_ - output_len_ >= held) {
      std::memcpy(output_ + output_len_, text, held);
      output_len_ += count;
      return;
    }
    write_user_text(text, count);
  }

  // Writes out what is buffered and, when the input is a file, leaves its offset just after
  // the last token used, so that the rest of it is there for the next program. Returns the
  // exit status: 0, or 1 when the input or the output failed (each reported on standard error
  // as it happened).
  int finish();

  // Writes out what is buffered.
  void flush();

private:
  bool refill();
  bool input_waiting(int timeout_ms) const;
  int peek_byte();
  // A token that lies whole in the input buffer with a byte after it: [start, stop), or two
  // nulls when it does not.
  struct in_buffer {
    const unsigned char *start;
    const unsigned char *stop;
  };
  in_buffer token_in_buffer() const;
  found reach_token();
  template <typename Scan>
  bool scan_input(Scan scan);
  template <typename Keep>
  bool skip_while(Keep keep);
  void write_out(const char *bytes, std::size_t count);
  void write_long(const char *bytes, std::size_t count);
  void write_for_terminal(const char *text, std::size_t count);

  int input_fd_;
  int output_fd_;
  bool terminal_;        // the output is a terminal
  bool drained_ = false; // no more bytes will come: the input ended or failed
  bool input_failed_ = false;
  bool output_lost_ = false; // a write failed: nobody sees the dialogue any more
  std::size_t input_capacity_;
  std::size_t output_capacity_;
  std::size_t input_pos_ = 0;
  std::size_t input_len_ = 0;
  std::size_t output_len_ = 0;
  unsigned char *input_; // the one allocation: the input buffer, then the output buffer
  char *output_;
};

#endif
