// The student roster: a menu dialogue that keeps student IDs in memory.
#include "roster.hpp"

#include "block_pool.hpp"
#include "console.hpp"
#include "list/sentlist.hpp"
#include "student_id.hpp"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// A student's ID buffer is zero-filled past the word's NUL, so that two IDs are equal exactly
// when their whole buffers are: the delete walk compares a fixed id_size bytes, which the
// compiler turns into a few wide loads, instead of calling strcmp for every student.
struct student {
  char *id;
  list_elem elem;
};

static_assert(sizeof(student) <= block_pool::block_size && id_size <= block_pool::block_size,
              "a record and an ID buffer each fit in a block");

bool same_id(const char *a, const char *b) {
  return std::memcmp(a, b, id_size) == 0;
}

// The roster's state: its students, and the memory they are made of.
struct student_roster {
  // Takes a student's record and ID text back.
  void release(student *record) {
    memory.release(record->id);
    memory.release(record);
  }

  block_pool memory;
  sentlist::list_of<&student::elem> students;
};

// Where a step of the dialogue leaves it: going on to the menu again, or at one of its ends.
enum class outcome { go_on, leave, end_of_input, failure };

// What the user answered: a token to act on, or else where the step goes without one.
struct answer {
  bool to_act_on;
  outcome without_it;
  scanner::read_result read;
};

// Reads a token with read (a number or a word) and says what it was. A token the scanner
// refuses is answered with refusal, and the step goes back to the menu; at the end of the
// input or after a failure the dialogue ends. Once nobody sees the output, nothing more is
// read: the dialogue carries out no command after the one its output was lost in. Always
// inlined, as are read_number and ask_id: the answer then stays in registers instead of being
// copied through memory for every token of a script.
template <typename Read>
[[gnu::always_inline]] inline answer read_answer(console &io, Read read, std::string_view refusal) {
  if (!io.answered()) {
    return {false, outcome::failure, {scanner::found::failed}};
  }
  const scanner::read_result read_now = read(io.in);
  // A token nearly always, so it is the first test.
  if (read_now.what == scanner::found::token) {
    return {true, outcome::go_on, read_now};
  }
  if (read_now.what == scanner::found::malformed) {
    io.out.write_bytes(refusal.data(), refusal.size());
    return {false, outcome::go_on, read_now};
  }
  return {false, read_now.what == scanner::found::end ? outcome::end_of_input : outcome::failure,
          read_now};
}

[[gnu::always_inline]] inline answer read_number(console &io) {
  return read_answer(
      io, [](scanner &from) { return from.read_number(); }, "Please enter a number.\n");
}

// The refusal of an ID longer than the limit, "ID too long: at most N bytes", with N the limit.
constexpr struct too_long_text {
  char bytes[64] = {};
  std::size_t length = 0;
  constexpr too_long_text() {
    append("ID too long: at most ");
    char digits[20] = {};
    std::size_t count = 0;
    for (std::size_t left = id_limit; count == 0 || left != 0; left /= 10) {
      digits[count++] = static_cast<char>('0' + left % 10);
    }
    while (count != 0) {
      bytes[length++] = digits[--count];
    }
    append(" bytes\n");
  }
  constexpr void append(const char *piece) {
    while (*piece != '\0') {
      bytes[length++] = *piece++;
    }
  }
} too_long;

// Asks for an ID with prompt, reads it into id, zero-filled to its id_size bytes, and echoes it.
template <std::size_t size>
[[gnu::always_inline]] inline answer ask_id(console &io, const char (&prompt)[size],
                                            char (&id)[id_size]) {
  io.out.write_text(prompt);
  std::memset(id, 0, id_size);
  answer given = read_answer(
      io, [&id](scanner &from) { return from.read_word(id, id_size); },
      std::string_view(too_long.bytes, too_long.length));
  if (given.to_act_on) {
    io.out.write_text("You entered: ");
    io.out.write_user_text_held<id_size>(id, given.read.length);
    io.out.write_text("\n");
  }
  return given;
}

// ---- The four commands ----

outcome insert(console &io, student_roster &roster) {
  char word[id_size];
  answer given = ask_id(io, "Insert student ID you want to insert: ", word);
  if (!given.to_act_on) {
    return given.without_it;
  }
  void *id = roster.memory.obtain();
  void *record = id == nullptr ? nullptr : roster.memory.obtain();
  if (record == nullptr) {
    if (id != nullptr) {
      roster.memory.release(id);
    }
    io.out.write_text("Out of memory: student not inserted\n");
    return outcome::go_on;
  }
  char *stored = static_cast<char *>(std::memcpy(id, word, id_size));
  student *added = new (record) student{stored, {}};
  roster.students.push_back(*added);
  return outcome::go_on;
}

