#pragma once
// A Redis connection on hiredis's asynchronous interface, driven by a small thread of its own so
// that no caller ever waits on the network. Commands may be queued from any thread; their
// replies, and the connection's ups and downs, are handed back on the thread that calls Drain().
// A lost connection is retried every retry_ms; commands queued while it is down fail at once.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct redisAsyncContext;
struct redisReply;

namespace carcity::net {

struct RedisUrl {
  std::string host;
  int port = 6379;
  int db = 0;
  std::string text() const;
};
// "redis://HOST:PORT[/DB]" (the port may be left out). nullopt, with a reason, when malformed.
std::optional<RedisUrl> ParseRedisUrl(const std::string& url, std::string* error = nullptr);

// One reply, copied out of hiredis's. `ok` false: no reply (not connected, lost, timed out) or
// an error reply; `error` says which.
struct RedisReply {
  enum class Type { kNone, kNil, kInteger, kString, kStatus, kError, kArray } type = Type::kNone;
  bool ok = false;
  long long integer = 0;
  std::string str;  // string, status or error text
  std::vector<RedisReply> elements;
  std::string error;
};

class RedisClient {
 public:
  using Callback = std::function<void(RedisReply)>;
  // up: connected (and the database selected); why: for the log when it went down.
  using StateCallback = std::function<void(bool up, const std::string& why)>;

  struct Timing {
    uint32_t connect_timeout_ms = 1000;
    uint32_t reply_timeout_ms = 2000;  // the oldest command waiting longer drops the connection
    uint32_t retry_ms = 500;
  };

  RedisClient(RedisUrl url, Timing timing);
  RedisClient(RedisUrl url) : RedisClient(std::move(url), Timing{}) {}
  ~RedisClient();
  RedisClient(const RedisClient&) = delete;
  RedisClient& operator=(const RedisClient&) = delete;

  void SetStateCallback(StateCallback cb) { on_state_ = std::move(cb); }
  // Called from the Redis thread whenever Drain() has something to do (e.g. to wake a loop).
  void SetWake(std::function<void()> wake) { wake_ = std::move(wake); }
  // Makes this connection a subscriber of one channel (set before Start(); such a connection
  // takes no commands). Each message's payload goes to `on_message`, from Drain().
  void Subscribe(std::string channel, std::function<void(const std::string&)> on_message) {
    channel_ = std::move(channel);
    on_message_ = std::move(on_message);
  }
  void Start();
  // Stops the thread; replies still owed are given to Drain() as failures.
  void Stop();

  // Thread-safe. `done` (may be empty) runs from Drain().
  void Command(std::vector<std::string> args, Callback done = {});
  // Runs the callbacks that are due, in order. Returns how many ran.
  std::size_t Drain();
  bool connected() const { return up_.load(); }
  const RedisUrl& url() const { return url_; }

 private:
  struct Outgoing {
    std::vector<std::string> args;
    Callback done;
  };
  struct Pending {
    RedisClient* self;
    Callback done;
    uint64_t sent_ms;
  };
  void Loop();
  void Connect(uint64_t now);
  void Close(const std::string& why);
  void Deliver(std::function<void()> f);
  void Wake();
  static void OnConnect(const redisAsyncContext* ac, int status);
  static void OnDisconnect(const redisAsyncContext* ac, int status);
  static void OnReply(redisAsyncContext* ac, void* reply, void* privdata);
  static void OnSelect(redisAsyncContext* ac, void* reply, void* privdata);
  static void OnMessage(redisAsyncContext* ac, void* reply, void* privdata);
  void Ready();
  static RedisReply Copy(const redisReply* r);

  RedisUrl url_;
  Timing timing_;
  StateCallback on_state_;
  std::function<void()> wake_;
  std::string channel_;
  std::function<void(const std::string&)> on_message_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> up_{false};
  int wake_fd_ = -1;

  std::mutex mutex_;
  std::vector<Outgoing> outbox_;              // guarded by mutex_
  std::vector<std::function<void()>> ready_;  // guarded by mutex_

  // Redis thread only:
  redisAsyncContext* ac_ = nullptr;
  bool want_read_ = false, want_write_ = false;
  bool connecting_ = false, selected_ = false;
  uint64_t connect_started_ms_ = 0, next_attempt_ms_ = 0;
  std::deque<Pending*> in_flight_;  // in reply order
  std::string last_down_;           // reason of the last failure, reported once per change
  bool reported_down_ = false;
};

}  // namespace carcity::net
