// The dialogue's input: numbers and words, each a token between blanks, read from a file
// descriptor in large blocks.
#ifndef ROSTER_SCANNER_HPP
#define ROSTER_SCANNER_HPP

#include <cstddef>
#include <cstdint>

class scanner {
public:
  // What a read found: a token, a token it refuses, the end of the input, or a failure that ends
  // the dialogue: the input failed, or the scanner was told before a read that nobody can answer.
  // A token the failure cut short is not taken.
  enum class found { token, malformed, end, failed };

  // What a read found, and what it read when that was a token: the number for read_number,
  // the word's length for read_word. What a read did not read is 0.
  struct read_result {
    found what;
    std::int32_t number = 0;
    std::size_t length = 0;
  };

  // What the scanner does before a read that may wait for the input: whatever whoever answers
  // must see first. It returns whether reading may go on; once it says no, the scanner reads no
  // more and reports a failure.
  struct before_waiting {
    bool (*call)(void *context);
    void *context;
  };

  // Reads fd, which it does not close, through a buffer of capacity bytes: an allocation of its
  // own, ready() says whether it could be made. capacity must exceed the longest word asked for.
  scanner(int fd, std::size_t capacity, before_waiting before_wait);
  ~scanner();
  scanner(const scanner &) = delete;
  scanner &operator=(const scanner &) = delete;

  bool ready() const {
    return buffer_ != nullptr;
  }

  // An optionally signed decimal number. It is complete at the first byte after its digits that
  // is not a digit, and only the number is consumed: what follows its digits in the same token
  // is the next token. More input is waited for only while the digits may go on. A token that
  // does not start with a number is consumed whole and is malformed. A number outside the
  // 32-bit range is read as the nearer end of the range, so that it stays a number the dialogue
  // does not know.
  read_result read_number();

  // A word of at most capacity - 1 bytes, stored NUL-terminated in word. A longer word is
  // consumed whole and is malformed.
  read_result read_word(char *word, std::size_t capacity);

  // Marks everything consumed so far as used: the dialogue carried out what it read.
  void commit() {
    committed_ = discarded_ + position_;
  }

  // When the input is a file, leaves its offset just after the last commit, so that the rest of
  // it, from there, is there for the next program. Handing back again changes nothing.
  void hand_back_unread();

  // Whether reading failed, and its errno if so.
  bool failed() const {
    return read_error_ != 0;
  }
  int read_error() const {
    return read_error_;
  }

private:
  // A number's sign and digits as far as they have been read.
  struct number_so_far {
    bool started = false; // its token has begun: the blanks before it are behind
    bool negative = false;
    bool has_digits = false;
    std::uint64_t magnitude = 0;
  };

  static const unsigned char *add_to_number(const unsigned char *at, const unsigned char *end,
                                            number_so_far &number);
  static std::int32_t in_range(const number_so_far &number);
  read_result read_number_across_refills(const unsigned char *stop, number_so_far number);
  read_result read_word_across_refills(char *word, std::size_t capacity);
  read_result take_word(const unsigned char *start, std::size_t length, char *word);
  found malformed_unless_cut(const unsigned char *rest);
  bool refill();
  bool input_waiting(int timeout_ms) const;
  void consume(const unsigned char *stop) {
    position_ = static_cast<std::size_t>(stop - buffer_);
  }

  int fd_;
  before_waiting before_wait_;
  bool ended_ = false;     // the input ended: no more bytes will come
  bool abandoned_ = false; // before_wait said that nobody can answer
  int read_error_ = 0;
  std::size_t capacity_;
  std::size_t position_ = 0;    // the first byte not yet consumed
  std::size_t length_ = 0;      // the bytes the buffer holds
  std::uint64_t discarded_ = 0; // the input's bytes before the buffer's first
  std::uint64_t committed_ = 0; // the input's bytes up to the last commit
  unsigned char *buffer_;
};

#endif
