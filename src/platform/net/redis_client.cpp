/*
 * Runs one Redis connection on a private thread and hands results to whichever thread calls
 * Drain(). Command() puts work in outbox_ and signals an eventfd; Loop() passes it to hiredis and
 * tracks it in in_flight_, and OnReply() turns the answer into a closure in ready_. mutex_ covers
 * just those two queues, since the connection fields belong to the Redis thread. Callbacks and the
 * channel must be set before Start(), because that thread reads them without a lock.
 */
#include "platform/net/redis_client.h"

#include <hiredis/async.h>
#include <hiredis/hiredis.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace carcity::net {
namespace {

// The steady clock never runs backwards, so the unsigned differences taken in Loop() cannot wrap
// and a change of wall time cannot trigger a timeout.
uint64_t NowMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Takes plain digits only, so signs and spaces are refused. Nine digits at most keep the value
// below 1,000,000,000, which fits a 32-bit long, so strtol cannot overflow. *out is left alone on
// failure.
bool ParseInt(const std::string& s, long lo, long hi, long* out) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  long v = std::strtol(s.c_str(), nullptr, 10);
  if (v < lo || v > hi) return false;
  *out = v;
  return true;
}

}  // namespace

std::string RedisUrl::text() const {
  return "redis://" + host + ":" + std::to_string(port) + (db ? "/" + std::to_string(db) : "");
}

std::optional<RedisUrl> ParseRedisUrl(const std::string& url, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<RedisUrl> {
    if (error) *error = "bad directory address " + url + ": " + why;
    return std::nullopt;
  };
  const std::string scheme = "redis://";
  if (url.rfind(scheme, 0) != 0) return fail("it must start with redis://");
  std::string rest = url.substr(scheme.size());
  RedisUrl out;
  long v = 0;
  if (auto slash = rest.find('/'); slash != std::string::npos) {
    if (!ParseInt(rest.substr(slash + 1), 0, 1 << 20, &v)) return fail("bad database number");
    out.db = static_cast<int>(v);
    rest.resize(slash);
  }
  // The database part must be gone by now, or the text after the colon would be "6380/2" and fail
  // as a port.
  if (auto colon = rest.rfind(':'); colon != std::string::npos) {
    if (!ParseInt(rest.substr(colon + 1), 1, 65535, &v)) return fail("bad port");
    out.port = static_cast<int>(v);
    rest.resize(colon);
  }
  if (rest.empty()) return fail("no host");
  if (rest.find('@') != std::string::npos) return fail("passwords are not supported");
  out.host = rest;
  return out;
}

RedisClient::RedisClient(RedisUrl url, Timing timing) : url_(std::move(url)), timing_(timing) {
  // Non-blocking, so the loop in Loop() that empties the counter ends when nothing is left instead
  // of hanging.
  wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

// Stop() joins the thread first, so nothing can add to ready_ behind Drain(). The descriptor is
// closed last because a callback run here may call Command(), which writes to it.
RedisClient::~RedisClient() {
  Stop();
  Drain();  // owed callbacks learn of the failure
  if (wake_fd_ >= 0) close(wake_fd_);
}

void RedisClient::Start() {
  if (thread_.joinable()) return;
  // Cleared before the thread exists; after an earlier Stop() the new loop would otherwise end at
  // once.
  stop_ = false;
  thread_ = std::thread([this] { Loop(); });
}

// Must not be called on the Redis thread, for instance from the wake callback, as a thread cannot
// join itself. The write cuts the current poll short rather than waiting out its 50 ms.
void RedisClient::Stop() {
  if (!thread_.joinable()) return;
  stop_ = true;
  uint64_t one = 1;
  if (write(wake_fd_, &one, sizeof one) < 0) {
    // already signalled
  }
  thread_.join();
}

void RedisClient::Command(std::vector<std::string> args, Callback done) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    outbox_.push_back({std::move(args), std::move(done)});
  }
  // Signals add up in the eventfd's counter: three commands queued before the thread wakes cost
  // one wake-up, and one swap of outbox_ takes all three.
  uint64_t one = 1;
  if (write(wake_fd_, &one, sizeof one) < 0) {
    // already signalled
  }
}

