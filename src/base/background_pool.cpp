// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/background_pool.h"

#include <algorithm>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace vokt {

// The pool's threads are started at a low priority. Linux gives threads of ordinary scheduling
// no priority of their own, so that only marks them; their nice value is what lowers them.
BackgroundPool::BackgroundPool() {
  pool_.setThreadPriority(QThread::LowPriority);
  bound(pool_);
}

void BackgroundPool::bound(QThreadPool& pool) {
  // The loading takes one picture at a time: a few threads keep ahead of it, more would only
  // each hold memory of their own (a thread stack, an allocator arena) for as long as they live.
  pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, kMostThreads));
  // Once the work is done its threads go, not half a minute later.
  pool.setExpiryTimeout(kIdleThreadMs);
}

void BackgroundPool::yieldToTheDisplay() {
#ifdef __linux__
  thread_local bool lowered = false;
  if (lowered || QThread::currentThread()->priority() != QThread::LowPriority) return;
  lowered = true;
  // A thread's own nice value (Linux keeps one per thread), lowered from what it inherited: a
  // program started below the usual priority keeps its work below itself, never above.
  const auto self = static_cast<id_t>(gettid());
  errno = 0;
  const int inherited = getpriority(PRIO_PROCESS, self);
  if (errno != 0) return;
  setpriority(PRIO_PROCESS, self, std::min(inherited + 10, 19));
#endif
}

}  // namespace vokt
