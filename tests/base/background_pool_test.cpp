// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/background_pool.h"

#include <gtest/gtest.h>

#include <QSemaphore>
#include <QThread>
#include <algorithm>
#include <atomic>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace vokt::test {
namespace {

// Work runs below the program's priority (on Linux, a thread's own nice value), and whoever
// waits for its result gets it, even while every thread of the pool is busy.
TEST(BackgroundPool, WorkRunsBelowTheProgramAndIsWaitedFor) {
  BackgroundPool pool;
#ifdef __linux__
  const int own = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  auto nice = pool.run([] { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); });
  if (own < 19) {
    EXPECT_GT(nice.result(), own);
  }
#endif
  // With every thread of the pool held, waiting for new work runs it on the waiting thread,
  // which keeps its own priority.
  QSemaphore release;
  QList<QFuture<void>> held;
  for (int i = 0; i < QThread::idealThreadCount(); ++i)
    held.append(pool.run([&release] { release.acquire(); }));
  auto taken = pool.run([] { return QThread::currentThread(); });
  EXPECT_EQ(taken.result(), QThread::currentThread());
#ifdef __linux__
  EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), own);
#endif
  release.release(int(held.size()));
  for (auto& future : held) future.waitForFinished();
}

#ifdef __linux__
// Started below the usual priority (nice 15), the program's work still runs below itself.
TEST(BackgroundPool, StartedNiceTheWorkStaysBelowTheProgram) {
  const auto self = static_cast<id_t>(gettid());
  ASSERT_EQ(setpriority(PRIO_PROCESS, self, 15), 0);
  BackgroundPool pool;
  auto nice = pool.run([] { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); });
  EXPECT_EQ(nice.result(), 19);
}
#endif

// However much work is queued, a few threads run it: the rest waits for one of them.
TEST(BackgroundPool, RunsAFewThreadsAtMost) {
  BackgroundPool pool;
  const int most = std::clamp(QThread::idealThreadCount() - 1, 1, BackgroundPool::kMostThreads);
  std::atomic<int> running{0};
  std::atomic<int> seen{0};
  QSemaphore started;
  QSemaphore release;
  QSemaphore done;
  for (int i = 0; i < 16; ++i)
    (void)pool.run([&] {
      const int now = ++running;
      for (int before = seen; now > before && !seen.compare_exchange_weak(before, now);) {
      }
      started.release();
      release.acquire();
      --running;
      done.release();
    });
  const bool allStarted = started.tryAcquire(most, 10'000);
  const int runningThen = running;
  release.release(16);
  EXPECT_TRUE(allStarted);
  EXPECT_EQ(runningThen, most);
  // Waited for by its end, not by its futures: a waiting thread would run queued work itself.
  ASSERT_TRUE(done.tryAcquire(16, 10'000));
  EXPECT_EQ(seen, most);
}

}  // namespace
}  // namespace vokt::test