// The queue is swapped out under the lock and run without it, so a callback may call Command()
// without deadlock. Whatever becomes due meanwhile waits for the next call.
std::size_t RedisClient::Drain() {
  std::vector<std::function<void()>> ready;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ready.swap(ready_);
  }
  for (auto& f : ready) f();
  return ready.size();
}

void RedisClient::Deliver(std::function<void()> f) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ready_.push_back(std::move(f));
  }
  // Called after the lock is released, since the wake function may lead straight to Drain(), which
  // takes the same mutex.
  Wake();
}

void RedisClient::Wake() {
  if (wake_) wake_();
}

// A deep copy, because hiredis frees its reply once the callback returns and ours is read later on
// another thread. Nil counts as ok. An error nested in an array marks that element and leaves the
// array itself ok.
RedisReply RedisClient::Copy(const redisReply* r) {
  RedisReply out;
  if (!r) {
    out.error = "no reply";
    return out;
  }
  out.ok = true;
  switch (r->type) {
    case REDIS_REPLY_NIL:
      out.type = RedisReply::Type::kNil;
      break;
    case REDIS_REPLY_INTEGER:
      out.type = RedisReply::Type::kInteger;
      out.integer = r->integer;
      break;
    case REDIS_REPLY_STRING:
    case REDIS_REPLY_STATUS:
      out.type =
          r->type == REDIS_REPLY_STRING ? RedisReply::Type::kString : RedisReply::Type::kStatus;
      out.str.assign(r->str, r->len);
      break;
    case REDIS_REPLY_ERROR:
      out.type = RedisReply::Type::kError;
      out.ok = false;
      out.str.assign(r->str, r->len);
      out.error = out.str;
      break;
    case REDIS_REPLY_ARRAY:
      out.type = RedisReply::Type::kArray;
      for (std::size_t i = 0; i < r->elements; ++i) out.elements.push_back(Copy(r->element[i]));
      break;
    default:
      break;
  }
  return out;
}

// ---------------------------------------------------------------- the Redis thread

void RedisClient::Connect(uint64_t now) {
  // Set before trying, so an attempt that fails at once still waits. With retry_ms 500, one begun
  // at 10000 and refused at 10020 is repeated from 10500 on.
  next_attempt_ms_ = now + timing_.retry_ms;
  redisAsyncContext* ac = redisAsyncConnect(url_.host.c_str(), url_.port);
  if (!ac) return Close("out of memory");
  if (ac->err) {
    // The text lives inside the context, so it is copied before the free. ac_ is not set yet,
    // which means Close() would not free this context.
    std::string why = ac->errstr;
    redisAsyncFree(ac);
    return Close(why);
  }
  ac_ = ac;
  ac->data = this;
  want_read_ = want_write_ = false;
  ac->ev.data = this;
  // hiredis calls these hooks to say what it waits for; they merely set flags that Loop() turns
  // into poll events.
  ac->ev.addRead = [](void* p) { static_cast<RedisClient*>(p)->want_read_ = true; };
  ac->ev.delRead = [](void* p) { static_cast<RedisClient*>(p)->want_read_ = false; };
  ac->ev.addWrite = [](void* p) { static_cast<RedisClient*>(p)->want_write_ = true; };
  ac->ev.delWrite = [](void* p) { static_cast<RedisClient*>(p)->want_write_ = false; };
  ac->ev.cleanup = [](void* p) {
    auto* self = static_cast<RedisClient*>(p);
    self->want_read_ = self->want_write_ = false;
  };
  connecting_ = true;
  selected_ = false;
  connect_started_ms_ = now;
  // The hooks must be in place before this point, or the request for the first write event would
  // be lost and the connection would never complete.
  redisAsyncSetDisconnectCallback(ac, &RedisClient::OnDisconnect);
  redisAsyncSetConnectCallback(ac, &RedisClient::OnConnect);  // asks for the first write event
}

