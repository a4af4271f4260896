// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's one connection to the desktop's sound server, through the server's own client
// library (its protocol is what every desktop sound server speaks, the newer ones included), on
// a thread of that library. Streams attach to it; when the server goes away they are told, and
// while any stream wants sound the connection is tried again every half second (every second
// and a half after the first ten seconds), so a server that was restarted, or that came only
// after the program, is heard again within two seconds.
// Nothing here waits on the server on the caller's thread: the caller takes the library's
// lock, which its thread holds only while it runs a callback. The one exception is a look
// whether there is a server at all while none was there, which waits a moment at most.

#include <QByteArray>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

struct pa_context;
struct pa_threaded_mainloop;
struct pa_time_event;
struct pa_mainloop_api;
struct timeval;

namespace vokt {

// A stream of the server, called on the library's thread with the lock held.
class SoundServerClient {
 public:
  virtual ~SoundServerClient() = default;
  // The server is there: make the stream now. Returns false when it cannot be made; then the
  // server asks again at its next try.
  virtual bool connectTo(pa_context* context) = 0;
  // The connection is gone: let the stream go (it is dead already).
  virtual void disconnected() = 0;
};

class SoundServer {
 public:
  // The one connection, made (and its first try begun) on the first call.
  static SoundServer& instance();
  ~SoundServer();
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;

  // Whether the server is there now. When it was not at the last try, tries again and waits
  // for the answer: a second at most the first time (a server may be started for it), a fifth
  // of a second after.
  bool available();

  void lock();
  void unlock();
  // The library's main loop, for timers on its thread (with the lock held); none without it.
  pa_mainloop_api* api();

  // With the lock held. The client's `connectTo` runs at once when the server is there, else
  // when it comes; `attach` returns whether it is there now.
  bool attach(SoundServerClient* client);
  void detach(SoundServerClient* client);
  // With the lock held, from a client whose stream failed while the server stayed: it is asked
  // to connect again at the next try.
  void retryLater(SoundServerClient* client);

 private:
  SoundServer();
  enum class State { Connecting, Ready, Down };

  void connect();
  void schedule();
  static void onContextState(pa_context* context, void* self);
  void contextChanged(pa_context* context);
  void lost();
  void tryEnded();
  void dropDead();
  static void onTick(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);
  void tick();

  // The name the server lists the program by, read once on the thread that made the server.
  QByteArray name_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_context* dead_ = nullptr;  // a context that failed, let go at the next try
  pa_time_event* retry_ = nullptr;
  State state_ = State::Down;
  bool scheduled_ = false;
  int tries_ = 0;            // connections begun
  int failedTries_ = 0;      // tries in a row that found no server
  int connectingTicks_ = 0;  // tries that found the connection still being made
  // Tries that ended, one way or the other: what `available` waits for.
  std::mutex endedMutex_;
  std::condition_variable endedCv_;
  std::uint64_t triesEnded_ = 0;  // with both locks, or either to read
  bool firstEnded_ = false;
  std::vector<SoundServerClient*> clients_;
  std::vector<SoundServerClient*> waiting_;  // to connect at the next try
};

// The lock of the server's library for a scope.
class SoundServerLock {
 public:
  explicit SoundServerLock(SoundServer& server) : server_(server) { server_.lock(); }
  ~SoundServerLock() { server_.unlock(); }
  SoundServerLock(const SoundServerLock&) = delete;
  SoundServerLock& operator=(const SoundServerLock&) = delete;

 private:
  SoundServer& server_;
};

}  // namespace vokt
