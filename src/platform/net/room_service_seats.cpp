// Kept seats: a player whose connection drops (not one that leaves, nor one the server drops)
// stays in its room, with its objects and buffered calls, for seat_keep_ms. Coming back with its
// user id and the token of its welcome puts it in its seat again, as the same actor.
#include <sys/random.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "platform/net/room_service.h"

namespace carcity::net {

std::string NewSeatToken() {
  uint8_t bytes[kSeatTokenBytes / 2];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got < sizeof bytes) {  // no getrandom: the library's device is the next best
    std::random_device rd;
    for (auto& b : bytes) b = static_cast<uint8_t>(rd());
  }
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) {
    out.push_back(hex[b >> 4]);
    out.push_back(hex[b & 15]);
  }
  return out;
}

bool SameSeatToken(std::string_view a, std::string_view b) {
  // Every byte of the expected length is looked at whatever the input.
  unsigned diff = a.size() == b.size() ? 0u : 1u;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    diff |= static_cast<unsigned>(x ^ y);
  }
  return diff == 0 && !a.empty();
}

uint8_t RoomService::VersionOf(PeerId peer) const {
  auto it = peers_.find(peer);
  return it == peers_.end() ? kProtocolVersion : it->second.version;
}

std::vector<PlayerInfo> RoomService::RoomPlayers(const Room& room) const {
  std::vector<PlayerInfo> players;
  for (const auto& mem : room.members) {
    auto it = peers_.find(mem.peer);
    if (it != peers_.end()) players.push_back({mem.actor, it->second.user_id, it->second.nickname});
  }
  for (const auto& seat : room.away) players.push_back({seat.actor, seat.user_id, seat.nickname});
  // Actor numbers count up in join order.
  std::sort(players.begin(), players.end(), [](auto& a, auto& b) { return a.actor < b.actor; });
  return players;
}

void RoomService::SendViews(PeerId to, const Room& room) {
  std::vector<const View*> views;
  for (const auto& [id, v] : room.views) views.push_back(&v);
  std::sort(views.begin(), views.end(), [](auto* a, auto* b) { return a->seq < b->seq; });
  for (const View* v : views) Send(to, Instantiated{v->owner, v->creator, v->data});
}

void RoomService::SendPlayerAway(Room& room, int32_t actor, bool away) {
  SharedBytes bytes;
  for (const auto& mem : room.members) {
    if (mem.actor == actor || !VersionHas(VersionOf(mem.peer), MsgType::kPlayerAway)) continue;
    if (!bytes) bytes = Pack(PlayerAway{actor, away});
    SendBytes(mem.peer, bytes);
  }
}

void RoomService::EnsureMaster(Room& room) {
  if (room.master != 0 && FindMember(room, room.master)) return;
  int32_t before = room.master;
  room.master = room.members.empty() ? 0 : room.members.front().actor;
  if (room.master == 0 || room.master == before) return;
  Logf("room \"%s\": master client is now actor %d", room.name.c_str(), room.master);
  auto bytes = Pack(MasterChanged{room.master});
  for (const auto& mem : room.members) SendBytes(mem.peer, bytes);
}

void RoomService::KeepSeat(Peer& p, Room& room) {
  Seat seat;
  seat.actor = p.actor;
  seat.user_id = p.user_id;
  seat.nickname = p.nickname;
  seat.token = p.token;
  seat.until_ms = now_ms_ + rate_.seat_keep_ms;
  seat.last_heard_ms = p.last_heard_ms;
  for (auto& mem : room.members)
    if (mem.actor == p.actor) seat.calls = std::move(mem.calls);
  auto& members = room.members;
  members.erase(std::remove_if(members.begin(), members.end(),
                               [&](const Member& m) { return m.actor == p.actor; }),
                members.end());
  room.away.push_back(std::move(seat));
  Logf("room \"%s\": %s's connection dropped, seat kept for %u s", room.name.c_str(),
       p.user_id.c_str(), static_cast<unsigned>(rate_.seat_keep_ms / 1000));
  p.phase = Peer::Phase::kMaster;
  p.actor = 0;
  p.room.clear();
  SendPlayerAway(room, room.away.back().actor, true);
  EnsureMaster(room);
}