void RedisClient::OnConnect(const redisAsyncContext* ac, int status) {
  auto* self = static_cast<RedisClient*>(ac->data);
  self->connecting_ = false;
  if (status != REDIS_OK) {
    std::string why = ac->errstr;
    // Cleared before Close(), which would otherwise free the context a second time.
    self->ac_ = nullptr;  // hiredis frees it after this call
    self->Close(why.empty() ? "cannot connect" : why);
    return;
  }
  if (self->url_.db == 0) {
    self->selected_ = true;
  } else {
    // up_ stays false until the answer arrives, so Loop() refuses commands meanwhile instead of
    // running them against database 0.
    std::string db = std::to_string(self->url_.db);
    const char* argv[] = {"SELECT", db.c_str()};
    const size_t len[] = {6, db.size()};
    redisAsyncCommandArgv(self->ac_, &RedisClient::OnSelect, self, 2, argv, len);
    return;
  }
  self->Ready();
}

void RedisClient::OnSelect(redisAsyncContext* ac, void* reply, void* privdata) {
  auto* self = static_cast<RedisClient*>(privdata);
  RedisReply r = Copy(static_cast<redisReply*>(reply));
  if (!reply) return;  // the connection is going away; OnDisconnect reports it
  if (!r.ok) {
    // Kept for OnDisconnect(), which prefers this reason to its general "connection closed".
    self->last_down_ = "SELECT " + std::to_string(self->url_.db) + " failed: " + r.error;
    redisAsyncDisconnect(ac);
    return;
  }
  self->selected_ = true;
  self->Ready();
}

// Connected, with the database selected.
void RedisClient::Ready() {
  up_ = true;
  // Arms the next report of a failure; see Close().
  reported_down_ = false;
  if (!channel_.empty()) {
    const char* argv[] = {"SUBSCRIBE", channel_.c_str()};
    const size_t len[] = {9, channel_.size()};
    redisAsyncCommandArgv(ac_, &RedisClient::OnMessage, this, 2, argv, len);
  }
  if (on_state_) Deliver([this] { on_state_(true, ""); });
}

// Every reply on a subscribed connection: the subscription's confirmation, then each message.
void RedisClient::OnMessage(redisAsyncContext*, void* reply, void* privdata) {
  auto* self = static_cast<RedisClient*>(privdata);
  auto* r = static_cast<redisReply*>(reply);
  // A message is the array "message", channel, payload. The confirmation has the same length but
  // starts with "subscribe" and ends in a number, so it is passed over.
  if (!r || r->type != REDIS_REPLY_ARRAY || r->elements != 3 || !r->element[0]->str) return;
  if (std::string(r->element[0]->str) != "message" || !r->element[2]->str) return;
  std::string payload(r->element[2]->str, r->element[2]->len);
  if (self->on_message_) self->Deliver([self, payload] { self->on_message_(payload); });
}

void RedisClient::OnDisconnect(const redisAsyncContext* ac, int status) {
  auto* self = static_cast<RedisClient*>(ac->data);
  std::string why = status == REDIS_OK ? "connection closed" : ac->errstr;
  if (!self->last_down_.empty()) why = self->last_down_;
  self->ac_ = nullptr;  // hiredis frees it after this call
  self->Close(why.empty() ? "connection lost" : why);
}

void RedisClient::OnReply(redisAsyncContext*, void* reply, void* privdata) {
  auto* p = static_cast<Pending*>(privdata);
  RedisClient* self = p->self;
  auto& q = self->in_flight_;
  // Removing the finished command keeps the oldest unanswered one at the front, where Loop()
  // measures the timeout.
  q.erase(std::remove(q.begin(), q.end(), p), q.end());
  RedisReply r = Copy(static_cast<redisReply*>(reply));
  if (!reply) r.error = "connection to the directory lost";
  if (p->done)
    self->Deliver([done = std::move(p->done), r = std::move(r)]() mutable { done(std::move(r)); });
  // Ends the ownership that began with the new in Loop(). hiredis also makes this call, with a
  // null reply, when the context is freed.
  delete p;
}

