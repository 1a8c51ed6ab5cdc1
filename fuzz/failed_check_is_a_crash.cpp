// Linked into the fuzz targets only: there, a failed check in the list library is a crash that
// libFuzzer reports, keeping the input that caused it. The library itself ends the process with
// _Exit, which libFuzzer never hears of: it would report nothing and keep nothing. The flush
// hook runs just before that end, so the hook installed here aborts.
//
// Code under test may install a flush hook of its own (the roster does, for its console's
// buffer) and would replace this one. So the targets are linked with --wrap on the library's
// setter, by its symbol (see CMakeLists.txt): every call of it comes here, the hook asked for is
// kept and runs first, and the abort follows. Should the setter's symbol ever be another than
// the one named here and there, the reference to the real one below does not resolve and the
// link fails.
#include <cstdio>
#include <cstdlib>

// The library's own setter, and the one that every call of it reaches instead.
void real_set_flush(void (*flush)()) __asm__("__real_list_set_assertion_flush");
void wrapped_set_flush(void (*flush)()) __asm__("__wrap_list_set_assertion_flush");

namespace {

void (*requested_flush)() = nullptr; // the hook the code under test installed, if any

void flush_then_crash() {
  if (void (*flush)() = requested_flush) {
    requested_flush = nullptr;
    flush();
  }
  // The abort comes before the library writes its message; the stack names the check.
  std::fputs("a check in the list library failed; the stack below shows which\n", stderr);
  std::abort();
}

const bool installed = (real_set_flush(flush_then_crash), true);

} // namespace

void wrapped_set_flush(void (*flush)()) {
  requested_flush = flush;
  real_set_flush(flush_then_crash);
}
