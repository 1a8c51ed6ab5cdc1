// A signal that interrupts whatever system call a thread is blocked in, as a handler installed
// without SA_RESTART does: the call fails with EINTR, and the code under test must try again.
#ifndef TESTS_SUPPORT_INTERRUPTING_SIGNAL_HPP
#define TESTS_SUPPORT_INTERRUPTING_SIGNAL_HPP

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <pthread.h>

class interrupting_signal {
public:
  // Installs the handler for SIGUSR1; the handler before it comes back when this goes.
  interrupting_signal() {
    struct sigaction interrupting = {};
    interrupting.sa_handler = [](int) { ++delivered_; };
    sigemptyset(&interrupting.sa_mask);
    interrupting.sa_flags = 0; // no SA_RESTART: a blocked call returns EINTR
    sigaction(SIGUSR1, &interrupting, &before_);
  }
  ~interrupting_signal() {
    sigaction(SIGUSR1, &before_, nullptr);
  }
  interrupting_signal(const interrupting_signal &) = delete;
  interrupting_signal &operator=(const interrupting_signal &) = delete;

  // Sends the signal to thread every millisecond for span, so that a call it blocks in during
  // that time is interrupted; returns how many of them its handler ran for.
  int interrupt(pthread_t thread, std::chrono::milliseconds span) {
    const int before = delivered_;
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) {
      pthread_kill(thread, SIGUSR1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return delivered_ - before;
  }

private:
  static inline std::atomic<int> delivered_{0};
  struct sigaction before_ = {};
};

#endif
