// The student roster's dialogue, apart from the process that runs it.
#ifndef ROSTER_ROSTER_HPP
#define ROSTER_ROSTER_HPP

#include <cstddef>

// Runs the menu dialogue reading input_fd and writing output_fd until the user leaves or the
// input ends, and releases every student before it returns. Returns the exit status: 0, or 1
// when the input could not be read or the output written. Each run owns all of its state, so
// runs may follow one another in one process. When unreleased is not null it receives the
// number of memory blocks still handed out after the roster emptied itself: 0 unless a
// student leaked.
int run_roster(int input_fd, int output_fd, std::size_t *unreleased = nullptr);

#endif
