/*
 * Hands out task indices from one shared atomic counter to the caller and its helper threads,
 * which all run the same loop until the indices run out or a task throws. Joining the helpers
 * makes their results, and any stored exception, visible to the caller.
 */
#include "platform/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace zerin::pal {

void ParallelFor(std::size_t count, std::size_t maxThreads, const std::function<void(std::size_t)>& task) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr first;
  std::mutex firstLock;
  auto work = [&] {
    for (;;) {
      if (failed.load(std::memory_order_relaxed)) return;
      const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
      if (i >= count) return;
      try {
        task(i);
      } catch (...) {
        std::lock_guard<std::mutex> guard(firstLock);
        if (!first) first = std::current_exception();
        failed.store(true, std::memory_order_relaxed);
      }
    }
  };

  // The caller is one of the threads: 3 tasks with maxThreads 8 give 2 helpers, and no tasks give
  // none.
  const std::size_t helpers = std::min(std::max<std::size_t>(maxThreads, 1), count) - (count > 0 ? 1 : 0);
  std::vector<std::thread> threads;
  try {
    threads.reserve(helpers);
    for (std::size_t t = 0; t < helpers; ++t) threads.emplace_back(work);
  } catch (const std::system_error&) {
    // Fewer threads than asked for: the ones started and the caller share the work.
  } catch (const std::bad_alloc&) {
  }
  work();
  for (std::thread& thread : threads) thread.join();
  if (first) std::rethrow_exception(first);
}

std::size_t UsefulThreads(std::size_t cap) {
  const std::size_t hardware = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0, which the lower bound lifts to 1; a cap of 0 is raised too,
  // since std::clamp needs ordered bounds.
  return std::clamp<std::size_t>(hardware, 1, std::max<std::size_t>(cap, 1));
}

}  // namespace zerin::pal
