#pragma once
// The room directory in Redis. Every server of a cluster registers itself and each room it hosts
// with a time to live, refreshes them with a heartbeat, and removes them when a room empties or
// the server stops; a server that dies without a goodbye drops out when its keys expire. Every
// change is a Lua script, so each runs atomically in Redis (claiming a name above all). The key
// layout is in docs/net.md.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/core/log.h"
#include "platform/net/directory.h"
#include "platform/net/redis_client.h"

namespace carcity::net {

class RoomService;

class RedisDirectory : public RoomDirectory {
 public:
  // `wake` is called from the Redis thread when Poll() has work (may be empty).
  RedisDirectory(RoomService& service, Log& log, RedisUrl url, DirectoryOptions options,
                 std::function<void()> wake);
  ~RedisDirectory() override;

  void Start();
  // Removes this server and its rooms from the directory, waiting up to timeout_ms for Redis.
  void Goodbye(uint32_t timeout_ms = 1000);

  void Locate(const std::string& name, LocateMode mode, const RoomOptions& options, bool here_only,
              std::function<void(const Placement&)> done) override;
  void RoomChanged(const std::string& name) override { dirty_.insert(name); }
  void Poll(uint64_t now_ms) override;

  const std::string& server_id() const { return id_; }
  bool up() const { return up_; }

 private:
  void OnState(bool up, const std::string& why);
  void Sync(bool everything, uint64_t now_ms);
  void FetchList();

  RoomService& service_;
  Log& log_;
  DirectoryOptions options_;
  std::string id_;
  std::unique_ptr<RedisClient> redis_;
  std::unique_ptr<RedisClient> events_;  // subscribed to the lobby's change notices
  bool list_wanted_ = false;             // a notice came: read the list soon
  static constexpr uint64_t kListDebounceMs = 30;
  bool up_ = false;
  bool ever_up_ = false;
  std::set<std::string> dirty_;
  std::deque<std::function<void()>> deferred_;  // answers that need no Redis
  uint64_t last_heartbeat_ms_ = 0;
  uint64_t last_list_ms_ = 0;
  bool list_in_flight_ = false;
  uint64_t generation_ = 0;  // bumped when the connection drops: late list replies are stale
};

}  // namespace carcity::net
