/*
 * Exercises ParallelFor and UsefulThreads with tasks that record their own index. Where several
 * threads may run, the records are atomic counters, one per task. The one-thread tests use plain
 * vectors, which also capture the order of the calls.
 */
#include "platform/ParallelFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zerin::pal {
namespace {

TEST(ParallelForTest, EveryTaskRunsExactlyOnceWhateverTheThreads) {
  // Zero threads must still run every task, and 64 threads exceed the task counts 1 and 5.
  for (std::size_t threads : {0u, 1u, 3u, 64u}) {
    for (std::size_t count : {0u, 1u, 5u, 1000u}) {
      std::vector<std::atomic<int>> runs(count);
      ParallelFor(count, threads, [&](std::size_t i) { runs[i].fetch_add(1); });
      for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << threads << " threads, task " << i;
    }
  }
}

TEST(ParallelForTest, OneThreadRunsTheTasksInOrderOnTheCaller) {
  // Needs no lock only because a thread count of 1 keeps all tasks on the caller.
  std::vector<std::size_t> order;
  const std::thread::id caller = std::this_thread::get_id();
  bool elsewhere = false;
  ParallelFor(4, 1, [&](std::size_t i) {
    order.push_back(i);
    elsewhere = elsewhere || std::this_thread::get_id() != caller;
  });
  EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3}));
  EXPECT_FALSE(elsewhere);
}

TEST(ParallelForTest, AThrowingTaskStopsTheRestAndItsExceptionReachesTheCaller) {
  // On one thread the tasks after the failing one are never started.
  std::vector<std::size_t> ran;
  EXPECT_THROW(ParallelFor(10, 1,
                           [&](std::size_t i) {
                             // Recorded before the throw, so index 3 itself appears in the result.
                             ran.push_back(i);
                             if (i == 3) throw std::runtime_error("task 3");
                           }),
               std::runtime_error);
  EXPECT_EQ(ran, (std::vector<std::size_t>{0, 1, 2, 3}));
  // On several, every thread finishes its task and the exception still comes back, once.
  std::vector<std::atomic<int>> runs(1000);
  EXPECT_THROW(ParallelFor(runs.size(), 4,
                           [&](std::size_t i) {
                             runs[i].fetch_add(1);
                             // Ten tasks can throw: 7, 107 and so on up to 907.
                             if (i % 100 == 7) throw std::runtime_error("task");
                           }),
               std::runtime_error);
  // A count of 0 is allowed, since tasks not yet started when one throws may be skipped.
  for (const auto& count : runs) EXPECT_LE(count.load(), 1);
}

TEST(ParallelForTest, UsefulThreadsStaysWithinOneAndTheCap) {
  EXPECT_EQ(UsefulThreads(1), 1u);
  EXPECT_EQ(UsefulThreads(0), 1u);
  EXPECT_GE(UsefulThreads(8), 1u);
  EXPECT_LE(UsefulThreads(8), 8u);
}

}  // namespace
}  // namespace zerin::pal