// "delete" is taken by the language.
outcome delete_(console &io, student_roster &roster) {
  char word[id_size];
  answer given = ask_id(io, "Insert student ID you want to delete: ", word);
  if (!given.to_act_on) {
    return given.without_it;
  }
  for (auto at = roster.students.begin(); at != roster.students.end(); ++at) {
    if (same_id(at->id, word)) {
      student &leaving = *at;
      roster.students.erase(at);
      roster.release(&leaving);
      break;
    }
  }
  return outcome::go_on;
}

// The listing command shares its name with the list record, which it hides in this scope.
outcome list(console &io, student_roster &roster) {
  for (const student &listed : roster.students) {
    io.out.write_user_text_held<id_size>(listed.id, std::strlen(listed.id));
    io.out.write_text("\n");
  }
  return outcome::go_on;
}

// The roster empties front first, in insertion order, each student unlinked before its blocks
// go back: the list stays whole at every step.
void quit(student_roster &roster) {
  while (!roster.students.empty()) {
    roster.release(&roster.students.pop_front());
  }
}

// ---- The menu ----

// Asks whether to leave until it gets a number: outcome::go_on on an answer of 0.
outcome ask_to_quit(console &io) {
  for (;;) {
    io.out.write_text("Quit? (1/0):\n");
    answer given = read_number(io);
    if (given.to_act_on) {
      return given.read.number == 0 ? outcome::go_on : outcome::leave;
    }
    if (given.without_it != outcome::go_on) {
      return given.without_it;
    }
  }
}

outcome menu_step(console &io, student_roster &roster) {
  io.out.write_text("Menu:\n"
                    "1 - Insert student\n"
                    "2 - Delete student\n"
                    "3 - List students\n"
                    "4 - Exit\n");
  answer choice = read_number(io);
  if (!choice.to_act_on) {
    return choice.without_it;
  }
  switch (choice.read.number) {
  case 1:
    return insert(io, roster);
  case 2:
    return delete_(io, roster);
  case 3:
    return list(io, roster);
  case 4:
    return outcome::leave;
  default:
    return ask_to_quit(io);
  }
}

void converse(console &io, std::size_t *unreleased) {
  student_roster roster;
  outcome after = outcome::go_on;
  while (after == outcome::go_on) {
    after = menu_step(io, roster);
    // What a failure cut short is not used: a file's next reader gets it.
    if (after != outcome::failure) {
      io.in.commit();
    }
  }
  // A script that simply stops still leaves the terminal on a fresh line.
  if (after == outcome::end_of_input) {
    io.out.write_text("\n");
  }
  quit(roster);
  if (unreleased != nullptr) {
    *unreleased = roster.memory.handed_out();
  }
}

// The exit status, and when the dialogue could not go on, the one line on standard error that
// says why. Reading stops once the output is lost, so a failed read, if any, came first.
int exit_status(const console &io) {
  if (io.in.failed()) {
    std::fprintf(stderr, "roster: cannot read standard input: %s\n",
                 std::strerror(io.in.read_error()));
    return 1;
  }
  if (io.out.lost()) {
    std::fprintf(stderr, "roster: cannot write to standard output: %s\n",
                 io.out.lost_error() != 0 ? std::strerror(io.out.lost_error())
                                          : "nothing was written");
    return 1;
  }
  return 0;
}

// ---- The process around the dialogue ----

// The list library's failure hook takes no argument, so the output it flushes is found here,
// set by run_roster for as long as its dialogue runs.
output_buffer *flushed_on_failure = nullptr;

void flush_before_failure() {
  if (flushed_on_failure != nullptr) {
    flushed_on_failure->flush();
  }
}

// What a run changes in the process, and puts back as it found it when the run ends. A reader
// that went away, or a file grown past its size limit, then shows up as a failed write (status
// 1 and a line on standard error), not as death by signal; and a failed check in the list
// library writes its message after everything the dialogue was given.
class process_settings {
public:
  explicit process_settings(output_buffer &out) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &pipe_before_);
    sigaction(SIGXFSZ, &ignore, &file_size_before_);
    flushed_on_failure = &out;
    list_set_assertion_flush(flush_before_failure);
  }
  ~process_settings() {
    list_set_assertion_flush(nullptr);
    flushed_on_failure = nullptr;
    sigaction(SIGXFSZ, &file_size_before_, nullptr);
    sigaction(SIGPIPE, &pipe_before_, nullptr);
  }
  process_settings(const process_settings &) = delete;
  process_settings &operator=(const process_settings &) = delete;

private:
  struct sigaction pipe_before_ = {};
  struct sigaction file_size_before_ = {};
};

} // namespace

int run_roster(int input_fd, int output_fd, std::size_t *unreleased) {
  // The console's buffers are large. On the stack, an address-space limit that leaves no room
  // for them would crash the program; from the heap, it is an answer.
  console io(input_fd, output_fd);
  if (!io.ready()) {
    std::fputs("roster: not enough memory to start\n", stderr);
    return 1;
  }
  process_settings settings(io.out);
  converse(io, unreleased);
  io.out.flush();
  io.in.hand_back_unread();
  return exit_status(io);
}
