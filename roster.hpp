// The student roster's dialogue, apart from the process that runs it.
#ifndef ROSTER_HPP
#define ROSTER_HPP

// Runs the menu dialogue reading input_fd and writing output_fd until the user leaves or the
// input ends, and releases every student before it returns. Returns the exit status: 0, or 1
// when output could not be written. One dialogue at a time.
int run_roster(int input_fd, int output_fd);

#endif
