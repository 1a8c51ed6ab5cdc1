// The roster's scanner on its own: the tokens it finds wherever its buffer's end cuts them,
// numbers at and past the 32-bit range, words at their capacity, the end of the input, when it
// waits and when it stops, and where it leaves a file.
#include "roster/scanner.hpp"
#include "support/interrupting_signal.hpp"
#include "support/memory_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using found = scanner::found;

constexpr std::int32_t most = INT32_MAX;
constexpr std::int32_t least = INT32_MIN;

const char *name_of(found what) {
  switch (what) {
  case found::token:
    return "token";
  case found::malformed:
    return "malformed";
  case found::end:
    return "end";
  case found::failed:
    return "failed";
  }
  return "out of the enumeration";
}

// One call on the scanner and what it must find: the number, or the word read into
// word_capacity bytes.
enum class call { read_number, read_word, commit };
struct step {
  call kind;
  std::size_t word_capacity;
  found what;
  std::int32_t number;
  std::string word;
};

step number_is(std::int32_t number) {
  return {call::read_number, 0, found::token, number, {}};
}
step number_finds(found what) {
  return {call::read_number, 0, what, 0, {}};
}
step word_is(std::size_t capacity, std::string word) {
  return {call::read_word, capacity, found::token, 0, std::move(word)};
}
step word_finds(std::size_t capacity, found what) {
  return {call::read_word, capacity, what, 0, {}};
}
step commit_here() {
  return {call::commit, 0, found::token, 0, {}};
}

// What s expects, in words: a failed check shows what was found beside it.
std::string expected_of(const step &s) {
  if (s.what != found::token) {
    return name_of(s.what);
  }
  return s.kind == call::read_number ? "number " + std::to_string(s.number)
                                     : "word \"" + s.word + "\"";
}

// Carries out s on in and checks what it found; says whether that was what s expects, since
// once a read went wrong, the reads after it say nothing more.
bool carry_out(scanner &in, const step &s) {
  if (s.kind == call::commit) {
    in.commit();
    return true;
  }
  std::string got;
  if (s.kind == call::read_number) {
    const scanner::read_result read = in.read_number();
    got = read.what == found::token ? "number " + std::to_string(read.number) : name_of(read.what);
  } else {
    // Filled with a byte other than NUL, so that a word not terminated shows.
    std::vector<char> word(s.word_capacity, '#');
    const scanner::read_result read = in.read_word(word.data(), word.size());
    const std::string stored(word.begin(), std::find(word.begin(), word.end(), '\0'));
    if (read.what != found::token) {
      got = name_of(read.what);
    } else if (read.length != stored.size()) {
      got = "a word of " + std::to_string(read.length) + " bytes, stored as \"" + stored + "\"";
    } else {
      got = "word \"" + stored + "\"";
    }
  }
  EXPECT_EQ(got, expected_of(s));
  return got == expected_of(s);
}

// A file never makes a read wait: nothing is asked before reading one.
bool never_asked(void * /*context*/) {
  ADD_FAILURE() << "asked before reading a file";
  return false;
}

// What fd holds from its offset on.
std::string rest_of(int fd) {
  std::string rest;
  char chunk[4096];
  for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;) {
    rest.append(chunk, static_cast<std::size_t>(got));
  }
  return rest;
}

struct file_case {
  std::string what;
  std::string input;
  std::size_t capacity; // the smallest buffer it is read through
  std::vector<step> steps;
};

// Carries out c's steps on a file holding its input, through every buffer from c's capacity to
// nine bytes more and through one that holds the whole input: wherever the buffer's end cuts
// the input, the results are the same. Handed back, the file holds rest from its offset on,
// also when the scanner began past bytes that someone read before it.
void read_through_every_buffer(const file_case &c, const std::string &rest) {
  SCOPED_TRACE(c.what);
  std::vector<std::size_t> capacities;
  for (std::size_t capacity = c.capacity; capacity <= c.capacity + 9; ++capacity) {
    capacities.push_back(capacity);
  }
  capacities.push_back(std::max<std::size_t>(4096, c.input.size() + 1));
  for (const std::size_t capacity : capacities) {
    for (const std::string read_before : {"", "read before\n"}) {
      SCOPED_TRACE("a buffer of " + std::to_string(capacity) + " bytes, " +
                   std::to_string(read_before.size()) + " bytes read before");
      memory_file file(read_before + c.input);
      lseek(file.fd(), static_cast<off_t>(read_before.size()), SEEK_SET);
      scanner in(file.fd(), capacity, {never_asked, nullptr});
      ASSERT_TRUE(in.ready());
      for (std::size_t i = 0; i < c.steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        ASSERT_LE(c.steps[i].word_capacity, c.capacity) << "the buffer must exceed the word";
        if (!carry_out(in, c.steps[i])) {
          return;
        }
      }
      EXPECT_FALSE(in.failed());
      in.hand_back_unread();
      EXPECT_EQ(rest_of(file.fd()), rest);
      // Handed back again, where the first left it: read to its end, the file stays there.
      in.hand_back_unread();
      EXPECT_EQ(rest_of(file.fd()), "");
    }
  }
}

