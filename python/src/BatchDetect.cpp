// SPDX-License-Identifier: Apache-2.0
#include "BatchDetect.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace zerin::python {

std::vector<zerin::Detection> DetectBatch(const std::vector<Text>& texts, const zerin::DetectOptions& options,
                                          unsigned threads) {
  std::vector<zerin::Detection> results(texts.size());
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(1, texts.size())));
  // Items are handed out in small chunks: short texts cost microseconds, so a
  // counter per item would be contended, and long ones must not sit in one chunk.
  constexpr std::size_t kChunk = 16;
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failure_lock;
  auto work = [&] {
    try {
      for (;;) {
        const std::size_t begin = next.fetch_add(kChunk, std::memory_order_relaxed);
        if (begin >= texts.size()) return;
        const std::size_t end = std::min(texts.size(), begin + kChunk);
        for (std::size_t i = begin; i < end; ++i) results[i] = Detect(texts[i], options);
      }
    } catch (...) {
      std::lock_guard<std::mutex> lock(failure_lock);
      if (!failure) failure = std::current_exception();
      next.store(texts.size());
    }
  };
  if (threads == 1) {
    work();
  } else {
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
  }
  if (failure) std::rethrow_exception(failure);
  return results;
}

}  // namespace zerin::python
