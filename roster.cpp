// The student roster: a menu dialogue that keeps student IDs in memory.
#include "roster.hpp"

#include "list/list.hpp"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include <poll.h>
#include <unistd.h>

namespace {

// ---- The console ----
// Input is taken in large blocks. Output collects in a large buffer and goes out only when the
// buffer is full, at the end, or when the next read could block: whoever waits for a prompt
// always has it, and a script that is already waiting gets the answers in large blocks rather
// than one write per prompt.

constexpr std::size_t input_capacity = std::size_t{64} * 1024;
constexpr std::size_t output_capacity = std::size_t{256} * 1024;

struct {
  int fd;
  unsigned char bytes[input_capacity];
  std::size_t pos;
  std::size_t len;
  bool drained; // end of input or a read error: no more bytes will come
  bool ended;   // a read found no more input; the dialogue is over
} input;

struct {
  int fd;
  char bytes[output_capacity];
  std::size_t len;
  bool lost; // a write failed: nobody sees the dialogue any more
} output;

void flush_output() {
  std::size_t done = 0;
  while (!output.lost && done < output.len) {
    ssize_t wrote = write(output.fd, output.bytes + done, output.len - done);
    if (wrote > 0) {
      done += static_cast<std::size_t>(wrote);
    } else if (wrote < 0 && errno == EINTR) {
      continue;
    } else if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // An output left non-blocking is full for now, not failed: wait until it takes more.
      pollfd writable = {output.fd, POLLOUT, 0};
      poll(&writable, 1, -1);
    } else {
      output.lost = true;
      std::fprintf(stderr, "roster: cannot write to standard output: %s\n",
                   wrote < 0 ? std::strerror(errno) : "nothing was written");
    }
  }
  output.len = 0;
}

// Every piece of the dialogue is far smaller than the buffer.
void write_bytes(const char *bytes, std::size_t count) {
  if (output_capacity - output.len < count) {
    flush_output();
  }
  std::memcpy(output.bytes + output.len, bytes, count);
  output.len += count;
}

template <std::size_t size>
void write_text(const char (&text)[size]) {
  write_bytes(text, size - 1);
}

void open_console(int input_fd, int output_fd) {
  input.fd = input_fd;
  input.pos = 0;
  input.len = 0;
  input.drained = false;
  input.ended = false;
  output.fd = output_fd;
  output.len = 0;
  output.lost = false;
  // A reader that went away shows up as a failed write (status 1), not as death by signal.
  std::signal(SIGPIPE, SIG_IGN);
  // Should a check in the list library ever fail, its message must follow the dialogue so far.
  list_set_assertion_flush(flush_output);
}

int close_console() {
  flush_output();
  return output.lost ? 1 : 0;
}

// Whether input can be read at once; with a timeout of -1, waits until it can.
bool input_waiting(int timeout_ms = 0) {
  pollfd readable = {input.fd, POLLIN, 0};
  return poll(&readable, 1, timeout_ms) == 1 && (readable.revents & POLLIN) != 0;
}

// Refills the input buffer; false when no more input will come. Once output is lost nobody can
// answer, so reading stops too.
bool refill() {
  if (input.drained) {
    return false;
  }
  if (!input_waiting()) {
    flush_output();
  }
  while (!output.lost) {
    ssize_t got = read(input.fd, input.bytes, input_capacity);
    if (got > 0) {
      input.pos = 0;
      input.len = static_cast<std::size_t>(got);
      return true;
    }
    if (got < 0 && errno == EINTR) {
      continue;
    }
    // An input left non-blocking by whoever started the program has not ended; it is waited on.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      input_waiting(-1);
      continue;
    }
    break;
  }
  input.drained = true;
  return false;
}

constexpr int no_byte = -1;

int peek_byte() {
  if (input.pos == input.len && !refill()) {
    return no_byte;
  }
  return input.bytes[input.pos];
}

