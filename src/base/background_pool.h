// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work that yields to the display: threads that run below the program's own priority, so that
// while the program starts the window system and the window manager are free to show its
// windows. Never at no priority at all: whoever waits for a result gets it. A pool runs a few
// threads at most, and they end soon after its work does.

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

namespace vokt {

class BackgroundPool {
 public:
  // The most threads a pool runs at once, and how long a thread of it stays without work.
  static constexpr int kMostThreads = 4;
  static constexpr int kIdleThreadMs = 2000;

  BackgroundPool();
  BackgroundPool(const BackgroundPool&) = delete;
  BackgroundPool& operator=(const BackgroundPool&) = delete;
  // Waits for the work still running.
  ~BackgroundPool() { pool_.waitForDone(); }

  // Gives another pool the same bounds (Qt's global one, which converts large pictures in
  // pieces during the loading).
  static void bound(QThreadPool& pool);

  template <class Work>
  auto run(Work work) {
    return QtConcurrent::run(&pool_, [work = std::move(work)]() mutable {
      yieldToTheDisplay();
      return work();
    });
  }

 private:
  // Lowers the priority of the pool's thread that runs the work, once per thread; work that a
  // waiting thread takes over to run itself leaves that thread as it was.
  static void yieldToTheDisplay();

  QThreadPool pool_;
};

}  // namespace vokt