// Ends the connection (if any) and reports the change once.
void RedisClient::Close(const std::string& why) {
  if (ac_) {
    redisAsyncContext* ac = ac_;
    ac_ = nullptr;
    ac->onDisconnect = nullptr;  // this call reports it
    redisAsyncFree(ac);          // owed replies come back empty through OnReply
  }
  connecting_ = selected_ = false;
  want_read_ = want_write_ = false;
  last_down_.clear();
  bool was_up = up_.exchange(false);
  // Reports a link that was up, or the first failure since Ready() last ran. With an unreachable
  // server the first attempt is reported and the repeated ones stay silent.
  if ((was_up || !reported_down_) && on_state_) {
    reported_down_ = true;
    Deliver([this, why] { on_state_(false, why); });
  }
}

void RedisClient::Loop() {
  std::vector<Outgoing> batch;
  while (!stop_) {
    uint64_t now = NowMs();
    if (!ac_ && now >= next_attempt_ms_) Connect(now);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      batch.swap(outbox_);
    }
    for (auto& o : batch) {
      if (ac_ && up_) {
        std::vector<const char*> argv;
        std::vector<size_t> len;
        for (const auto& a : o.args) {
          argv.push_back(a.data());
          len.push_back(a.size());
        }
        auto* p = new Pending{this, std::move(o.done), now};
        if (redisAsyncCommandArgv(ac_, &RedisClient::OnReply, p, static_cast<int>(argv.size()),
                                  argv.data(), len.data()) == REDIS_OK) {
          // Adding it after the send is early enough: replies are handled on this same thread,
          // further down the loop.
          in_flight_.push_back(p);
          continue;
        }
        // hiredis refused the command, so the callback is taken back and fails through the path
        // below.
        o.done = std::move(p->done);
        delete p;
      }
      if (o.done) {
        RedisReply r;
        r.error = "not connected to the directory";
        Deliver([done = std::move(o.done), r = std::move(r)]() mutable { done(std::move(r)); });
      }
    }
    batch.clear();

    // The 50 ms limit on the poll lets timeouts and retries be checked while nothing arrives. The
    // second slot is passed only when there is a connection.
    pollfd fds[2] = {{wake_fd_, POLLIN, 0}, {-1, 0, 0}};
    int n = 1;
    if (ac_) {
      fds[1].fd = ac_->c.fd;
      fds[1].events = static_cast<short>((want_read_ ? POLLIN : 0) | (want_write_ ? POLLOUT : 0));
      n = 2;
    }
    poll(fds, static_cast<nfds_t>(n), 50);
    uint64_t count;
    // Resets the counter; left standing, it would make the next poll return immediately.
    while (read(wake_fd_, &count, sizeof count) > 0) {
    }
    if (ac_ && n == 2) {
      short ev = fds[1].revents;
      if (ev & (POLLIN | POLLERR | POLLHUP)) redisAsyncHandleRead(ac_);
      // ac_ is tested again because the read may have ended the connection, in which case
      // OnDisconnect() has cleared it.
      if (ac_ && (ev & (POLLOUT | POLLERR))) redisAsyncHandleWrite(ac_);
    }
    now = NowMs();
    if (ac_ && connecting_ && now - connect_started_ms_ > timing_.connect_timeout_ms) {
      Close("no answer within " + std::to_string(timing_.connect_timeout_ms) + " ms");
    } else if (ac_ && !in_flight_.empty() &&
               now - in_flight_.front()->sent_ms > timing_.reply_timeout_ms) {
      Close("no reply within " + std::to_string(timing_.reply_timeout_ms) + " ms");
    }
  }
  // With up_ false and reported_down_ true, both tests in Close() fail and no state change is
  // sent.
  up_ = false;
  reported_down_ = true;  // stopping is not news
  if (ac_) Close("stopped");
  // Commands queued after the last swap still get their failure. They are pushed directly, as
  // Deliver() would try to lock mutex_ again.
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& o : outbox_) {
    if (!o.done) continue;
    RedisReply r;
    r.error = "directory client stopped";
    ready_.push_back(
        [done = std::move(o.done), r = std::move(r)]() mutable { done(std::move(r)); });
  }
  outbox_.clear();
}

}  // namespace carcity::net