// Not committed, the file is handed back whole.
void read_through_every_buffer(const file_case &c) {
  read_through_every_buffer(c, c.input);
}

// Every blank, one after another: runs of blanks are passed over whatever they hold.
const std::string every_blank(" \t\n\v\f\r\0", 7);

TEST(scanner, reads_tokens_that_the_buffer_cuts_at_every_offset) {
  // A number and a word that each fill the buffer of eight bytes (the word at its capacity of
  // eight, one byte for the NUL), after blanks that fill none of it, part of it, all of it or
  // more.
  for (std::size_t lead = 0; lead <= 17; ++lead) {
    std::string blanks;
    for (std::size_t i = 0; i < lead; ++i) {
      blanks += every_blank[i % every_blank.size()];
    }
    read_through_every_buffer({std::to_string(lead) + " blanks first",
                               blanks + "-1234567 abcdefg 89\nxy",
                               8,
                               {number_is(-1234567), word_is(8, "abcdefg"), number_is(89),
                                word_is(8, "xy"), number_finds(found::end)}});
  }
}

TEST(scanner, reads_numbers_at_and_past_the_32_bit_range_as_the_nearer_end) {
  const std::string digits_1000(1000, '9');
  const file_case cases[] = {
      {"the range's ends", "2147483647 -2147483648", 4, {number_is(most), number_is(least)}},
      {"one past them", "2147483648 -2147483649", 4, {number_is(most), number_is(least)}},
      {"at and past 32 bits unsigned",
       "4294967295 4294967296 4294967297 -4294967295 -4294967296 -4294967297",
       4,
       {number_is(most), number_is(most), number_is(most), number_is(least), number_is(least),
        number_is(least)}},
      {"past 64 bits, where a magnitude that kept growing would wrap to 1",
       "18446744073709551617 -18446744073709551617",
       4,
       {number_is(most), number_is(least)}},
      {"30 digits",
       "123456789012345678901234567890 -123456789012345678901234567890",
       4,
       {number_is(most), number_is(least)}},
      {"1000 digits", digits_1000 + " -" + digits_1000, 4, {number_is(most), number_is(least)}},
      {"signed zeros", "+0 -0 0", 4, {number_is(0), number_is(0), number_is(0)}},
      {"leading zeros, past 32 bits of digits too",
       "007 -0042 +00000000000000000002147483647 " + std::string(1000, '0') + "5 -" +
           std::string(1000, '0') + "2147483648",
       4,
       {number_is(7), number_is(-42), number_is(most), number_is(5), number_is(least)}},
      {"a number's digits end at any byte that is not one, which begins the next token",
       "12-3 4+5 6x",
       4,
       {number_is(12), number_is(-3), number_is(4), number_is(5), number_is(6)}},
  };
  for (const file_case &c : cases) {
    read_through_every_buffer(c);
  }
}

