// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work that yields to the display: threads that run below the program's own priority, so that
// while the program starts the window system and the window manager are free to show its
// windows. Never at no priority at all: whoever waits for a result gets it.

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

namespace vokt {

class BackgroundPool {
 public:
  BackgroundPool();
  BackgroundPool(const BackgroundPool&) = delete;
  BackgroundPool& operator=(const BackgroundPool&) = delete;
  // Waits for the work still running.
  ~BackgroundPool() { pool_.waitForDone(); }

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