void RoomService::ExpireSeats() {
  std::vector<std::string> emptied;
  for (auto& [name, room] : rooms_) {
    auto& away = room->away;
    for (std::size_t i = 0; i < away.size();) {
      if (away[i].until_ms > now_ms_) {
        ++i;
        continue;
      }
      Seat seat = std::move(away[i]);
      away.erase(away.begin() + static_cast<long>(i));
      MarkListChanged(name);
      Logf("room \"%s\": %s did not come back, seat freed, %zu/%d players", name.c_str(),
           seat.user_id.c_str(), room->seats(),
           room->options.max_players ? room->options.max_players : kMaxPlayersPerRoom);
      if (room->seats() == 0) {
        emptied.push_back(name);
        break;
      }
      RemoveActor(*room, seat.actor);
    }
  }
  for (const auto& name : emptied) {
    Logf("room \"%s\" removed", name.c_str());
    RemoveRoom(name);
  }
}

void RoomService::HandleResume(Peer& p, const ResumeRoom& m) {
  if (p.phase == Peer::Phase::kRoom)
    return Fail(p, Operation::kJoinRoom, ErrorCode::kInvalidOperation, "already in a room");
  Room* room = FindRoom(m.room);
  // The same answer whether the room, the user or the token was wrong.
  auto refuse = [&] {
    Logf("room \"%s\": %s asked for the seat of %s, refused", m.room.c_str(), p.user_id.c_str(),
         m.user_id.c_str());
    Fail(p, Operation::kJoinRoom, ErrorCode::kSeatNotKept,
         "no seat kept for you in room \"" + m.room + "\"");
  };
  if (!room) return refuse();
  // A connection the server has not seen drop yet is taken over: the token proves the player.
  for (const auto& mem : room->members) {
    Peer* old = FindPeer(mem.peer);
    if (!old || old->user_id != m.user_id || old->id == p.id) continue;
    if (!SameSeatToken(old->token, m.token)) return refuse();
    PeerId old_id = old->id;
    KeepSeat(*old, *room);
    transport_.Disconnect(old_id, false);
    RemovePeer(old_id);
    break;
  }
  auto it = std::find_if(room->away.begin(), room->away.end(),
                         [&](const Seat& s) { return s.user_id == m.user_id; });
  if (it == room->away.end() || !SameSeatToken(it->token, m.token)) return refuse();
  Seat seat = std::move(*it);
  room->away.erase(it);

  lobby_.erase(p.id);
  p.user_id = seat.user_id;
  p.token = seat.token;
  p.nickname = seat.nickname;
  p.phase = Peer::Phase::kRoom;
  p.room = room->name;
  p.actor = seat.actor;
  auto pos = std::find_if(room->members.begin(), room->members.end(),
                          [&](const Member& mem) { return mem.actor > seat.actor; });
  room->members.insert(pos, {seat.actor, p.id});
  if (room->master == 0) room->master = seat.actor;
  MarkListChanged(room->name);

  JoinedRoom joined;
  joined.name = room->name;
  joined.options = room->options;
  joined.options.max_players =
      room->options.max_players ? room->options.max_players : kMaxPlayersPerRoom;
  joined.local_actor = seat.actor;
  joined.master_actor = room->master;
  joined.scene = room->scene;
  joined.players = RoomPlayers(*room);
  Send(p.id, joined);
  for (const auto& s : room->away) Send(p.id, PlayerAway{s.actor, true});
  SendViews(p.id, *room);
  Send(p.id, Resumed{});
  // The buffered calls it had not got. The client says how many calls it received; they came
  // reliably and in order, so those are the first ones sent to it, and the last buffered call
  // among them is where it stopped. Only when that record was let go (more buffered calls than
  // the room keeps went by) does the time it was last heard from stand in for it.
  uint64_t had = 0;
  bool known = true;
  const CallsSent& sent = seat.calls;
  if (sent.trimmed && (sent.buffered.empty() || sent.buffered.front().first >= m.calls_received))
    known = false;
  for (const auto& [index, seq] : sent.buffered) {
    if (index >= m.calls_received) break;
    had = seq;
  }
  for (auto& mem : room->members) {
    if (mem.actor != seat.actor) continue;
    mem.calls = CallsSent{};  // the client counts afresh from its JoinedRoom
    for (const auto& b : room->buffered)
      if (known ? b.seq > had : b.at_ms >= seat.last_heard_ms) SendCall(mem, b.packet, b.seq);
  }
  SendPlayerAway(*room, seat.actor, false);
  Logf("room \"%s\": %s (%s) is back as actor %d, %zu/%d players", room->name.c_str(),
       p.user_id.c_str(), p.nickname.c_str(), seat.actor, room->seats(),
       static_cast<int>(joined.options.max_players));
}

}  // namespace carcity::net