TEST(scanner, refuses_a_token_that_does_not_start_with_a_number_whole) {
  const file_case cases[] = {
      {"a number glued to text: the text is the next token, a word or a refused number",
       "1abc 2xyz",
       4,
       {number_is(1), word_is(4, "abc"), number_is(2), number_finds(found::malformed),
        number_finds(found::end)}},
      {"a word, a sign then text, signs twice",
       "abc -x +-5 --5 7",
       4,
       {number_finds(found::malformed), number_finds(found::malformed),
        number_finds(found::malformed), number_finds(found::malformed), number_is(7)}},
      {"a lone sign before a blank",
       "- 5 +\t6",
       4,
       {number_finds(found::malformed), number_is(5), number_finds(found::malformed),
        number_is(6)}},
      // A buffer of four bytes ends just after the sign.
      {"a lone sign at the buffer's end, a blank after it",
       "12 - 5",
       4,
       {number_is(12), number_finds(found::malformed), number_is(5), number_finds(found::end)}},
      {"a sign at the buffer's end, digits after it",
       "12 -5",
       4,
       {number_is(12), number_is(-5), number_finds(found::end)}},
      {"a lone sign at the buffer's end, and then the end",
       "12 -",
       4,
       {number_is(12), number_finds(found::malformed), number_finds(found::end)}},
      // The second fill holds " -" before the "78" of the first: bytes the buffer no longer
      // holds are not the sign's digits.
      {"a lone sign at the end, where the buffer held digits before",
       "5678 -",
       4,
       {number_is(5678), number_finds(found::malformed), number_finds(found::end)}},
      {"a token refused past the buffer's end",
       "-abcdefghijklmnopq 3",
       4,
       {number_finds(found::malformed), number_is(3)}},
  };
  for (const file_case &c : cases) {
    read_through_every_buffer(c);
  }
}

TEST(scanner, reads_words_that_fit_and_refuses_longer_ones_whole) {
  const std::string longer_than_the_buffer(100, 'w');
  const file_case cases[] = {
      {"a byte short of the capacity, and at it",
       "abcdefg abcdefgh xyz",
       8,
       {word_is(8, "abcdefg"), word_finds(8, found::malformed), word_is(8, "xyz")}},
      {"a word much longer than the buffer",
       longer_than_the_buffer + " xyz",
       8,
       {word_finds(8, found::malformed), word_is(8, "xyz"), word_finds(8, found::end)}},
      {"a capacity smaller than the buffer's",
       "abc abcd ab",
       16,
       {word_is(4, "abc"), word_finds(4, found::malformed), word_is(4, "ab")}},
      {"a word at the end of the input, no blank after it",
       "xyz abcdefg",
       8,
       {word_is(8, "xyz"), word_is(8, "abcdefg"), word_finds(8, found::end)}},
      {"a word too long at the end of the input",
       "abcdefgh",
       8,
       {word_finds(8, found::malformed), word_finds(8, found::end)}},
      {"numbers and signs are words too",
       "-12 +x 3",
       4,
       {word_is(4, "-12"), word_is(4, "+x"), word_is(4, "3")}},
  };
  for (const file_case &c : cases) {
    read_through_every_buffer(c);
  }
}

TEST(scanner, separates_tokens_at_the_c_locale_whitespace_and_nul_only) {
  // Each blank after words of 1 to 9 bytes: somewhere in every eight-byte stretch a word's
  // scan may pass over.
  file_case each_blank{"each blank wherever it falls in eight bytes", {}, 16, {}};
  for (const char blank : every_blank) {
    for (std::size_t length = 1; length <= 9; ++length) {
      const std::string word(length, static_cast<char>('a' + length));
      each_blank.input += word + blank;
      each_blank.steps.push_back(word_is(16, word));
    }
  }
  each_blank.steps.push_back(word_finds(16, found::end));

  // Every byte that is not a blank, each a word of its own, one after another: each is seen
  // where a token may start and where it may end.
  file_case each_byte{"every byte that is not a blank, as a word of its own", {}, 4, {}};
  std::string never_blank; // the bytes from 0x21 up: a word's eight-byte scan passes over them
  for (unsigned byte = 1; byte <= 0xff; ++byte) {
    const std::string word(1, static_cast<char>(byte));
    if (every_blank.find(word) == std::string::npos) {
      each_byte.input += word + " ";
      each_byte.steps.push_back(word_is(2, word));
    }
    if (byte >= 0x21) {
      never_blank += word;
    }
  }
  each_byte.steps.push_back(word_finds(2, found::end));

  const file_case cases[] = {
      each_blank,
      each_byte,
      {"numbers between every blank",
       "1 2\t3\n4\v5\f6\r7" + std::string(1, '\0') + "8",
       4,
       {number_is(1), number_is(2), number_is(3), number_is(4), number_is(5), number_is(6),
        number_is(7), number_is(8), number_finds(found::end)}},
      {"the bytes from 0x21 up, one word",
       never_blank + " " + never_blank,
       224,
       {word_is(224, never_blank), word_is(224, never_blank), word_finds(224, found::end)}},
  };
  for (const file_case &c : cases) {
    read_through_every_buffer(c);
  }
}

