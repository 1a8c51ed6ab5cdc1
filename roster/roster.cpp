// The student roster: a menu dialogue that keeps student IDs in memory.
#include "roster.hpp"

#include "console.hpp"
#include "list/sentlist.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ROSTER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROSTER_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(ROSTER_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#define ROSTER_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define ROSTER_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define ROSTER_POISON(address, size) static_cast<void>(0)
#define ROSTER_UNPOISON(address, size) static_cast<void>(0)
#endif

// valgrind's client requests are made only when running under it; without its headers the pool
// is simply not announced to it.
#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#else
#define RUNNING_ON_VALGRIND 0
#define VALGRIND_MALLOCLIKE_BLOCK(address, size, redzone, zeroed) static_cast<void>(0)
#define VALGRIND_FREELIKE_BLOCK(address, redzone) static_cast<void>(0)
#define VALGRIND_MAKE_MEM_NOACCESS(address, size) static_cast<void>(0)
#define VALGRIND_MAKE_MEM_DEFINED(address, size) static_cast<void>(0)
#define VALGRIND_MAKE_MEM_UNDEFINED(address, size) static_cast<void>(0)
#endif

#if !defined(NDEBUG) || defined(ROSTER_ADDRESS_SANITIZER)
#define ROSTER_CHECK_POOL 1
#endif

namespace {

constexpr std::size_t id_size = 20; // 19 bytes of ID and the NUL

struct student {
  char *id;
  list_elem elem;
};

// A scripted run makes and releases students by the million, each a record and an ID buffer of
// fixed size. Both come from one kind of block, carved from large slabs and recycled through a
// free list: a fraction of the general allocator's cost, and a record lies next to its ID.
// To AddressSanitizer and valgrind each block is an allocation of its own: a block that is
// free or not yet handed out is poisoned, and valgrind sees every block handed out and
// returned, so a use after release or a leaked student is reported as with the heap.
union block {
  block *next_free;
  char id[id_size];
  student record;
};

class block_pool {
public:
  block_pool() : announced_(RUNNING_ON_VALGRIND != 0) {}
  block_pool(const block_pool &) = delete;
  block_pool &operator=(const block_pool &) = delete;

  // Every slab goes back to the heap. A block still handed out is a leaked student: in a
  // checked build that ends the process here; otherwise valgrind, told of every block, finds it.
  ~block_pool() {
#if defined(ROSTER_CHECK_POOL)
    if (handed_out_ != 0) {
      std::fprintf(stderr, "roster: %zu memory blocks were never released\n", handed_out_);
      std::abort();
    }
#endif
    while (newest_ != nullptr) {
      slab *older = newest_->older;
      std::free(newest_);
      newest_ = older;
    }
  }

  // A block, or null when memory is exhausted.
  block *obtain() {
    block *given = free_;
    if (given != nullptr) {
      ROSTER_UNPOISON(given, sizeof(block));
      if (announced_) {
        VALGRIND_MAKE_MEM_DEFINED(&given->next_free, sizeof(void *));
      }
      free_ = given->next_free;
    } else {
      if (newest_ == nullptr || carved_ == newest_->capacity) {
        if (!add_slab()) {
          return nullptr;
        }
      }
      given = &newest_->blocks()[carved_++];
      ROSTER_UNPOISON(given, sizeof(block));
    }
    if (announced_) {
      VALGRIND_MALLOCLIKE_BLOCK(given, sizeof(block), 0, 0);
    }
    ++handed_out_;
    return given;
  }

  // Takes back a record or an ID buffer: either is the first member of its block.
  void release(void *part) {
    block *returned = static_cast<block *>(part);
    if (announced_) {
      VALGRIND_FREELIKE_BLOCK(returned, 0);
      VALGRIND_MAKE_MEM_UNDEFINED(&returned->next_free, sizeof(void *));
    }
    returned->next_free = free_;
    if (announced_) {
      VALGRIND_MAKE_MEM_NOACCESS(returned, sizeof(block));
    }
    ROSTER_POISON(returned, sizeof(block));
    free_ = returned;
    --handed_out_;
  }

  std::size_t handed_out() const {
    return handed_out_;
  }

private:
  // Slabs grow from the first size to the largest, doubling: a small roster stays small, and a
  // large one takes its memory in a few large pieces rather than in hundreds of small ones.
  static constexpr std::size_t first_slab_blocks = 4096;
  static constexpr std::size_t largest_slab_blocks = 65536;

  // A slab's header; its blocks follow it in the same allocation.
  struct slab {
    slab *older;
    std::size_t capacity;
    block *blocks() {
      return reinterpret_cast<block *>(this + 1);
    }
  };
  static_assert(sizeof(slab) % alignof(block) == 0, "the blocks follow the header aligned");

  // A new, larger slab, or a smaller one when that is all the memory left; false when not even
  // the first size can be had. From malloc, which says so when memory is exhausted: operator
  // new would throw, and with no memory left even the exception cannot be made.
  bool add_slab() {
    std::size_t capacity = newest_ == nullptr
                               ? first_slab_blocks
                               : std::min(newest_->capacity * 2, largest_slab_blocks);
    void *memory = std::malloc(sizeof(slab) + capacity * sizeof(block));
    while (memory == nullptr && capacity > first_slab_blocks) {
      capacity /= 2;
      memory = std::malloc(sizeof(slab) + capacity * sizeof(block));
    }
    if (memory == nullptr) {
      return false;
    }
    slab *fresh = new (memory) slab{newest_, capacity};
    ROSTER_POISON(fresh->blocks(), fresh->capacity * sizeof(block));
    if (announced_) {
      VALGRIND_MAKE_MEM_NOACCESS(fresh->blocks(), fresh->capacity * sizeof(block));
    }
    newest_ = fresh;
    carved_ = 0;
    return true;
  }

