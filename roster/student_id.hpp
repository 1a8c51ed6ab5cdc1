// A student's ID as the dialogue reads it: a word of 1 to id_limit bytes.
//
// The limit is defined here and nowhere else: the dialogue's refusal of a longer ID, the size the
// roster stores an ID at, the manual's figure (CMake reads it from the line below), and the tests
// and benchmarks, which take it from the build, all follow from it.
#ifndef ROSTER_STUDENT_ID_HPP
#define ROSTER_STUDENT_ID_HPP

#include <cstddef>

constexpr std::size_t id_limit = 19;

// An ID stored: its bytes, zero-filled to this size, so that it is always NUL-terminated and two
// stored IDs are equal exactly when their whole buffers are.
constexpr std::size_t id_size = id_limit + 1;

#endif
