/*
 * Forks children, feeds them input and collects their standard output. run_in_child calls a
 * function in the fork, while run_program has start_program execute a command between two pipes
 * and then moves bytes both ways in one poll loop. Both normally read up to end of file and only
 * then collect the status through wait_for, so the output is complete once no process holds a
 * write end any more.
 */
#include "process.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A program that does not end within this bound has hung (valgrind included).
constexpr int time_bound_ms = 300 * 1000;

// With no options given to waitpid, a child that did not exit was ended by a signal. Exit code 3
// gives 3; SIGKILL (9) gives 137.
int status_of(int wait_status) {
  if (WIFEXITED(wait_status)) {
    return WEXITSTATUS(wait_status);
  }
  return 128 + WTERMSIG(wait_status);
}

void fail(const char *what) {
  std::perror(what);
  std::abort();
}

// In a child just forked from parent: the child ends when the parent does, so that a test ended
// from outside (ctest's timeout) takes its programs with it rather than leave them running.
void end_with(pid_t parent) {
  // The death signal covers only a parent that dies later; the getppid check catches one that died
  // between fork and prctl.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) {
    _exit(127);
  }
}

} // namespace

finished run_in_child(const std::function<void()> &body) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) {
    fail("pipe");
  }
  // Text still buffered here would be copied by fork and flushed by the child into the captured
  // output.
  std::fflush(stdout);
  pid_t parent = getpid();
  pid_t child = fork();
  if (child < 0) {
    fail("fork");
  }
  if (child == 0) {
    end_with(parent);
    close(pipe_ends[0]);
    dup2(pipe_ends[1], STDOUT_FILENO);
    close(pipe_ends[1]);
    alarm(time_bound_ms / 1000); // a body that hangs ends with 128 + SIGALRM
    body();
    // _exit does not flush stdio, so what body printed must be pushed into the pipe first.
    std::fflush(stdout);
    _exit(0);
  }
  // While the parent keeps its copy of the write end, read cannot return 0 and the loop below
  // would not end.
  close(pipe_ends[1]);
  finished result{0, {}};
  char chunk[4096];
  ssize_t got;
  while ((got = read(pipe_ends[0], chunk, sizeof chunk)) != 0) {
    if (got > 0) {
      result.output.append(chunk, static_cast<std::size_t>(got));
    } else if (errno != EINTR) {
      fail("read");
    }
  }
  close(pipe_ends[0]);
  result.status = wait_for(child);
  return result;
}

std::vector<std::string> wrapper_words() {
  std::vector<std::string> words;
  // The emulator comes first, so it is what gets executed and the other words become its
  // arguments. Splitting is on whitespace alone; quotes do not group.
  const char *const wrappers[] = {TARGET_EMULATOR, std::getenv("ROSTER_WRAPPER")};
  for (const char *wrapper : wrappers) {
    std::istringstream split(wrapper != nullptr ? wrapper : "");
    for (std::string word; split >> word;) {
      words.push_back(word);
    }
  }
  return words;
}

int start_program(const std::vector<std::string> &command, int input, int output,
                  const std::vector<int> &unused, const std::function<void()> &setup) {
  // A program that ends before reading all its input must not take the test down with it.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> words = wrapper_words();
  words.insert(words.end(), command.begin(), command.end());
  std::vector<char *> argv;
  argv.reserve(words.size() + 1);
  // argv points into the strings of words, which must stay unchanged until execvp.
  for (std::string &word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);

  pid_t parent = getpid();
  pid_t child = fork();
  if (child < 0) {
    fail("fork");
  }
  if (child == 0) {
    end_with(parent);
    // An ignored signal stays ignored across exec, so the program gets the default back.
    std::signal(SIGPIPE, SIG_DFL);
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    // A program holding the write end of its own input would never see end of file there.
    for (int end : unused) {
      close(end);
    }
    // A descriptor serving as both input and output is closed once, below.
    if (input != STDIN_FILENO && input != output) {
      close(input);
    }
    if (output != STDOUT_FILENO) {
      close(output);
    }
    if (setup) {
      setup();
    }
    execvp(argv[0], argv.data());
    std::perror(argv[0]);
    _exit(127);
  }
  return child;
}

int wait_for(int child) {
  int wait_status = 0;
  while (waitpid(child, &wait_status, 0) != child) {
    if (errno != EINTR) {
      fail("waitpid");
    }
  }
  return status_of(wait_status);
}

bool send_to(int fd, const std::string &bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t wrote = write(fd, bytes.data() + sent, bytes.size() - sent);
    if (wrote > 0) {
      sent += static_cast<std::size_t>(wrote);
    } else if (wrote < 0 && errno == EPIPE) {
      return false;
    } else if (wrote < 0 && errno == EAGAIN) {
      pollfd writable = {fd, POLLOUT, 0};
      // The bound applies to each wait, not to the whole transfer; an interrupted poll returns -1
      // and the write is tried again.
      if (poll(&writable, 1, time_bound_ms) == 0) {
        std::fputs("the program took no input within the time bound\n", stderr);
        std::abort();
      }
    } else if (wrote < 0 && errno != EINTR) {
      fail("write");
    }
  }
  return true;
}

finished run_program(const std::vector<std::string> &command, const std::string &input,
                     const std::function<void()> &setup) {
  int to_child[2];
  int from_child[2];
  if (pipe(to_child) != 0 || pipe(from_child) != 0) {
    fail("pipe");
  }
  pid_t child =
      start_program(command, to_child[0], from_child[1], {to_child[1], from_child[0]}, setup);
  close(to_child[0]);
  close(from_child[1]);
  // A blocking write could wait for a program that is itself waiting for its output to be read.
  fcntl(to_child[1], F_SETFL, O_NONBLOCK);

  finished result{0, {}};
  std::size_t sent = 0;
  int writer = to_child[1];
  if (input.empty()) {
    close(writer);
    writer = -1;
  }
  int waited_ms = 0;
  for (;;) {
    pollfd ends[2] = {{from_child[0], POLLIN, 0}, {writer, POLLOUT, 0}};
    int ready = poll(ends, writer < 0 ? 1 : 2, 100);
    if (ready < 0 && errno != EINTR) {
      fail("poll");
    }
    // Only idle rounds count, and the sum is not reset by activity: 3000 rounds of 100 ms reach
    // the bound. The killed program then reports 137.
    if (ready == 0 && (waited_ms += 100) >= time_bound_ms) {
      kill(child, SIGKILL);
      break;
    }
    if (writer >= 0 && (ends[1].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      ssize_t wrote = write(writer, input.data() + sent, input.size() - sent);
      if (wrote > 0) {
        sent += static_cast<std::size_t>(wrote);
      }
      // Closing after the last byte gives the program its end of file; a lasting error such as
      // EPIPE ends the sending, but output is still collected.
      if ((wrote < 0 && errno != EAGAIN && errno != EINTR) || sent == input.size()) {
        close(writer);
        writer = -1;
      }
    }
    if ((ends[0].revents & (POLLIN | POLLHUP)) != 0) {
      char chunk[65536];
      ssize_t got = read(from_child[0], chunk, sizeof chunk);
      if (got == 0) {
        break;
      }
      if (got > 0) {
        result.output.append(chunk, static_cast<std::size_t>(got));
      }
    }
  }
  if (writer >= 0) {
    close(writer);
  }
  close(from_child[0]);
  result.status = wait_for(child);
  return result;
}