// Consumes input while keep (byte) holds, handing each byte to take.
template <typename Keep, typename Take>
void consume_while(Keep keep, Take take) {
  for (;;) {
    const unsigned char *byte = input.bytes + input.pos;
    const unsigned char *end = input.bytes + input.len;
    while (byte != end && keep(*byte)) {
      take(*byte);
      ++byte;
    }
    input.pos = static_cast<std::size_t>(byte - input.bytes);
    if (byte != end || !refill()) {
      return;
    }
  }
}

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

void ignore(unsigned char /*byte*/) {}

// Skips whitespace; false, and the dialogue is over, when the input ends first.
bool reach_token() {
  consume_while(is_blank, ignore);
  input.ended = peek_byte() == no_byte;
  return !input.ended;
}

enum class token { read, malformed, none };

// Reads an optionally signed decimal number. Only the number itself is consumed; a word that
// does not start with one is consumed whole and is malformed. Values saturate far outside the
// 32-bit range, so any number the menu does not know stays one it does not know.
token read_number(std::int64_t *value) {
  if (!reach_token()) {
    return token::none;
  }
  int sign = peek_byte();
  if (sign == '-' || sign == '+') {
    ++input.pos;
  }
  int first = peek_byte();
  if (first == no_byte || !is_digit(static_cast<unsigned char>(first))) {
    consume_while(is_word_byte, ignore);
    return token::malformed;
  }
  constexpr std::int64_t saturation = std::int64_t{1} << 40;
  std::int64_t magnitude = 0;
  consume_while(is_digit, [&magnitude](unsigned char digit) {
    if (magnitude < saturation) {
      magnitude = magnitude * 10 + (digit - '0');
    }
  });
  *value = sign == '-' ? -magnitude : magnitude;
  return token::read;
}

// Reads a word into word, which holds size - 1 bytes and the NUL, and sets length to its length.
// A longer word is consumed whole and is malformed.
template <std::size_t size>
token read_word(char (&word)[size], std::size_t *length) {
  if (!reach_token()) {
    return token::none;
  }
  std::size_t taken = 0;
  consume_while(is_word_byte, [&word, &taken](unsigned char byte) {
    if (taken < size - 1) {
      word[taken] = static_cast<char>(byte);
    }
    ++taken;
  });
  if (taken >= size) {
    return token::malformed;
  }
  word[taken] = '\0';
  *length = taken;
  return token::read;
}

} // namespace

// ---- The roster ----
// The commands live at file scope rather than in the unnamed namespace: the listing command
// shares its name with the list record, which only a declaration in the same scope may hide.

static constexpr std::size_t id_size = 20; // 19 bytes of ID and the NUL

struct student {
  char *id;
  list_elem elem;
};

static student *student_of(list_elem *elem) {
  return reinterpret_cast<student *>(reinterpret_cast<char *>(elem) - offsetof(student, elem));
}

// A scripted run makes and releases students by the million, each a record and an ID buffer of
// fixed size. Both kinds come from one kind of block, carved from large slabs and recycled
// through a free list: a fraction of the general allocator's cost, and a record lies next to
// its ID. Every slab goes back to the heap when the roster ends.
union block {
  block *next_free;
  char id[id_size];
  student record;
};

static constexpr std::size_t blocks_per_slab = 4096;

struct slab {
  slab *older;
  block blocks[blocks_per_slab];
};

static struct {
  slab *newest;
  std::size_t carved; // blocks of the newest slab handed out so far
  block *free;
} blocks;

static block *obtain_block() {
  if (blocks.free != nullptr) {
    block *reused = blocks.free;
    blocks.free = reused->next_free;
    return reused;
  }
  if (blocks.newest == nullptr || blocks.carved == blocks_per_slab) {
    slab *fresh = new (std::nothrow) slab;
    if (fresh == nullptr) {
      return nullptr;
    }
    fresh->older = blocks.newest;
    blocks.newest = fresh;
    blocks.carved = 0;
  }
  return &blocks.newest->blocks[blocks.carved++];
}

