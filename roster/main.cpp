// The roster program: its dialogue on standard input and output. Arguments are ignored.
#include "roster.hpp"

#include <unistd.h>

int main() {
  return run_roster(STDIN_FILENO, STDOUT_FILENO);
}
