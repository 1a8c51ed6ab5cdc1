// Files that live in memory, for running the dialogue in-process on given input.
#ifndef TESTS_SUPPORT_MEMORY_FILE_HPP
#define TESTS_SUPPORT_MEMORY_FILE_HPP

#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

// A file in memory holding bytes, its offset at the start; closed when it goes.
class memory_file {
public:
  explicit memory_file(const std::string &bytes = {}) : fd_(memfd_create("test-file", 0)) {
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

  int fd() const {
    return fd_;
  }

  // Everything the file holds, whatever its offset.
  std::string contents() const {
    std::string bytes;
    char chunk[65536];
    ssize_t got = 0;
    for (off_t at = 0; (got = pread(fd_, chunk, sizeof chunk, at)) > 0; at += got) {
      bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
  }

private:
  int fd_;
};

#endif
