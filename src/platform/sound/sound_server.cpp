// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/sound_server.h"

#include <pulse/context.h>
#include <pulse/proplist.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>

namespace vokt {
namespace {

// How often a missing server is looked for while a stream wants it: a refused connection to a
// local socket costs next to nothing, and the music is back well within a second of the server.
// After the first ten seconds without one, less often, still well within two.
constexpr pa_usec_t kRetryUs = 500'000;
constexpr pa_usec_t kSlowRetryUs = 1'500'000;
constexpr int kQuickRetries = 20;
// A connection that is still being made after this many tries (a server that hangs) is given
// up and begun again.
constexpr int kConnectingTicks = 10;
// How long a look whether there is a server waits for the try it begins: the first (which may
// start a server), and later ones, whose local connection is made or refused in milliseconds.
constexpr auto kFirstWait = std::chrono::seconds(1);
constexpr auto kLaterWait = std::chrono::milliseconds(200);

}  // namespace

SoundServer& SoundServer::instance() {
  static SoundServer server;
  return server;
}

SoundServer::SoundServer() : name_(QCoreApplication::applicationName().toUtf8()) {
  loop_ = pa_threaded_mainloop_new();
  if (!loop_) return;
  pa_threaded_mainloop_set_name(loop_, "vokt-sound");
  lock();
  connect();
  unlock();
  if (pa_threaded_mainloop_start(loop_) < 0) {
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
    context_ = nullptr;
  }
}

SoundServer::~SoundServer() {
  if (!loop_) return;
  lock();
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
  if (retry_) api->time_free(retry_);
  retry_ = nullptr;
  for (pa_context* c : {context_, dead_}) {
    if (!c) continue;
    pa_context_set_state_callback(c, nullptr, nullptr);
    pa_context_disconnect(c);
    pa_context_unref(c);
  }
  context_ = dead_ = nullptr;
  unlock();
  pa_threaded_mainloop_stop(loop_);
  pa_threaded_mainloop_free(loop_);
}

bool SoundServer::available() {
  if (!loop_) return false;
  std::uint64_t ended = 0;
  {
    SoundServerLock hold(*this);
    if (state_ == State::Ready) return true;
    // Not there when last tried: try now (a refused connection ends at once, a made one
    // within milliseconds).
    if (state_ == State::Down) {
      dropDead();
      connect();
    }
    if (state_ != State::Connecting) return state_ == State::Ready;
    ended = triesEnded_;
  }
  std::unique_lock wait(endedMutex_);
  endedCv_.wait_for(wait, firstEnded_ ? kLaterWait : kFirstWait, [&] { return triesEnded_ != ended; });
  wait.unlock();
  SoundServerLock hold(*this);
  return state_ == State::Ready;
}

void SoundServer::dropDead() {
  if (!dead_) return;
  pa_context_disconnect(dead_);
  pa_context_unref(dead_);
  dead_ = nullptr;
}

void SoundServer::lock() {
  if (loop_) pa_threaded_mainloop_lock(loop_);
}

void SoundServer::unlock() {
  if (loop_) pa_threaded_mainloop_unlock(loop_);
}

pa_mainloop_api* SoundServer::api() { return loop_ ? pa_threaded_mainloop_get_api(loop_) : nullptr; }

void SoundServer::connect() {
  pa_proplist* props = pa_proplist_new();
  pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, name_.isEmpty() ? "vokt" : name_.constData());
  pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "vokt");
  pa_context* c = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), nullptr, props);
  pa_proplist_free(props);
  if (!c) {
    lost();
    return;
  }
  context_ = c;
  state_ = State::Connecting;
  connectingTicks_ = 0;
  pa_context_set_state_callback(c, &SoundServer::onContextState, this);
  // Only the first try may start a server where the desktop starts one on demand (as the
  // toolkit's own output did); a server that went away is not started again from here.
  const auto flags = tries_++ == 0 ? PA_CONTEXT_NOFLAGS : PA_CONTEXT_NOAUTOSPAWN;
  if (pa_context_connect(c, nullptr, flags, nullptr) < 0 && context_ == c) {
    lost();
    tryEnded();
  }
}

