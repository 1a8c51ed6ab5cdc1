// The roster's output buffer on its own: what goes out when, whole and in order, and what a
// failed write leaves.
#include "roster/output_buffer.hpp"
#include "roster/student_id.hpp"
#include "support/interrupting_signal.hpp"
#include "support/memory_file.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Bytes that cannot be mistaken for one another at any offset of a piece.
std::string numbered_bytes(std::size_t count) {
  std::string bytes;
  for (std::size_t i = 0; bytes.size() < count; ++i) {
    bytes += std::to_string(i) + ",";
  }
  bytes.resize(count);
  return bytes;
}

struct pieces_case {
  const char *what;
  std::size_t capacity;
  std::vector<std::string> pieces;
  std::size_t out_before_flush; // how many of the bytes went out before the last flush
};

const pieces_case pieces_cases[] = {
    {"pieces that fit are held", 16, {"ab", "cd", "efghijklmnop"}, 0},
    {"a piece that fills the room left is held", 8, {"abc", "defgh"}, 0},
    {"one byte more than the room left sends what is held", 8, {"abcd", "efghi"}, 4},
    {"a piece of exactly the capacity after bytes held", 8, {"ab", "cdefghij"}, 2},
    {"a piece larger than the buffer goes out at once", 8, {numbered_bytes(17)}, 17},
    {"after what is held, and before what follows", 8, {"ab", numbered_bytes(17), "yz"}, 19},
    {"pieces of every size around the buffer's, one after another",
     5,
     {"a", "bc", "def", "ghij", "klmno", "pqrstu", "v", "wxyz12345"},
     31},
    {"a piece of several MiB beside one that nearly fills a MiB",
     std::size_t{1} << 20,
     {"head:", numbered_bytes((std::size_t{3} << 20) + 10), ":",
      numbered_bytes((std::size_t{1} << 20) - 3), ":tail"},
     (std::size_t{4} << 20) + 13},
};

// Writes c's pieces to fd, and then flushes: returns what fd had been sent before the flush, as
// seen by sent_so_far.
template <typename SentSoFar>
std::size_t write_pieces(int fd, const pieces_case &c, SentSoFar sent_so_far) {
  output_buffer out(fd, c.capacity, false);
  EXPECT_TRUE(out.ready());
  for (const std::string &piece : c.pieces) {
    out.write_bytes(piece.data(), piece.size());
  }
  const std::size_t before = sent_so_far();
  out.flush();
  EXPECT_FALSE(out.lost());
  return before;
}

std::string joined(const std::vector<std::string> &pieces) {
  std::string all;
  for (const std::string &piece : pieces) {
    all += piece;
  }
  return all;
}

TEST(output_buffer, holds_what_fits_and_sends_every_byte_in_order_to_a_file) {
  for (const pieces_case &c : pieces_cases) {
    SCOPED_TRACE(c.what);
    memory_file file;
    const std::size_t before =
        write_pieces(file.fd(), c, [&file] { return file.contents().size(); });
    EXPECT_EQ(before, c.out_before_flush);
    EXPECT_TRUE(file.contents() == joined(c.pieces))
        << "the file holds " << file.contents().size() << " bytes of " << joined(c.pieces).size();
  }
}

TEST(output_buffer, sends_every_byte_in_order_through_a_pipe) {
  for (const pieces_case &c : pieces_cases) {
    SCOPED_TRACE(c.what);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::string piped;
    std::thread reader([&piped, &ends] {
      char chunk[65536];
      for (ssize_t got; (got = read(ends[0], chunk, sizeof chunk)) > 0;) {
        piped.append(chunk, static_cast<std::size_t>(got));
      }
    });
    write_pieces(ends[1], c, [] { return std::size_t{0}; });
    close(ends[1]);
    reader.join();
    close(ends[0]);
    EXPECT_TRUE(piped == joined(c.pieces))
        << "the pipe carried " << piped.size() << " bytes of " << joined(c.pieces).size();
  }
}

