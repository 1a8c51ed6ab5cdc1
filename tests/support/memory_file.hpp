// Files that live in memory, for running the dialogue in-process on given input.
#ifndef TESTS_SUPPORT_MEMORY_FILE_HPP
#define TESTS_SUPPORT_MEMORY_FILE_HPP

#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

// A file in memory holding bytes, its offset at the start; closed when it goes.
class memory_file {
public:
  explicit memory_file(const std::string &bytes = {})
      : fd_(memfd_create("test-file", MFD_ALLOW_SEALING)) {
    if (fd_ < 0) {
      std::abort();
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t wrote = write(fd_, bytes.data() + done, bytes.size() - done);
      if (wrote <= 0) {
        std::abort();
      }
      done += static_cast<std::size_t>(wrote);
    }
    lseek(fd_, 0, SEEK_SET);
  }
  ~memory_file() {
    close(fd_);
  }
  memory_file(const memory_file &) = delete;
  memory_file &operator=(const memory_file &) = delete;

  // An empty file that takes at most cap bytes (a multiple of the page size), written from its
  // start: a write past them fails (EPERM), so that a dialogue that does not end runs into the
  // cap instead of filling memory. Its size is the cap from the start (unwritten, it takes no
  // memory); what was written ends at its offset.
  static memory_file holding_at_most(std::size_t cap) {
    return memory_file(cap);
  }

  int fd() const {
    return fd_;
  }

  // How many bytes were written into a file made by holding_at_most.
  std::size_t written() const {
    return static_cast<std::size_t>(lseek(fd_, 0, SEEK_CUR));
  }

  // Whether a file made by holding_at_most has taken all the bytes it can.
  bool full() const {
    return written() == cap_;
  }

  // Everything the file holds, whatever its offset; for a capped file, what was written.
  std::string contents() const {
    const std::size_t end = cap_ == 0 ? std::string::npos : written();
    std::string bytes;
    char chunk[65536];
    ssize_t got = 0;
    for (off_t at = 0; bytes.size() < end && (got = pread(fd_, chunk, sizeof chunk, at)) > 0;
         at += got) {
      bytes.append(chunk, static_cast<std::size_t>(got));
    }
    if (bytes.size() > end) {
      bytes.resize(end);
    }
    return bytes;
  }

private:
  explicit memory_file(std::size_t cap) : memory_file() {
    cap_ = cap;
    if (ftruncate(fd_, static_cast<off_t>(cap)) != 0 ||
        fcntl(fd_, F_ADD_SEALS, F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL) != 0) {
      std::abort();
    }
  }

  int fd_;
  std::size_t cap_ = 0; // 0: not capped
};

#endif
