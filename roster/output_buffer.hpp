// The dialogue's output: collected in a large buffer, written out when the buffer is full or
// when asked to, and shown on a terminal so that no text from the user can drive it.
#ifndef ROSTER_OUTPUT_BUFFER_HPP
#define ROSTER_OUTPUT_BUFFER_HPP

#include <cstddef>
#include <cstring>

class output_buffer {
public:
  // Writes to fd, which it does not close, through a buffer of capacity bytes: an allocation of
  // its own, ready() says whether it could be made. When fd is a terminal, text from the user
  // is shown as shown_on_terminal shows it.
  output_buffer(int fd, std::size_t capacity, bool terminal);
  ~output_buffer();
  output_buffer(const output_buffer &) = delete;
  output_buffer &operator=(const output_buffer &) = delete;

  bool ready() const {
    return buffer_ != nullptr;
  }

  bool terminal() const {
    return terminal_;
  }

  // Bytes of any length, as they are; a piece larger than the buffer goes out at once. Inline,
  // since the dialogue is mostly short pieces whose lengths are known where they are written.
  void write_bytes(const char *bytes, std::size_t count) {
    if (capacity_ - length_ < count) {
      write_long(bytes, count);
      return;
    }
    std::memcpy(buffer_ + length_, bytes, count);
    length_ += count;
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
  // buffer): off a terminal, when the buffer has room for all of them, the held bytes are
  // copied in a few wide moves rather than a call for a copy of count bytes, and only count of
  // them kept.
  template <std::size_t held>
  void write_user_text_held(const char *text, std::size_t count) {
    if (!terminal_ && capacity_ - length_ >= held) {
      std::memcpy(buffer_ + length_, text, held);
      length_ += count;
      return;
    }
    write_user_text(text, count);
  }

  // Writes out what is buffered.
  void flush();

  // Whether a write failed: nobody sees the dialogue any more, and nothing more is written.
  bool lost() const {
    return lost_;
  }

  // Why the write that failed did: its errno, or 0 when it wrote nothing without an error.
  int lost_error() const {
    return lost_error_;
  }

private:
  void write_out(const char *bytes, std::size_t count);
  void write_long(const char *bytes, std::size_t count);
  void write_for_terminal(const char *text, std::size_t count);

  int fd_;
  bool terminal_;
  bool lost_ = false;
  int lost_error_ = 0;
  std::size_t capacity_;
  std::size_t length_ = 0;
  char *buffer_;
};

#endif