void SoundServer::tryEnded() {
  {
    std::lock_guard signal(endedMutex_);
    ++triesEnded_;
    firstEnded_ = true;
  }
  endedCv_.notify_all();
}

void SoundServer::onContextState(pa_context* context, void* self) {
  static_cast<SoundServer*>(self)->contextChanged(context);
}

void SoundServer::contextChanged(pa_context* context) {
  if (context != context_) return;
  switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY: {
      state_ = State::Ready;
      failedTries_ = 0;
      waiting_.clear();
      const std::vector<SoundServerClient*> clients = clients_;
      for (SoundServerClient* client : clients)
        if (!client->connectTo(context_)) waiting_.push_back(client);
      if (!waiting_.empty()) schedule();
      break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
      lost();
      break;
    default:
      return;  // still connecting
  }
  tryEnded();
}

void SoundServer::lost() {
  const bool wasReady = state_ == State::Ready;
  if (!wasReady) ++failedTries_;
  state_ = State::Down;
  waiting_.clear();
  if (wasReady) {
    const std::vector<SoundServerClient*> clients = clients_;
    for (SoundServerClient* client : clients) client->disconnected();
  }
  if (context_) {
    // Let go at the next try, not inside its own callback.
    pa_context_set_state_callback(context_, nullptr, nullptr);
    if (dead_) pa_context_unref(dead_);
    dead_ = context_;
    context_ = nullptr;
  }
  schedule();
}

void SoundServer::schedule() {
  if (scheduled_ || !loop_) return;
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
  timeval when;
  pa_timeval_add(pa_gettimeofday(&when), failedTries_ < kQuickRetries ? kRetryUs : kSlowRetryUs);
  if (retry_)
    api->time_restart(retry_, &when);
  else
    retry_ = api->time_new(api, &when, &SoundServer::onTick, this);
  scheduled_ = retry_ != nullptr;
}

void SoundServer::onTick(pa_mainloop_api* api, pa_time_event* event, const timeval*, void* self) {
  api->time_restart(event, nullptr);  // off until scheduled again
  static_cast<SoundServer*>(self)->tick();
}

void SoundServer::tick() {
  scheduled_ = false;
  dropDead();
  if (clients_.empty()) return;  // nobody wants sound: no need to look
  switch (state_) {
    case State::Down:
      connect();
      break;
    case State::Connecting:
      if (++connectingTicks_ >= kConnectingTicks) {
        pa_context_disconnect(context_);
        if (context_) lost();  // begun again at the next try (the disconnect may have told it)
        return;
      }
      break;
    case State::Ready: {
      const std::vector<SoundServerClient*> waiting = std::exchange(waiting_, {});
      for (SoundServerClient* client : waiting)
        if (!client->connectTo(context_)) waiting_.push_back(client);
      if (waiting_.empty()) return;
      break;
    }
  }
  schedule();
}

bool SoundServer::attach(SoundServerClient* client) {
  if (!loop_) return false;
  if (std::find(clients_.begin(), clients_.end(), client) == clients_.end()) clients_.push_back(client);
  failedTries_ = 0;  // wanted afresh: looked for often again
  if (state_ == State::Ready) {
    if (!client->connectTo(context_)) retryLater(client);
    return true;
  }
  if (state_ == State::Down) {
    dropDead();
    connect();
  }
  schedule();
  return false;
}

void SoundServer::detach(SoundServerClient* client) {
  clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
  waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), client), waiting_.end());
}

void SoundServer::retryLater(SoundServerClient* client) {
  if (std::find(waiting_.begin(), waiting_.end(), client) == waiting_.end()) waiting_.push_back(client);
  schedule();
}

}  // namespace vokt
