// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/background_pool.h"

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace vokt {

// The pool's threads are started at a low priority. Linux gives threads of ordinary scheduling
// no priority of their own, so that only marks them; their nice value is what lowers them.
BackgroundPool::BackgroundPool() { pool_.setThreadPriority(QThread::LowPriority); }

void BackgroundPool::yieldToTheDisplay() {
#ifdef __linux__
  thread_local bool lowered = false;
  if (lowered || QThread::currentThread()->priority() != QThread::LowPriority) return;
  lowered = true;
  // A thread's own nice value (Linux keeps one per thread).
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
}

}  // namespace vokt
