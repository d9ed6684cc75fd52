#include "platform/net/directory_redis.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "platform/net/room_service.h"

namespace carcity::net {
namespace {

// ARGV: prefix, server id, address, players in its rooms ("-": leave as it is, with the
// reservations of names claimed since), weight, ttl ms, room count, then per room name,
// players, max, open, visible, then the count of removed rooms and their names. Registers the
// server and its rooms (refreshing their time to live) and deletes the removed ones that are
// still this server's; servers whose record expired leave the set. Last: 1 to tell the other
// servers' lobbies (publish on <prefix>lobby). Returns the rooms that another
// server holds under the same name.
constexpr const char* kSyncScript = R"lua(
local p, id, address, ttl = ARGV[1], ARGV[2], ARGV[3], tonumber(ARGV[6])
local me = p .. 'server:' .. id
redis.call('HSET', me, 'address', address, 'weight', ARGV[5])
if ARGV[4] ~= '-' then redis.call('HSET', me, 'players', ARGV[4]) end
redis.call('PEXPIRE', me, ttl)
redis.call('SADD', p .. 'servers', id)
for _, s in ipairs(redis.call('SMEMBERS', p .. 'servers')) do
  if redis.call('EXISTS', p .. 'server:' .. s) == 0 then redis.call('SREM', p .. 'servers', s) end
end
local conflicts = {}
local i = 8
for _ = 1, tonumber(ARGV[7]) do
  local name = ARGV[i]
  local key = p .. 'room:' .. name
  local owner = redis.call('HGET', key, 'server')
  if owner and owner ~= id and redis.call('EXISTS', p .. 'server:' .. owner) == 1 then
    table.insert(conflicts, name)
  else
    redis.call('HSET', key, 'server', id, 'address', address, 'players', ARGV[i + 1],
               'max', ARGV[i + 2], 'open', ARGV[i + 3], 'visible', ARGV[i + 4])
    redis.call('PEXPIRE', key, ttl)
    redis.call('SADD', p .. 'rooms', name)
  end
  i = i + 5
end
local removed = tonumber(ARGV[i])
for k = 1, removed do
  local name = ARGV[i + k]
  local key = p .. 'room:' .. name
  if redis.call('HGET', key, 'server') == id then
    redis.call('DEL', key)
    redis.call('SREM', p .. 'rooms', name)
  end
end
if ARGV[i + removed + 1] == '1' then redis.call('PUBLISH', p .. 'lobby', id) end
return conflicts
)lua";

// ARGV: prefix, server id, room name, mode (join, joinorcreate, create), ttl ms, max, open,
// visible, here only (1: claim for the asking server, whatever the load). Answers {"at" | "exists",
// server, address}, {"missing"}, {"none"} or, when it claimed the name for the least loaded live
// server, {"claimed", server, address}.
constexpr const char* kLocateScript = R"lua(
local p, id, name, mode, ttl = ARGV[1], ARGV[2], ARGV[3], ARGV[4], tonumber(ARGV[5])
local key = p .. 'room:' .. name
local host = redis.call('HMGET', key, 'server', 'address')
if host[1] then
  if redis.call('EXISTS', p .. 'server:' .. host[1]) == 1 then
    if mode == 'create' then return {'exists', host[1], host[2]} end
    return {'at', host[1], host[2]}
  end
  redis.call('DEL', key)
  redis.call('SREM', p .. 'rooms', name)
end
if mode == 'join' then return {'missing'} end
local best, best_address, best_load
for _, s in ipairs(redis.call('SMEMBERS', p .. 'servers')) do
  local h = redis.call('HMGET', p .. 'server:' .. s, 'address', 'players', 'weight')
  if not h[1] then
    redis.call('SREM', p .. 'servers', s)
  elseif ARGV[9] ~= '1' or s == id then
    local w = tonumber(h[3]) or 1
    if w <= 0 then w = 1 end
    local load = ((tonumber(h[2]) or 0) + 1) / w  -- + 1: weights count between empty servers
    if best == nil or load < best_load or (load == best_load and s == id) then
      best, best_address, best_load = s, h[1], load
    end
  end
end
if best == nil then return {'none'} end
redis.call('HSET', key, 'server', best, 'address', best_address, 'players', 0,
           'max', ARGV[6], 'open', ARGV[7], 'visible', ARGV[8])
redis.call('PEXPIRE', key, ttl)
redis.call('SADD', p .. 'rooms', name)
-- The room's places count as taken until that server's next heartbeat says how many are.
redis.call('HINCRBY', p .. 'server:' .. best, 'players', tonumber(ARGV[6]))
return {'claimed', best, best_address}
)lua";