// Takes a record or an ID buffer back: either is the first member of its block.
template <typename Part>
static void release_block(Part *part) {
  block *released = reinterpret_cast<block *>(part);
  released->next_free = blocks.free;
  blocks.free = released;
}

static void release_slabs() {
  while (blocks.newest != nullptr) {
    delete std::exchange(blocks.newest, blocks.newest->older);
  }
  blocks.carved = 0;
  blocks.free = nullptr;
}

static void release(student *record) {
  release_block(record->id);
  release_block(record);
}

static void write_line(const char *text) {
  write_bytes(text, std::strlen(text));
  write_text("\n");
}

// Asks for an ID with prompt and echoes it; false when there is none to act on.
template <std::size_t size>
static bool ask_id(const char (&prompt)[size], char (&id)[id_size]) {
  write_text(prompt);
  std::size_t length = 0;
  switch (read_word(id, &length)) {
  case token::none:
    return false;
  case token::malformed:
    write_text("ID too long: at most 19 characters\n");
    return false;
  case token::read:
    break;
  }
  write_text("You entered: ");
  write_bytes(id, length);
  write_text("\n");
  return true;
}

static void insert(struct list *roster) {
  char word[id_size];
  if (!ask_id("Insert student ID you want to insert: ", word)) {
    return;
  }
  block *id = obtain_block();
  block *record = id == nullptr ? nullptr : obtain_block();
  if (record == nullptr) {
    if (id != nullptr) {
      release_block(id);
    }
    write_text("Out of memory: student not inserted\n");
    return;
  }
  std::memcpy(id->id, word, id_size);
  record->record = student{id->id, {}};
  list_push_back(roster, &record->record.elem);
}

// "delete" is taken by the language.
static void delete_(struct list *roster) {
  char word[id_size];
  if (!ask_id("Insert student ID you want to delete: ", word)) {
    return;
  }
  for (list_elem *e = list_begin(roster); e != list_end(roster); e = list_next(e)) {
    student *record = student_of(e);
    if (std::strcmp(record->id, word) == 0) {
      list_remove(e);
      release(record);
      return;
    }
  }
}

static void list(struct list *roster) {
  for (list_elem *e = list_begin(roster); e != list_end(roster); e = list_next(e)) {
    write_line(student_of(e)->id);
  }
}

static void quit(struct list *roster) {
  while (!list_empty(roster)) {
    release(student_of(list_pop_front(roster)));
  }
}

// Asks whether to leave until it gets a number; true unless the answer is 0.
static bool wants_to_quit() {
  for (;;) {
    write_text("Quit? (1/0):\n");
    std::int64_t answer = 0;
    switch (read_number(&answer)) {
    case token::none:
      return true;
    case token::malformed:
      write_text("Please enter a number.\n");
      continue;
    case token::read:
      return answer != 0;
    }
  }
}

int run_roster(int input_fd, int output_fd) {
  struct list roster;
  list_init(&roster);
  open_console(input_fd, output_fd);

  for (bool leaving = false; !leaving && !input.ended;) {
    write_text("Menu:\n"
               "1 - Insert student\n"
               "2 - Delete student\n"
               "3 - List students\n"
               "4 - Exit\n");
    std::int64_t choice = 0;
    switch (read_number(&choice)) {
    case token::none:
      continue;
    case token::malformed:
      write_text("Please enter a number.\n");
      continue;
    case token::read:
      break;
    }
    switch (choice) {
    case 1:
      insert(&roster);
      break;
    case 2:
      delete_(&roster);
      break;
    case 3:
      list(&roster);
      break;
    case 4:
      leaving = true;
      break;
    default:
      leaving = wants_to_quit();
      break;
    }
  }
  if (input.ended) {
    write_text("\n");
  }

  quit(&roster);
  release_slabs();
  return close_console();
}
