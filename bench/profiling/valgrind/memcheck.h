// Found ahead of valgrind's own header by a profiling build (CMAKE_CXX_FLAGS holding
// -I.../bench/profiling): the roster's block pool then never knows it runs under valgrind, so
// callgrind counts the instructions of a release build rather than those of the pool's checked,
// announced path.
#ifndef SENTLIST_BENCH_PROFILING_MEMCHECK_H
#define SENTLIST_BENCH_PROFILING_MEMCHECK_H

#define RUNNING_ON_VALGRIND 0
#define VALGRIND_MALLOCLIKE_BLOCK(address, size, redzone, zeroed) ((void)0)
#define VALGRIND_FREELIKE_BLOCK(address, redzone) ((void)0)
#define VALGRIND_MAKE_MEM_NOACCESS(address, size) ((void)0)
#define VALGRIND_MAKE_MEM_DEFINED(address, size) ((void)0)
#define VALGRIND_MAKE_MEM_UNDEFINED(address, size) ((void)0)

#endif
