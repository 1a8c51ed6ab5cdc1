// The least a program of the roster's shape can do on a well-formed script: the floor against
// which the roster's batch runs are measured (bench/roster_vs_floor.py). It writes the same
// dialogue as the roster for scripts of menu choices and IDs within the roster's ID limit, and
// nothing else: input parsed in place from 1 MiB reads, output gathered into 1 MiB writes, a
// record and a zero-filled ID buffer of the roster's stored size per student carved from the
// roster's slabs, a delete walk that compares whole ID buffers. No checks, no terminal, no
// recovery: a script it does not expect ends it with status 2. The limit and the stored size are
// the roster's own (roster/student_id.hpp), so that the floor bounds the roster as it is built.
#include "roster/student_id.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::size_t io_size = std::size_t{1} << 20;

struct record {
  record *prev;
  record *next;
  char *id;
};

// Blocks of 24 bytes carved from slabs taken exactly as the roster's pool takes them in a release
// build (roster/block_pool.cpp, mirrored here so that the floor stays free of the pool's
// bookkeeping): from malloc, a header ahead of the blocks, 4,096 blocks at first and doubling up
// to 524,288, the whole 2 MiB pages in each advised to be huge pages. The floor then takes the
// page faults the roster takes, and no fewer. Released blocks are never reused, as the scripts
// measured insert nothing after their deletes.
class slabs {
public:
  void *carve() {
    if (carve_at_ == carve_end_) {
      add_slab();
    }
    void *given = carve_at_;
    carve_at_ += block;
    return given;
  }
  ~slabs() {
    while (newest_ != nullptr) {
      slab *older = newest_->older;
      std::free(newest_);
      newest_ = older;
    }
  }

private:
  struct slab {
    slab *older;
    std::size_t capacity;
  };
  static constexpr std::size_t block = 24;
  static_assert(sizeof(record) <= block && id_size <= block,
                "a record and an ID each take one block, as in the roster");
  static constexpr std::size_t first_blocks = 4096;
  static constexpr std::size_t largest_blocks = std::size_t{1} << 19;
  static constexpr std::size_t huge_page = std::size_t{2} << 20;

  void add_slab() {
    const std::size_t capacity =
        newest_ == nullptr ? first_blocks : std::min(newest_->capacity * 2, largest_blocks);
    const std::size_t bytes = sizeof(slab) + capacity * block;
    auto *memory = static_cast<char *>(std::malloc(bytes));
    if (memory == nullptr) {
      std::exit(1);
    }
    const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(memory) % huge_page;
    const std::size_t skipped = misalignment == 0 ? 0 : huge_page - misalignment;
    if (bytes > skipped && (bytes - skipped) / huge_page != 0) {
      madvise(memory + skipped, (bytes - skipped) / huge_page * huge_page, MADV_HUGEPAGE);
    }
    newest_ = new (memory) slab{newest_, capacity};
    carve_at_ = memory + sizeof(slab);
    carve_end_ = carve_at_ + capacity * block;
  }

  slab *newest_ = nullptr;
  char *carve_at_ = nullptr;
  char *carve_end_ = nullptr;
};

class output {
public:
  void put(const char *bytes, std::size_t count) {
    if (used_ + count > io_size) {
      flush();
    }
    std::memcpy(buffer_ + used_, bytes, count);
    used_ += count;
  }
  template <std::size_t size>
  void put(const char (&text)[size]) {
    put(text, size - 1);
  }
  void flush() {
    for (std::size_t done = 0; done < used_;) {
      ssize_t wrote = write(STDOUT_FILENO, buffer_ + done, used_ - done);
      if (wrote <= 0) {
        std::exit(1);
      }
      done += static_cast<std::size_t>(wrote);
    }
    used_ = 0;
  }

private:
  char buffer_[io_size];
  std::size_t used_ = 0;
};

class input {
public:
  // The next token, in place in the buffer; its length 0 at the end of the input.
  const char *token(std::size_t *length) {
    for (;;) {
      while (at_ < end_ && is_blank(*at_)) {
        ++at_;
      }
      const char *start = at_;
      while (at_ < end_ && !is_blank(*at_)) {
        ++at_;
      }
      if (at_ < end_ || (ended_ && start != at_)) {
        *length = static_cast<std::size_t>(at_ - start);
        return start;
      }
      if (ended_) {
        *length = 0;
        return start;
      }
      // The token may go on in the next read: keep what there is of it at the front.
      const std::size_t kept = static_cast<std::size_t>(at_ - start);
      std::memmove(buffer_, start, kept);
      ssize_t got = read(STDIN_FILENO, buffer_ + kept, io_size - kept);
      if (got < 0) {
        std::exit(1);
      }
      ended_ = got == 0;
      at_ = buffer_;
      end_ = buffer_ + kept + got;
    }
  }

private:
  static bool is_blank(char byte) {
    return byte == ' ' || byte == '\n' || byte == '\t' || byte == '\r';
  }
  char buffer_[io_size];
  char *at_ = buffer_;
  char *end_ = buffer_;
  bool ended_ = false;
};

long number(const char *text, std::size_t length) {
  if (length == 0) {
    std::exit(2);
  }
  long value = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] < '0' || text[i] > '9') {
      std::exit(2);
    }
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

input in;
output out;

} // namespace

int main() {
  slabs memory;
  record roster = {&roster, &roster, nullptr};
  for (;;) {
    out.put("Menu:\n1 - Insert student\n2 - Delete student\n3 - List students\n4 - Exit\n");
    std::size_t length = 0;
    const char *token = in.token(&length);
    if (length == 0) {
      out.put("\n");
      break;
    }
    const long choice = number(token, length);
    if (choice == 1 || choice == 2) {
      out.put(choice == 1 ? "Insert student ID you want to insert: "
                          : "Insert student ID you want to delete: ",
              38);
      const char *word = in.token(&length);
      if (length == 0 || length > id_limit) {
        std::exit(2);
      }
      out.put("You entered: ");
      out.put(word, length);
      out.put("\n");
      char id[id_size] = {};
      std::memcpy(id, word, length);
      if (choice == 1) {
        auto *added = static_cast<record *>(memory.carve());
        added->id = static_cast<char *>(std::memcpy(memory.carve(), id, id_size));
        added->prev = roster.prev;
        added->next = &roster;
        roster.prev->next = added;
        roster.prev = added;
      } else {
        for (record *at = roster.next; at != &roster; at = at->next) {
          if (std::memcmp(at->id, id, id_size) == 0) {
            at->prev->next = at->next;
            at->next->prev = at->prev;
            break;
          }
        }
      }
    } else if (choice == 3) {
      for (record *at = roster.next; at != &roster; at = at->next) {
        out.put(at->id, std::strlen(at->id));
        out.put("\n");
      }
    } else if (choice == 4) {
      break;
    } else {
      out.put("Quit? (1/0):\n");
      token = in.token(&length);
      if (number(token, length) != 0) {
        break;
      }
    }
  }
  out.flush();
  return 0;
}