// Text from the user, written from a zero-filled ID buffer as the roster stores one: only its own
// bytes appear, whether the buffer has room for the whole ID buffer or not; on a terminal, escaped.
TEST(output_buffer, writes_user_text_as_it_is_or_escaped_on_a_terminal) {
  struct user_text {
    const char *what;
    std::size_t capacity;
    std::size_t held_before; // bytes written before the text
    bool terminal;
    std::string text;
    std::string shown;
  };
  const user_text cases[] = {
      {"room for the whole ID buffer", 64, 0, false, "A17", "A17"},
      {"room for the text but not the ID buffer", 24, 10, false, "A17", "A17"},
      {"no room for the text", 24, 22, false, "A17", "A17"},
      {"control bytes off a terminal", 64, 0, false, "\x1b]0;t\x07", "\x1b]0;t\x07"},
      {"control bytes on a terminal", 64, 0, true, "\x1b]0;t\x07", "\\x1b]0;t\\x07"},
      {"on a terminal with no room", 24, 22, true, "a\\b", "a\\\\b"},
  };
  for (const user_text &c : cases) {
    SCOPED_TRACE(c.what);
    char id[id_size] = {};
    c.text.copy(id, sizeof id);
    memory_file file;
    output_buffer out(file.fd(), c.capacity, c.terminal);
    const std::string before(c.held_before, '.');
    out.write_bytes(before.data(), before.size());
    out.write_user_text_held<sizeof id>(id, c.text.size());
    out.write_text("|");
    out.write_user_text(id, c.text.size());
    out.flush();
    EXPECT_EQ(file.contents(), before + c.shown + "|" + c.shown);
  }
}

// A write that fails loses the output for good: every later piece is dropped, and the error
// stays what the first failure said.
TEST(output_buffer, a_failed_write_loses_the_output_and_says_why) {
  std::signal(SIGPIPE, SIG_IGN);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  struct lost {
    const char *what;
    int fd;
    int error;
  };
  for (const lost &c :
       {lost{"a full disk", full, ENOSPC}, lost{"a pipe nobody reads", ends[1], EPIPE}}) {
    SCOPED_TRACE(c.what);
    output_buffer out(c.fd, 16, false);
    out.write_text("held");
    EXPECT_FALSE(out.lost()) << "lost before anything was written out";
    out.flush();
    EXPECT_TRUE(out.lost());
    EXPECT_EQ(out.lost_error(), c.error);
    out.write_bytes(numbered_bytes(100).data(), 100);
    out.flush();
    EXPECT_TRUE(out.lost());
    EXPECT_EQ(out.lost_error(), c.error);
  }
  close(full);
  close(ends[1]);

  // A file that may not grow past its end: what fits arrives, and then the output is lost.
  memory_file capped = memory_file::holding_at_most(4096);
  output_buffer out(capped.fd(), 64, false);
  const std::string fits = numbered_bytes(4000);
  out.write_bytes(fits.data(), fits.size());
  out.write_bytes(numbered_bytes(200).data(), 200);
  out.flush();
  EXPECT_TRUE(out.lost());
  EXPECT_EQ(out.lost_error(), EPERM);
  EXPECT_EQ(capped.contents(), fits);
}

// A signal that interrupts a write blocked on a full pipe is not a failure of the output: the
// write is made again, and every byte arrives.
TEST(output_buffer, a_write_interrupted_by_a_signal_is_made_again) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string bytes = numbered_bytes(std::size_t{1} << 20);
  interrupting_signal signal;
  bool lost = true;
  std::thread writer([&] {
    output_buffer out(ends[1], 64, false);
    out.write_bytes(bytes.data(), bytes.size()); // more than the pipe holds: it blocks
    out.flush();
    lost = out.lost();
    close(ends[1]);
  });
  EXPECT_GT(signal.interrupt(writer.native_handle(), std::chrono::milliseconds(100)), 0);
  std::string piped;
  char chunk[65536];
  for (ssize_t got; (got = read(ends[0], chunk, sizeof chunk)) > 0;) {
    piped.append(chunk, static_cast<std::size_t>(got));
  }
  writer.join();
  close(ends[0]);
  EXPECT_FALSE(lost);
  EXPECT_TRUE(piped == bytes) << "the pipe carried " << piped.size() << " bytes of "
                              << bytes.size();
}

} // namespace