TEST(scanner, finds_the_end_of_the_input_on_every_read_from_then_on) {
  const file_case cases[] = {
      {"no input",
       "",
       4,
       {number_finds(found::end), word_finds(4, found::end), number_finds(found::end),
        word_finds(4, found::end)}},
      {"blanks only, more than the buffer holds",
       every_blank + every_blank,
       4,
       {word_finds(4, found::end), number_finds(found::end), word_finds(4, found::end)}},
      {"after a number, and after a word",
       "7 ab",
       4,
       {number_is(7), word_is(4, "ab"), number_finds(found::end), word_finds(4, found::end),
        number_finds(found::end)}},
  };
  for (const file_case &c : cases) {
    read_through_every_buffer(c);
  }
}

TEST(scanner, hands_a_file_back_just_after_the_last_commit) {
  const struct {
    file_case read;
    std::string rest;
  } cases[] = {
      {{"tokens read after the commit",
        "12 ab 34 cd 56",
        4,
        {number_is(12), word_is(4, "ab"), commit_here(), number_is(34), word_is(4, "cd")}},
       " 34 cd 56"},
      {{"the last of two commits",
        "1 2 3 4",
        4,
        {number_is(1), commit_here(), number_is(2), number_is(3), commit_here(), number_is(4)}},
       " 4"},
      {{"a number glued to text", "1abc 2", 4, {number_is(1), commit_here()}}, "abc 2"},
      {{"a word refused whole",
        "abcdefghij k",
        4,
        {word_finds(4, found::malformed), commit_here(), word_is(4, "k")}},
       " k"},
      {{"the whole input",
        "1 2",
        4,
        {number_is(1), number_is(2), number_finds(found::end), commit_here()}},
       ""},
  };
  for (const auto &c : cases) {
    read_through_every_buffer(c.read, c.rest);
  }
}

// A socket whose other end answers each time the scanner asks before a read: the first piece is
// there from the start, then one answer each time, and after them either the end of the input
// or a no. A stream socket, so that an answer longer than the room in the buffer waits for the
// next read. If the scanner read without asking while nothing waits, the other end is shut
// after a while: the test fails instead of hanging.
class answering_socket {
public:
  answering_socket(const std::string &first, std::vector<std::string> answers, bool then_ends)
      : answers_(std::move(answers)), then_ends_(then_ends) {
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends_) != 0) {
      std::abort();
    }
    send_piece(first);
    watchdog_ = std::thread([this] {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!done_.wait_for(lock, std::chrono::seconds(5), [this] { return finished_; })) {
        gave_up_ = true;
        shutdown(ends_[1], SHUT_WR);
      }
    });
  }
  ~answering_socket() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    done_.notify_one();
    watchdog_.join();
    close(ends_[0]);
    close(ends_[1]);
  }
  answering_socket(const answering_socket &) = delete;
  answering_socket &operator=(const answering_socket &) = delete;

  int fd() const {
    return ends_[0];
  }
  scanner::before_waiting asked_first() {
    return {answer, this};
  }
  int asked() const {
    return asked_;
  }
  bool gave_up() const {
    return gave_up_;
  }

private:
  static bool answer(void *context) {
    auto &self = *static_cast<answering_socket *>(context);
    ++self.asked_;
    if (self.next_ < self.answers_.size()) {
      self.send_piece(self.answers_[self.next_++]);
      return true;
    }
    if (self.then_ends_) {
      shutdown(self.ends_[1], SHUT_WR);
      return true;
    }
    return false;
  }
  void send_piece(const std::string &piece) const {
    if (!piece.empty() && send(ends_[1], piece.data(), piece.size(), MSG_NOSIGNAL) !=
                              static_cast<ssize_t>(piece.size())) {
      ADD_FAILURE() << "the socket took no answer";
    }
  }

  int ends_[2] = {-1, -1};
  std::vector<std::string> answers_;
  std::size_t next_ = 0;
  bool then_ends_;
  int asked_ = 0;
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::atomic<bool> gave_up_{false};
  std::thread watchdog_;
};

