// The dialogue's input: numbers and words, each a token between blanks, read from a file
// descriptor in large blocks.
#ifndef ROSTER_SCANNER_HPP
#define ROSTER_SCANNER_HPP

#include <cstddef>
#include <cstdint>

class output_buffer;

class scanner {
public:
  // What a read found: a token, a token it refuses, the end of the input, or a failure (of the
  // input, or of the output, after which nobody can answer) that ends the dialogue.
  enum class found { token, malformed, end, failed };

  // What a read found, and what it read when that was a token: the number for read_number,
  // the word's length for read_word.
  struct read_result {
    found what;
    std::int32_t number;
    std::size_t length;
  };

  // Reads fd, which it does not close. Before a read that could wait it writes out what output
  // holds, so that whoever waits for a prompt has it; once output is lost, nobody can answer
  // and reading stops. Its buffer is an allocation of its own; ready() says whether it could be
  // made.
  scanner(int fd, output_buffer &output);
  ~scanner();
  scanner(const scanner &) = delete;
  scanner &operator=(const scanner &) = delete;

  bool ready() const {
    return buffer_ != nullptr;
  }

  // An optionally signed decimal number. Only the number itself is consumed: what follows its
  // digits in the same token is the next token. A token that does not start with a number is
  // consumed whole and is malformed. A number outside the 32-bit range is read as the nearer
  // end of the range, so that it stays a number the dialogue does not know.
  read_result read_number();

  // A word of at most capacity - 1 bytes, stored NUL-terminated in word. A longer word is
  // consumed whole and is malformed.
  read_result read_word(char *word, std::size_t capacity);

  // When the input is a file, leaves its offset just after the last token used, so that the
  // rest of it is there for the next program.
  void hand_back_unread();

  // Whether reading failed, and its errno if so.
  bool failed() const {
    return failed_;
  }
  int read_error() const {
    return read_error_;
  }

private:
  // A token's bytes, contiguous in the buffer: all of them, or, when they fill the whole
  // buffer, as many as it holds, and the token may go on.
  struct token {
    const unsigned char *start;
    const unsigned char *stop;
  };
  bool may_go_on(token piece) const {
    return static_cast<std::size_t>(piece.stop - piece.start) == capacity_;
  }
  read_result read_number_token();
  read_result without_word(token piece);
  read_result take_word(token piece, char *word);
  token next_token();
  token rest_of_token();
  token scan_token(bool skip_blanks);
  token scan_across_refills(const unsigned char *start, bool skip_blanks);
  void consume(const unsigned char *stop);
  void skip_token(token piece);
  found without_token() const;
  bool refill();
  bool input_waiting(int timeout_ms) const;

  int fd_;
  output_buffer &output_;
  bool drained_ = false; // no more bytes will come: the input ended or failed
  bool failed_ = false;
  int read_error_ = 0;
  std::size_t capacity_;
  std::size_t position_ = 0; // the first byte not yet consumed
  std::size_t length_ = 0;   // the bytes the buffer holds
  unsigned char *buffer_;
};

#endif