  bool announced_; // running under valgrind: every block is announced to it
  slab *newest_ = nullptr;
  std::size_t carved_ = 0; // blocks of the newest slab handed out so far
  block *free_ = nullptr;
  std::size_t handed_out_ = 0;
};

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

// Where a step of the dialogue leaves it: at the menu again, or at one of its ends.
enum class next { menu, leave, end_of_input, failure };

next ended_by(console::token reading) {
  return reading == console::token::end ? next::end_of_input : next::failure;
}

void write_echo(console &io, const char *id, std::size_t length) {
  io.write_text("You entered: ");
  io.write_user_text(id, length);
  io.write_text("\n");
}

// Asks for an ID with prompt and echoes it. next::menu with usable set when there is an ID to
// act on.
template <std::size_t size>
next ask_id(console &io, const char (&prompt)[size], char (&id)[id_size], bool *usable) {
  io.write_text(prompt);
  std::size_t length = 0;
  *usable = false;
  switch (console::token found = io.read_word(id, id_size, &length)) {
  case console::token::end:
  case console::token::failed:
    return ended_by(found);
  case console::token::malformed:
    io.write_text("ID too long: at most 19 bytes\n");
    return next::menu;
  case console::token::read:
    break;
  }
  write_echo(io, id, length);
  *usable = true;
  return next::menu;
}

// ---- The four commands ----

next insert(console &io, student_roster &roster) {
  char word[id_size];
  bool usable = false;
  next after = ask_id(io, "Insert student ID you want to insert: ", word, &usable);
  if (!usable) {
    return after;
  }
  block *id = roster.memory.obtain();
  block *record = id == nullptr ? nullptr : roster.memory.obtain();
  if (record == nullptr) {
    if (id != nullptr) {
      roster.memory.release(id);
    }
    io.write_text("Out of memory: student not inserted\n");
    return next::menu;
  }
  std::memcpy(id->id, word, id_size);
  record->record = student{id->id, {}};
  roster.students.push_back(record->record);
  return next::menu;
}

// "delete" is taken by the language.
next delete_(console &io, student_roster &roster) {
  char word[id_size];
  bool usable = false;
  next after = ask_id(io, "Insert student ID you want to delete: ", word, &usable);
  if (!usable) {
    return after;
  }
  for (auto at = roster.students.begin(); at != roster.students.end(); ++at) {
    if (std::strcmp(at->id, word) == 0) {
      student &leaving = *at;
      roster.students.erase(at);
      roster.release(&leaving);
      break;
    }
  }
  return next::menu;
}

// The listing command shares its name with the list record, which it hides in this scope.
next list(console &io, student_roster &roster) {
  for (const student &listed : roster.students) {
    io.write_user_text(listed.id, std::strlen(listed.id));
    io.write_text("\n");
  }
  return next::menu;
}

void quit(student_roster &roster) {
  while (!roster.students.empty()) {
    roster.release(&roster.students.pop_front());
  }
}

// ---- The menu ----

// Asks whether to leave until it gets a number: next::menu on an answer of 0.
next ask_to_quit(console &io) {
  for (;;) {
    io.write_text("Quit? (1/0):\n");
    std::int64_t answer = 0;
    switch (console::token found = io.read_number(&answer)) {
    case console::token::end:
    case console::token::failed:
      return ended_by(found);
    case console::token::malformed:
      io.write_text("Please enter a number.\n");
      continue;
    case console::token::read:
      return answer == 0 ? next::menu : next::leave;
    }
  }
}

next menu_step(console &io, student_roster &roster) {
  io.write_text("Menu:\n"
                "1 - Insert student\n"
                "2 - Delete student\n"
                "3 - List students\n"
                "4 - Exit\n");
  std::int64_t choice = 0;
  switch (console::token found = io.read_number(&choice)) {
  case console::token::end:
  case console::token::failed:
    return ended_by(found);
  case console::token::malformed:
    io.write_text("Please enter a number.\n");
    return next::menu;
  case console::token::read:
    break;
  }
  switch (choice) {
  case 1:
    return insert(io, roster);
  case 2:
    return delete_(io, roster);
  case 3:
    return list(io, roster);
  case 4:
    return next::leave;
  default:
    return ask_to_quit(io);
  }
}

int converse(console &io, std::size_t *unreleased) {
  student_roster roster;
  next after = next::menu;
  while (after == next::menu) {
    after = menu_step(io, roster);
  }
  // A script that simply stops still leaves the terminal on a fresh line.
  if (after == next::end_of_input) {
    io.write_text("\n");
  }
  quit(roster);
  if (unreleased != nullptr) {
    *unreleased = roster.memory.handed_out();
  }
  return io.finish();
}

} // namespace

int run_roster(int input_fd, int output_fd, std::size_t *unreleased) {
  // The console's buffers are large. On the stack, an address-space limit that leaves no room
  // for them would crash the program; from the heap, it is an answer.
  void *room = std::malloc(sizeof(console));
  if (room == nullptr) {
    std::fputs("roster: not enough memory to start\n", stderr);
    return 1;
  }
  console *io = new (room) console(input_fd, output_fd);
  int status = converse(*io, unreleased);
  io->~console();
  std::free(room);
  return status;
}