// A read waits only while its token may go on, and is asked about first, and only then; once
// told no, it fails, and so does every read after it, without asking again.
TEST(scanner, asks_before_waiting_only_while_a_token_may_go_on_and_stops_when_told) {
  struct asked_step {
    step read;
    int asked; // how often the scanner has asked before reading, by the step's end
  };
  const struct {
    const char *what;
    std::size_t capacity;
    std::string first;
    std::vector<std::string> answers;
    bool then_ends; // after the answers: the end of the input, not a no
    std::vector<asked_step> steps;
  } cases[] = {
      {"a number whose digits end is read at once; a word waits for its end",
       16,
       "4x",
       {" "},
       false,
       {{number_is(4), 0},
        {word_is(16, "x"), 1},
        {number_finds(found::failed), 2},
        {number_finds(found::failed), 2},
        {word_finds(16, found::failed), 2}}},
      {"a number cut by the answer's end waits for its digits",
       16,
       "-12",
       {"34", "5 "},
       false,
       {{number_is(-12345), 2}}},
      {"a lone sign waits for its digits", 16, "-", {"7 "}, false, {{number_is(-7), 1}}},
      {"a word answered in pieces", 8, "ab", {"cd", "ef", " "}, false, {{word_is(8, "abcdef"), 3}}},
      {"what is waiting is read without asking, across refills",
       4,
       "ab cde 5 x",
       {},
       false,
       {{word_is(4, "ab"), 0},
        {word_is(4, "cde"), 0},
        {number_is(5), 0},
        {word_finds(4, found::failed), 1},
        {number_finds(found::failed), 1}}},
      {"an answer longer than the room in the buffer",
       4,
       "",
       {"12 345 6"},
       false,
       {{number_is(12), 1}, {number_is(345), 1}, {number_finds(found::failed), 2}}},
      {"told no before anything came",
       4,
       "",
       {},
       false,
       {{number_finds(found::failed), 1}, {word_finds(4, found::failed), 1}}},
      {"told no after blanks", 4, " \n", {}, false, {{number_finds(found::failed), 1}}},
      {"told no in the middle of a number",
       4,
       "-12",
       {},
       false,
       {{number_finds(found::failed), 1}, {number_finds(found::failed), 1}}},
      {"told no in the middle of a word",
       8,
       "abc",
       {},
       false,
       {{word_finds(8, found::failed), 1}, {number_finds(found::failed), 1}}},
      {"told no in the middle of a token refused",
       4,
       "abcdefg",
       {},
       false,
       {{word_finds(4, found::failed), 1}, {word_finds(4, found::failed), 1}}},
      {"the end, after a word cut by it",
       8,
       "abc",
       {},
       true,
       {{word_is(8, "abc"), 1}, {word_finds(8, found::end), 1}, {number_finds(found::end), 1}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    answering_socket input(c.first, c.answers, c.then_ends);
    scanner in(input.fd(), c.capacity, input.asked_first());
    ASSERT_TRUE(in.ready());
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i + 1));
      if (!carry_out(in, c.steps[i].read)) {
        break;
      }
      EXPECT_EQ(input.asked(), c.steps[i].asked);
    }
    EXPECT_FALSE(in.failed()) << "a no is not a read error";
    EXPECT_FALSE(input.gave_up()) << "the scanner waited without asking";
  }
}

TEST(scanner, a_read_error_fails_every_read_and_says_why) {
  const int directory = open("/", O_RDONLY);
  ASSERT_GE(directory, 0);
  scanner in(directory, 16, {never_asked, nullptr});
  ASSERT_TRUE(in.ready());
  EXPECT_FALSE(in.failed());
  for (const step &s :
       {number_finds(found::failed), word_finds(16, found::failed), number_finds(found::failed)}) {
    carry_out(in, s);
    EXPECT_TRUE(in.failed());
    EXPECT_EQ(in.read_error(), EISDIR);
  }
  close(directory);
}

// A signal that interrupts the read the scanner waits in is not a failure of the input: the read
// is made again, and the token that comes after it is read.
TEST(scanner, a_read_interrupted_by_a_signal_is_made_again) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  interrupting_signal signal;
  scanner in(ends[0], 16, {[](void *) { return true; }, nullptr});
  scanner::read_result read{};
  std::thread reader([&in, &read] { read = in.read_number(); });
  EXPECT_GT(signal.interrupt(reader.native_handle(), std::chrono::milliseconds(100)), 0);
  ASSERT_EQ(write(ends[1], "42 ", 3), 3);
  reader.join();
  EXPECT_EQ(read.what, found::token);
  EXPECT_EQ(read.number, 42);
  EXPECT_FALSE(in.failed());
  close(ends[0]);
  close(ends[1]);
}

} // namespace