// ARGV: prefix. Every live room as name, server, players, max, open, visible (flat); rooms whose
// key expired are taken out of the set on the way.
constexpr const char* kListScript = R"lua(
local p = ARGV[1]
local out = {}
for _, name in ipairs(redis.call('SMEMBERS', p .. 'rooms')) do
  local r = redis.call('HMGET', p .. 'room:' .. name, 'server', 'players', 'max', 'open', 'visible')
  if not r[1] then
    redis.call('SREM', p .. 'rooms', name)
  else
    table.insert(out, name)
    for k = 1, 5 do table.insert(out, r[k] or '') end
  end
end
return out
)lua";

// ARGV: prefix, server id. Removes the server and every room still registered to it.
constexpr const char* kGoodbyeScript = R"lua(
local p, id = ARGV[1], ARGV[2]
for _, name in ipairs(redis.call('SMEMBERS', p .. 'rooms')) do
  local key = p .. 'room:' .. name
  if redis.call('HGET', key, 'server') == id then
    redis.call('DEL', key)
    redis.call('SREM', p .. 'rooms', name)
  end
end
redis.call('DEL', p .. 'server:' .. id)
redis.call('SREM', p .. 'servers', id)
return 1
)lua";

uint64_t NowMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::string NewServerId() {
  std::random_device rd;
  uint64_t v = (static_cast<uint64_t>(rd()) << 32) ^ rd();
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

uint8_t Byte(const std::string& s) {
  long v = std::strtol(s.c_str(), nullptr, 10);
  return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

std::string WeightText(double w) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", w);
  return buf;
}

}  // namespace

RedisDirectory::RedisDirectory(RoomService& service, Log& log, RedisUrl url,
                               DirectoryOptions options, std::function<void()> wake)
    : service_(service), log_(log), options_(std::move(options)), id_(NewServerId()) {
  redis_ = std::make_unique<RedisClient>(std::move(url));
  redis_->SetStateCallback([this](bool up, const std::string& why) { OnState(up, why); });
  redis_->SetWake(wake);
  // Another server's rooms changed: read the list soon, not at the next interval.
  events_ = std::make_unique<RedisClient>(redis_->url());
  events_->Subscribe(options_.key_prefix + "lobby", [this](const std::string& from) {
    if (from != id_) list_wanted_ = true;
  });
  events_->SetWake(std::move(wake));
}

RedisDirectory::~RedisDirectory() {
  events_->Stop();
  events_->Drain();
  redis_->Stop();
  redis_->Drain();  // owed answers fail while `this` still stands
  while (!deferred_.empty()) {
    auto f = std::move(deferred_.front());
    deferred_.pop_front();
    f();
  }
}

void RedisDirectory::Start() {
  redis_->Start();
  events_->Start();
}

void RedisDirectory::OnState(bool up, const std::string& why) {
  const std::string where = redis_->url().text();
  if (up) {
    log_.Write("room directory " + where + ": " + (ever_up_ ? "back" : "connected") + ", server " +
               id_ + " at " + options_.public_address + ", registering " +
               std::to_string(service_.LocalRooms().size()) + " rooms");
    up_ = ever_up_ = true;
    last_heartbeat_ms_ = 0;  // register at once
    last_list_ms_ = 0;
    return;
  }
  log_.Write("room directory " + where + ": " + (ever_up_ ? "lost" : "unreachable") + " (" + why +
             "); serving this server's rooms only, other rooms refused");
  up_ = false;
  ++generation_;
  list_in_flight_ = false;
  service_.SetRemoteRooms({});
}

void RedisDirectory::Poll(uint64_t now_ms) {
  redis_->Drain();
  events_->Drain();
  while (!deferred_.empty()) {
    auto f = std::move(deferred_.front());
    deferred_.pop_front();
    f();
  }
  if (!up_) return;
  if (now_ms - last_heartbeat_ms_ >= options_.heartbeat_ms) {
    Sync(true, now_ms);
  } else if (!dirty_.empty()) {
    Sync(false, now_ms);
  }
  if (!list_in_flight_ && (now_ms - last_list_ms_ >= options_.list_interval_ms ||
                           (list_wanted_ && now_ms - last_list_ms_ >= kListDebounceMs)))
    FetchList();
}

