// What the benchmarks share: the check of a result, a median, and Boost.Intrusive's list as a peer.
#ifndef BENCH_BENCH_SUPPORT_HPP
#define BENCH_BENCH_SUPPORT_HPP

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#ifdef SENTLIST_BENCH_BOOST
#include <boost/intrusive/list.hpp>
#endif

// Each benchmark checks its result once: a list that lost or kept records, or a wrong sum,
// fails the whole run instead of giving a figure for work that was not done.
inline void expect_result(bool right, const char *what) {
  if (!right) {
    std::fprintf(stderr, "wrong result: %s\n", what);
    std::exit(1);
  }
}

// The median of values (the upper one of an even count).
inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

#ifdef SENTLIST_BENCH_BOOST
namespace boost_peer {

// Boost.Intrusive's member hooks: safe_link, its default, nulls a hook when it is unlinked (and
// asserts, in builds without NDEBUG, that an inserted hook is unlinked); normal_link does
// neither.
using safe_hook = boost::intrusive::list_member_hook<>;
using normal_hook =
    boost::intrusive::list_member_hook<boost::intrusive::link_mode<boost::intrusive::normal_link>>;

// A list that keeps no count, as ours keeps none.
template <typename Record, typename Hook, Hook Record::*Member>
using list = boost::intrusive::list<Record, boost::intrusive::member_hook<Record, Hook, Member>,
                                    boost::intrusive::constant_time_size<false>>;

} // namespace boost_peer
#endif

#endif
