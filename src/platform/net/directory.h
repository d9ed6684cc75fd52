#pragma once
// What the room service asks of a room directory shared by several servers (a cluster): where a
// room lives, claiming a new room's name for one server, and the other servers' rooms for the
// lobby. The room service works without one (a single server).
#include <cstdint>
#include <functional>
#include <string>

#include "platform/net/protocol.h"

namespace carcity::net {

// A room as the directory and the lobby see it.
struct DirectoryRoom {
  std::string name;
  uint8_t players = 0;
  uint8_t max_players = 0;  // the effective limit
  bool open = true;
  bool visible = true;
};

// How a server takes part in a cluster (carcity-server --directory ...).
struct DirectoryOptions {
  std::string url;             // redis://HOST:PORT[/DB]; empty: no directory
  std::string public_address;  // HOST:PORT the cluster's clients reach this server at
  double weight = 1;           // a server of weight 2 takes twice the players of one of weight 1
  uint32_t ttl_ms = 3000;      // a silent server's rooms vanish after this
  uint32_t heartbeat_ms = 1000;
  // The other servers' rooms are read again this often, and within about 30 ms of a change
  // notice (publish/subscribe); the interval catches expiries and missed notices.
  uint32_t list_interval_ms = 500;
  std::string key_prefix = "carcity:";
};

enum class LocateMode { kJoin, kJoinOrCreate, kCreate };

struct Placement {
  enum class Kind {
    kHere,         // on this server, or newly claimed for it: go ahead locally
    kElsewhere,    // on (or claimed for) the server at `address`
    kExists,       // kCreate only: the name is taken on the server at `address`
    kMissing,      // kJoin only: no such room anywhere
    kUnavailable,  // the directory cannot be asked now
  } kind = Kind::kUnavailable;
  std::string address;
};

class RoomDirectory {
 public:
  virtual ~RoomDirectory() = default;
  // Where room `name` lives; with kJoinOrCreate or kCreate a name that exists nowhere is claimed
  // (atomically) for the least loaded server (for this one with here_only, for a client that
  // cannot move). `done` runs later, on the room thread, from Poll().
  virtual void Locate(const std::string& name, LocateMode mode, const RoomOptions& options,
                      bool here_only, std::function<void(const Placement&)> done) = 0;
  // A room of this server was created, changed its players or options, or was removed.
  virtual void RoomChanged(const std::string& name) = 0;
  // On the room thread, every loop round: answers, heartbeats and the lobby's list.
  virtual void Poll(uint64_t now_ms) = 0;
};

}  // namespace carcity::net
