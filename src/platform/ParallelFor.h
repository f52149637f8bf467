// Runs independent tasks on a few threads of their own: the caller's thread
// takes part, and the helpers are joined before ParallelFor returns, so that
// nothing outlives the call. Used for the one-time decoding of the built-in
// dictionaries, whose streams are independent and whose inflation is most of
// the first word call's time.
//
// Where no thread can be started (a sandbox without threads, a process at
// its limit), the caller's thread does every task: a parallel run is only
// ever faster, never required.
#ifndef ZERIN_PLATFORM_PARALLELFOR_H_
#define ZERIN_PLATFORM_PARALLELFOR_H_

#include <cstddef>
#include <functional>

namespace zerin::pal {

// Calls task(i) exactly once for every i in [0, count), tasks taken in
// ascending order of i by whichever thread is free, on at most `maxThreads`
// threads in all (the caller's included; 0 counts as 1). A task that throws
// stops the handing out of further tasks; the first exception is rethrown
// once every thread has finished the task it had.
void ParallelFor(std::size_t count, std::size_t maxThreads, const std::function<void(std::size_t)>& task);

// The threads worth using for CPU-bound work: the processor's hardware
// threads, at least 1, at most `cap`.
std::size_t UsefulThreads(std::size_t cap);

}  // namespace zerin::pal

#endif  // ZERIN_PLATFORM_PARALLELFOR_H_