void RedisDirectory::Sync(bool everything, uint64_t now_ms) {
  std::vector<DirectoryRoom> rooms;
  std::vector<std::string> removed;
  std::string players = "-";
  bool changes = !dirty_.empty();  // heartbeats alone change nothing the lobbies show
  if (everything) {
    rooms = service_.LocalRooms();
    last_heartbeat_ms_ = now_ms;
    std::size_t sum = 0;
    for (const auto& r : rooms) sum += r.players;
    players = std::to_string(sum);
  }
  for (const auto& name : dirty_) {
    if (auto r = service_.LocalRoom(name)) {
      if (!everything) rooms.push_back(*r);
    } else {
      removed.push_back(name);
    }
  }
  dirty_.clear();
  std::vector<std::string> args = {"EVAL",
                                   kSyncScript,
                                   "0",
                                   options_.key_prefix,
                                   id_,
                                   options_.public_address,
                                   players,
                                   WeightText(options_.weight),
                                   std::to_string(options_.ttl_ms),
                                   std::to_string(rooms.size())};
  for (const auto& r : rooms) {
    args.push_back(r.name);
    args.push_back(std::to_string(r.players));
    args.push_back(std::to_string(r.max_players));
    args.push_back(r.open ? "1" : "0");
    args.push_back(r.visible ? "1" : "0");
  }
  args.push_back(std::to_string(removed.size()));
  for (auto& n : removed) args.push_back(std::move(n));
  args.push_back(changes ? "1" : "0");
  redis_->Command(std::move(args), [this](RedisReply r) {
    if (!r.ok) {
      // A lost connection is logged once, as a change of state; an error reply is news.
      if (r.type == RedisReply::Type::kError)
        log_.Write("room directory: registering failed: " + r.error);
      return;
    }
    for (const auto& e : r.elements) {
      log_.Write("room directory: room \"" + e.str +
                 "\" is held by another server as well; this one stays out of the directory");
    }
  });
}

void RedisDirectory::FetchList() {
  list_in_flight_ = true;
  list_wanted_ = false;
  last_list_ms_ = NowMs();
  uint64_t generation = generation_;
  redis_->Command(
      {"EVAL", kListScript, "0", options_.key_prefix}, [this, generation](RedisReply r) {
        if (generation != generation_) return;  // from a connection that has since dropped
        list_in_flight_ = false;
        if (!r.ok || r.type != RedisReply::Type::kArray) return;
        std::vector<DirectoryRoom> rooms;
        const auto& e = r.elements;
        for (std::size_t i = 0; i + 5 < e.size(); i += 6) {
          if (e[i + 1].str == id_) continue;  // this server's own rooms are known here exactly
          uint8_t players = Byte(e[i + 2].str);
          if (players == 0) continue;  // a name claimed for a player who is still on the way
          rooms.push_back(
              {e[i].str, players, Byte(e[i + 3].str), e[i + 4].str == "1", e[i + 5].str == "1"});
        }
        service_.SetRemoteRooms(rooms);
      });
}

void RedisDirectory::Locate(const std::string& name, LocateMode mode, const RoomOptions& options,
                            bool here_only, std::function<void(const Placement&)> done) {
  if (!up_) {
    deferred_.push_back([done = std::move(done)] { done(Placement{}); });
    return;
  }
  const char* mode_text = mode == LocateMode::kJoin           ? "join"
                          : mode == LocateMode::kJoinOrCreate ? "joinorcreate"
                                                              : "create";
  int max = options.max_players == 0 ? kMaxPlayersPerRoom : options.max_players;
  redis_->Command(
      {"EVAL", kLocateScript, "0", options_.key_prefix, id_, name, mode_text,
       std::to_string(options_.ttl_ms), std::to_string(max), options.is_open ? "1" : "0",
       options.is_visible ? "1" : "0", here_only ? "1" : "0"},
      [this, done = std::move(done)](RedisReply r) {
        Placement where;  // kUnavailable unless the answer says otherwise
        const auto& e = r.elements;
        if (r.ok && r.type == RedisReply::Type::kArray && !e.empty()) {
          const std::string& kind = e[0].str;
          bool mine = e.size() >= 3 && e[1].str == id_;
          if (e.size() >= 3) where.address = e[2].str;
          if (kind == "at" || kind == "claimed") {
            where.kind = mine ? Placement::Kind::kHere : Placement::Kind::kElsewhere;
          } else if (kind == "exists") {
            // A name claimed for this server by another one: it is to be made here.
            where.kind = mine ? Placement::Kind::kHere : Placement::Kind::kExists;
          } else if (kind == "missing") {
            where.kind = Placement::Kind::kMissing;
          }
        } else if (r.type == RedisReply::Type::kError) {
          log_.Write("room directory: lookup failed: " + r.error);
        }
        done(where);
      });
}

void RedisDirectory::Goodbye(uint32_t timeout_ms) {
  if (!up_) return;
  auto finished = std::make_shared<bool>(false);
  redis_->Command({"EVAL", kGoodbyeScript, "0", options_.key_prefix, id_},
                  [finished](RedisReply) { *finished = true; });
  auto until = NowMs() + timeout_ms;
  while (!*finished && NowMs() < until) {
    redis_->Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (*finished) log_.Write("room directory: server " + id_ + " and its rooms removed");
  up_ = false;
}

}  // namespace carcity::net
