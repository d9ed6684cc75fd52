/*
 * Holds the peers, lobby and rooms of a game server in memory and turns client messages into
 * replies and room broadcasts. OnReceive() charges the rate limits and decodes a packet, then
 * Handle() checks the peer's phase and passes the message to the join, object, call or ownership
 * code. Drop() merely queues a peer for removal; the entry points finish with FlushDrops(), so
 * references to peers and rooms stay valid while a handler runs. Tick() does the timed work:
 * timeouts, seats, the directory and lobby updates. Nothing here locks, so calls must not overlap
 * between threads.
 */
#include "platform/net/room_service.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace carcity::net {
namespace {

// Zero options mean "no wish", which becomes the server's own maximum; a value such as 10 stays
// 10.
int EffectiveMax(const RoomOptions& o) {
  return o.max_players == 0 ? kMaxPlayersPerRoom : o.max_players;
}

std::string Quote(const std::string& s) {
  return "\"" + s + "\"";
}

}  // namespace

RoomService::RoomService(Transport& transport, Log& log, PeerLimits limits)
    : transport_(transport), log_(log), rate_(limits) {}

RoomService::~RoomService() = default;

void RoomService::Logf(const char* fmt, ...) {
  // Longer lines are cut at 511 characters, so a long name shortens the log line instead of
  // overflowing the buffer.
  char buf[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  log_.Write(buf);
}

RoomService::Peer* RoomService::FindPeer(PeerId id) {
  auto it = peers_.find(id);
  return it == peers_.end() ? nullptr : &it->second;
}

// Rooms are held through owning pointers, so the result stays good while other rooms are added or
// removed, until RemoveRoom() erases this one.
RoomService::Room* RoomService::FindRoom(const std::string& name) {
  auto it = rooms_.find(name);
  return it == rooms_.end() ? nullptr : it->second.get();
}

RoomService::Room* RoomService::RoomOf(Peer& p) {
  return p.phase == Peer::Phase::kRoom ? FindRoom(p.room) : nullptr;
}

const RoomService::Member* RoomService::FindMember(const Room& room, int32_t actor) const {
  for (const auto& m : room.members)
    if (m.actor == actor) return &m;
  return nullptr;
}

void RoomService::Send(PeerId to, const Message& m) {
  SendBytes(to, Pack(m));
}

// Encodes once into immutable shared bytes, so a broadcast costs one encoding however many members
// receive it.
SharedBytes RoomService::Pack(const Message& m) {
  return std::make_shared<const std::vector<uint8_t>>(Encode(m));
}

// A failed send queues a drop rather than removing the peer, because callers are often in the
// middle of a room's member list. ForPeer() is consulted only while some client speaks an older
// protocol.
void RoomService::SendBytes(PeerId to, const SharedBytes& bytes) {
  if (dropping_.count(to)) return;
  if (!transport_.Send(to, kReliableChannel, true,
                       old_clients_.empty() ? bytes : ForPeer(to, bytes)))
    Drop(to, "falls too far behind");
}

void RoomService::Fail(Peer& p, Operation op, ErrorCode code, const std::string& message) {
  Send(p.id, OperationFailed{op, code, message});
}

// The first reason given is the one logged; later calls for the same peer add no second entry. A
// later call can still ask for a flush.
void RoomService::Drop(PeerId id, const std::string& why, bool flush) {
  if (flush) flush_before_drop_.insert(id);
  if (dropping_.insert(id).second) pending_drops_.emplace_back(id, why);
}

void RoomService::FlushDrops() {
  // Removing a peer sends messages to its room, and those sends may queue more drops, so this runs
  // until the queue is empty. dropping_ is cleared only afterwards, which keeps a removed peer
  // from being queued twice.
  while (!pending_drops_.empty()) {
    // Copied, since the erase on the next line destroys the entry.
    auto [id, why] = pending_drops_.front();
    pending_drops_.erase(pending_drops_.begin());
    Peer* p = FindPeer(id);
    if (!p) continue;
    Logf("peer %s (%s) dropped: %s", p->user_id.empty() ? "-" : p->user_id.c_str(),
         p->address.c_str(), why.c_str());
    ++dropped_;
    // With the flag set, a last message such as the protocol error can go out before the
    // connection closes.
    transport_.Disconnect(id, flush_before_drop_.count(id) > 0);
    RemovePeer(id);
  }
  dropping_.clear();
  flush_before_drop_.clear();
}

void RoomService::OnConnect(PeerId id, const std::string& ip, const std::string& address,
                            uint64_t now_ms) {
  Peer p;
  p.id = id;
  p.ip = ip;
  p.address = address;
  p.connected_ms = now_ms;
  // Buckets start full, so a new peer may use its whole burst at once.
  p.messages = {static_cast<double>(rate_.message_burst), now_ms};
  p.bytes = {static_cast<double>(rate_.byte_burst), now_ms};
  p.room_creations = {static_cast<double>(kRoomCreationsPerMinute), now_ms};
  peers_[id] = std::move(p);
  // The peer is stored and counted before the limits are tested, so RemovePeer() can undo both in
  // the usual way. With a limit of 4, the fifth connection makes the count 5 and is dropped.
  if (++per_address_[ip] > rate_.peers_per_address) {
    Drop(id, "too many connections from " + ip);
  } else if (peers_.size() > rate_.max_peers) {
    Drop(id, "server full");
  }
  FlushDrops();
}

void RoomService::OnBadPacket(PeerId id, const std::string& why) {
  Drop(id, why);
  FlushDrops();
}

void RoomService::OnFellBehind(PeerId id) {
  Drop(id, "falls too far behind");
  FlushDrops();
}

void RoomService::OnDisconnect(PeerId id) {
  RemovePeer(id, /*keep_seat=*/true);
  FlushDrops();
}

void RoomService::RemovePeer(PeerId id, bool keep_seat) {
  Peer* p = FindPeer(id);
  if (!p) return;
  if (p->phase == Peer::Phase::kRoom) {
    Room* room = RoomOf(*p);
    // Keeping the seat needs a live room and a nonzero seat_keep_ms; otherwise the player leaves
    // for good.
    if (keep_seat && room && rate_.seat_keep_ms > 0) {
      KeepSeat(*p, *room);
    } else {
      LeaveRoom(*p, false);
    }
  }
  lobby_.erase(id);
  // Entries at zero are erased, so the map does not grow with addresses that are no longer
  // connected.
  if (--per_address_[p->ip] == 0) per_address_.erase(p->ip);
  locating_.erase(id);
  old_clients_.erase(id);
  if (p->phase != Peer::Phase::kHandshake)
    Logf("player %s (%s) disconnected", p->user_id.c_str(), p->nickname.c_str());
  // Comes last because p points into this map and is read up to the log line above.
  peers_.erase(id);
}

// Refills both buckets for the time passed, then charges one message and the packet's size. At 30
// messages a second, 500 ms give back 15 tokens, never beyond the burst. A balance below zero in
// either bucket means refusal, and the caller drops the peer.
bool RoomService::TakeTokens(Peer& p, std::size_t bytes, uint64_t now_ms) {
  auto refill = [now_ms](Bucket& b, double rate, double burst) {
    // The min makes a clock reading older than the last one count as no time passed, instead of
    // wrapping to a huge unsigned value.
    double dt = static_cast<double>(now_ms - std::min(now_ms, b.last_ms)) / 1000.0;
    b.tokens = std::min(burst, b.tokens + dt * rate);
    b.last_ms = now_ms;
  };
  refill(p.messages, rate_.messages_per_second, rate_.message_burst);
  refill(p.bytes, rate_.bytes_per_second, rate_.byte_burst);
  p.messages.tokens -= 1;
  p.bytes.tokens -= static_cast<double>(bytes);
  return p.messages.tokens >= 0 && p.bytes.tokens >= 0;
}

void RoomService::OnReceive(PeerId id, uint8_t channel, std::span<const uint8_t> packet,
                            uint64_t now_ms) {
  Peer* p = FindPeer(id);
  if (!p || dropping_.count(id)) return;
  // Handlers without a time parameter read this copy, such as MayCreateRoom() and the time stamp
  // on buffered calls.
  now_ms_ = now_ms;
  p->last_heard_ms = now_ms;
  // Charged before decoding, so a flood is cut off without the cost of parsing it.
  if (!TakeTokens(*p, packet.size(), now_ms)) {
    Drop(id, "rate limit exceeded");
    FlushDrops();
    return;
  }
  // The first byte is the version, and it is tested before Decode() so that the client gets a
  // reason it can show. An empty packet has no such byte and goes on to Decode().
  if (p->phase == Peer::Phase::kHandshake && !packet.empty() &&
      (packet[0] < kOldestProtocolVersion || packet[0] > kProtocolVersion)) {
    // An older or newer game: say why before hanging up.
    Send(id, Error{ErrorCode::kProtocolVersion,
                   "this server speaks protocol " + std::to_string(kProtocolVersion)});
    Drop(id, "protocol version " + std::to_string(packet[0]), /*flush=*/true);
    FlushDrops();
    return;
  }
  if (p->phase == Peer::Phase::kHandshake && !packet.empty()) p->version = packet[0];
  std::string why;
  auto m = Decode(packet, &why);
  if (!m) {
    Drop(id, why);
  } else if (!IsClientMessage(TypeOf(*m))) {
    // Poses must come on the pose channel and other messages must not: the two tests have to
    // agree, and a mismatch either way drops the peer.
    Drop(id, "server message from a client");
  } else if ((TypeOf(*m) == MsgType::kPose) != (channel == kPoseChannel)) {
    Drop(id, "message on the wrong channel");
  } else {
    Handle(*p, *m);
  }
  FlushDrops();
}

void RoomService::Tick(uint64_t now_ms) {
  now_ms_ = now_ms;
  to_free_.FreeSome();
  // The scan touches all peers, so it runs at most once in 50 ms however often Tick() is called.
  if (now_ms - last_handshake_check_ms_ >= 50) {
    last_handshake_check_ms_ = now_ms;
    for (auto& [id, p] : peers_) {
      if (p.phase == Peer::Phase::kHandshake &&
          now_ms - p.connected_ms > rate_.handshake_timeout_ms)
        Drop(id, "no hello in time");
    }
    FlushDrops();
  }
  if (now_ms - last_seat_check_ms_ >= 50) {
    last_seat_check_ms_ = now_ms;
    ExpireSeats();
    FlushDrops();
  }
  if (directory_) {
    directory_->Poll(now_ms);
    FlushDrops();
  }
  // Returning early leaves the changed names in the set, so several changes within one interval go
  // out as a single update.
  if (list_changed_.empty() || now_ms - last_list_ms_ < kRoomListIntervalMs) return;
  last_list_ms_ = now_ms;
  RoomList update;
  for (const auto& name : list_changed_) {
    // A room that still has an entry is sent as it is now. One without an entry but recorded in
    // listed_ is sent once as removed, and a name with neither adds nothing.
    if (auto entry = LobbyEntry(name)) {
      update.entries.push_back(*entry);
      listed_[name] = entry->max_players;
    } else if (auto it = listed_.find(name); it != listed_.end()) {
      update.entries.push_back({name, 0, it->second, false, true});  // as the lobby knew it
      listed_.erase(it);
    }
  }
  list_changed_.clear();
  // Splits the update to respect the message limit: were it 100, 250 entries would go out as 100,
  // 100 and 50.
  for (std::size_t i = 0; i < update.entries.size(); i += kMaxRoomListEntriesPerMessage) {
    RoomList chunk;
    auto end = std::min(update.entries.size(), i + kMaxRoomListEntriesPerMessage);
    chunk.entries.assign(update.entries.begin() + static_cast<long>(i),
                         update.entries.begin() + static_cast<long>(end));
    auto bytes = Pack(chunk);
    for (PeerId id : lobby_) SendBytes(id, bytes);
  }
  FlushDrops();
}

void RoomService::MarkListChanged(const std::string& room) {
  list_changed_.insert(room);
  if (directory_) directory_->RoomChanged(room);
}

// The first message carries full, telling the client to start afresh, and the following ones only
// add to it. With no rooms at all, one empty full list is still sent; a count that fills the last
// message exactly causes no empty one after it.
void RoomService::SendLobbyList(Peer& p) {
  RoomList list;
  list.full = true;
  for (auto& entry : LobbyEntries()) {
    list.entries.push_back(std::move(entry));
    if (list.entries.size() == kMaxRoomListEntriesPerMessage) {
      Send(p.id, list);
      list = RoomList{};
    }
  }
  if (list.full || !list.entries.empty()) Send(p.id, list);
}

void RoomService::Handle(Peer& p, Message& m) {
  MsgType type = TypeOf(m);
  if (p.phase == Peer::Phase::kHandshake) {
    // Until the hello has set a nickname and user id, no other message is accepted.
    if (type != MsgType::kHello) return Drop(p.id, "message before hello");
    auto& hello = std::get<Hello>(m);
    p.nickname = hello.nickname;
    p.user_id = "u" + std::to_string(next_user_++);
    p.token = NewSeatToken();
    p.phase = Peer::Phase::kMaster;
    // One entry here makes broadcasts go through ForPeer(), so it must be set before anything is
    // sent to this peer.
    if (p.version < kProtocolVersion) old_clients_.insert(p.id);
    // The authentication record is accepted as it is; it and the seat token are never logged.
    Logf("player %s (%s) connected from %s", p.user_id.c_str(), p.nickname.c_str(),
         p.address.c_str());
    Send(p.id, Welcome{p.user_id});
    if (VersionHas(p.version, MsgType::kSeatToken)) Send(p.id, SeatToken{p.token});
    return;
  }
  Room* room = RoomOf(p);
  switch (type) {
    case MsgType::kHello:
      return Drop(p.id, "second hello");
    case MsgType::kSetNickname:
      p.nickname = std::get<SetNickname>(m).nickname;
      if (room) {
        auto bytes = Pack(PlayerUpdated{p.actor, p.nickname});
        for (const auto& mem : room->members) SendBytes(mem.peer, bytes);
      }
      return;
    case MsgType::kJoinLobby:
      if (room) return Fail(p, Operation::kJoinLobby, ErrorCode::kInvalidOperation, "in a room");
      p.phase = Peer::Phase::kLobby;
      lobby_.insert(p.id);
      Send(p.id, LobbyJoined{});
      return SendLobbyList(p);
    case MsgType::kLeaveLobby:
      // The phase changes only from the lobby; a player in a room who sends this stays in the
      // room.
      if (p.phase == Peer::Phase::kLobby) p.phase = Peer::Phase::kMaster;
      lobby_.erase(p.id);
      return;
    case MsgType::kCreateRoom: {
      auto& c = std::get<CreateRoom>(m);
      return HandleJoin(p, Operation::kCreateRoom, c.name, &c.options);
    }
    case MsgType::kJoinRoom:
      return HandleJoin(p, Operation::kJoinRoom, std::get<JoinRoom>(m).name, nullptr);
    case MsgType::kJoinOrCreateRoom: {
      auto& c = std::get<JoinOrCreateRoom>(m);
      // Passed on as a join, not a create, because HandleJoin() refuses a create when the room
      // exists. Failures are therefore reported under kJoinRoom too.
      return HandleJoin(p, Operation::kJoinRoom, c.name, &c.options);
    }
    case MsgType::kJoinRandomRoom:
      return HandleJoin(p, Operation::kJoinRandomRoom, "", nullptr);
    case MsgType::kResumeRoom:
      return HandleResume(p, std::get<ResumeRoom>(m));
    case MsgType::kLeaveRoom:
      if (room) LeaveRoom(p, true);
      return;
    case MsgType::kPose: {
      if (!room) return;  // poses travel unordered with room traffic; a late one is harmless
      auto& pose = std::get<Pose>(m);
      auto it = room->views.find(pose.view_id);
      // A pose for an object that is gone or has changed hands is ignored without penalty, since
      // it may have been sent before the news arrived.
      if (it == room->views.end() || it->second.owner != p.actor) return;
      // A later joiner's copy starts where the object is now.
      it->second.data.position = pose.position;
      it->second.data.rotation = pose.rotation;
      auto bytes = Pack(PoseEvent{p.actor, std::move(pose)});
      for (const auto& mem : room->members) {
        // These sends bypass SendBytes(), which would drop a peer for a failed send, so the test
        // for peers being dropped is repeated here.
        if (mem.actor == p.actor || dropping_.count(mem.peer)) continue;
        transport_.Send(mem.peer, kPoseChannel, false,  // dropped when the peer lags
                        old_clients_.empty() ? bytes : ForPeer(mem.peer, bytes));
      }
      return;
    }
    default:
      break;
  }
  // Everything below belongs to a room, and a client only sends it while in one.
  if (!room) return Drop(p.id, "room message outside a room");
  switch (type) {
    case MsgType::kSetScene: {
      if (p.actor != room->master) return;  // the master may have just changed
      // Stored as well as broadcast, because EnterRoom() gives the scene to later joiners.
      room->scene = std::get<SetScene>(m).scene;
      Logf("room %s: scene %s (%d)", Quote(room->name).c_str(), room->scene.name.c_str(),
           room->scene.build_index);
      auto bytes = Pack(SceneChanged{room->scene});
      for (const auto& mem : room->members)
        if (mem.actor != p.actor) SendBytes(mem.peer, bytes);
      return;
    }
    case MsgType::kInstantiate:
      return HandleInstantiate(p, *room, std::get<Instantiate>(m));
    case MsgType::kDestroy: {
      int32_t id = std::get<Destroy>(m).view_id;
      auto it = room->views.find(id);
      // Unknown or no longer ours: ownership may have moved while the message was on its way.
      if (it == room->views.end() || it->second.owner != p.actor) return;
      // Takes the calls buffered on the object with it, so later joiners are not sent calls for an
      // object they never receive.
      RemoveView(*room, id);
      auto bytes = Pack(Destroyed{id});
      for (const auto& mem : room->members)
        if (mem.actor != p.actor) SendBytes(mem.peer, bytes);
      return;
    }
    case MsgType::kRpc:
      return HandleRpc(p, *room, std::get<Rpc>(m));
    case MsgType::kRequestOwnership:
    case MsgType::kTransferOwnership:
      return HandleOwnership(p, *room, m);
    default:
      return Drop(p.id, "unexpected message");
  }
}

// One path for creating, joining, joining or creating, and random joining. A null create means the
// room must already exist. With located set, the directory is not asked again.
void RoomService::HandleJoin(Peer& p, Operation op, const std::string& name,
                             const RoomOptions* create, bool located) {
  if (p.phase == Peer::Phase::kRoom) {
    return Fail(p, op, ErrorCode::kInvalidOperation, "already in room " + Quote(p.room));
  }
  if (locating_.count(p.id)) {
    return Fail(p, op, ErrorCode::kInvalidOperation, "already joining a room");
  }
  // Takes the first suitable room in map order. Unlike a join by name, it also requires the room
  // to be visible, and it never creates one.
  if (op == Operation::kJoinRandomRoom) {
    for (auto& [n, r] : rooms_) {
      if (r->options.is_open && r->options.is_visible &&
          static_cast<int>(r->seats()) < EffectiveMax(r->options) &&
          r->next_actor <= kMaxActorNumber) {
        return EnterRoom(p, *r, false);
      }
    }
    return Fail(p, op, ErrorCode::kNoRandomMatch, "no open room with a free place");
  }
  Room* room = FindRoom(name);
  if (room && op == Operation::kCreateRoom) {
    return Fail(p, op, ErrorCode::kRoomAlreadyExists, "room " + Quote(name) + " already exists");
  }
  if (!room && directory_ && !located) return LocateAndJoin(p, op, name, create);
  if (!room) {
    if (!create) return Fail(p, op, ErrorCode::kRoomDoesNotExist, "no room " + Quote(name));
    if (create->max_players > kMaxPlayersPerRoom) {
      return Fail(p, op, ErrorCode::kInvalidOperation,
                  "a room holds at most " + std::to_string(kMaxPlayersPerRoom) + " players");
    }
    if (rooms_.size() >= kMaxRooms) {
      return Fail(p, op, ErrorCode::kServerFull,
                  "the server already has " + std::to_string(kMaxRooms) + " rooms");
    }
    // Tested last because success spends a creation token; requests refused above cost the player
    // nothing.
    if (!MayCreateRoom(p, op)) return;
    auto fresh = std::make_unique<Room>();
    fresh->name = name;
    fresh->options = *create;
    // RemoveRoom() needs this address to lower the same count that is raised on the next line.
    fresh->creator_ip = p.ip;
    ++rooms_per_address_[p.ip];
    // Taken before the move; the Room itself stays where it is when its owning pointer moves into
    // the map.
    room = fresh.get();
    rooms_[name] = std::move(fresh);
    Logf("room %s created by %s, at most %d players", Quote(name).c_str(), p.user_id.c_str(),
         EffectiveMax(room->options));
    return EnterRoom(p, *room, true);
  }
  int max = EffectiveMax(room->options);
  // Fullness is tested before openness, so a room that is both full and closed answers kRoomFull.
  if (static_cast<int>(room->seats()) >= max) {
    Logf("room %s: %s refused, full (%d of %d players)", Quote(name).c_str(), p.user_id.c_str(),
         max, max);
    return Fail(p, op, ErrorCode::kRoomFull,
                "room " + Quote(name) + " is full (" + std::to_string(max) + " of " +
                    std::to_string(max) + " players)");
  }
  // Actor numbers are not reused, so a room that has run through them takes nobody new, even with
  // free places.
  if (!room->options.is_open || room->next_actor > kMaxActorNumber) {
    return Fail(p, op, ErrorCode::kRoomClosed, "room " + Quote(name) + " is closed");
  }
  EnterRoom(p, *room, false);
}

// The order of sends matters: the newcomer first learns the room and its players, then receives
// the objects, then the calls made on them. The others hear of the newcomer at the end.
void RoomService::EnterRoom(Peer& p, Room& room, bool created) {
  lobby_.erase(p.id);
  p.phase = Peer::Phase::kRoom;
  p.room = room.name;
  p.actor = room.next_actor++;
  room.members.push_back({p.actor, p.id});
  // Zero stands for no master, so the first player in takes the role.
  if (room.master == 0) room.master = p.actor;
  MarkListChanged(room.name);

  JoinedRoom joined;
  joined.name = room.name;
  joined.options = room.options;
  // The client is told the real maximum instead of the zero that may be stored.
  joined.options.max_players = static_cast<uint8_t>(EffectiveMax(room.options));
  joined.created = created;
  joined.local_actor = p.actor;
  joined.master_actor = room.master;
  joined.scene = room.scene;
  joined.players = RoomPlayers(room);
  Send(p.id, joined);
  if (VersionHas(p.version, MsgType::kPlayerAway))
    for (const auto& seat : room.away) Send(p.id, PlayerAway{seat.actor, true});

  // Later joiners get the room's objects in creation order, then the buffered calls in order.
  SendViews(p.id, room);
  // Replays through the member's own record, not a copy, because SendCall() counts what this
  // member has been sent.
  for (auto& mem : room.members)
    if (mem.actor == p.actor)
      for (const auto& b : room.buffered) SendCall(mem, b.packet, b.seq);

  auto entered = Pack(PlayerEntered{{p.actor, p.user_id, p.nickname}});
  for (const auto& mem : room.members)
    if (mem.actor != p.actor) SendBytes(mem.peer, entered);
  Logf("room %s: %s (%s) joined as actor %d, %zu/%d players", Quote(room.name).c_str(),
       p.user_id.c_str(), p.nickname.c_str(), p.actor, room.seats(), EffectiveMax(room.options));
}

void RoomService::LeaveRoom(Peer& p, bool notify) {
  // Looked up first, since p.room is cleared a few lines below.
  Room* room = FindRoom(p.room);
  p.phase = Peer::Phase::kMaster;
  int32_t actor = p.actor;
  p.actor = 0;
  p.room.clear();
  if (notify) Send(p.id, LeftRoom{});
  if (!room) return;
  auto& members = room->members;
  // Taken off the list before RemoveActor() runs, so the leaver is not sent the removal of its own
  // objects.
  members.erase(std::remove_if(members.begin(), members.end(),
                               [&](const Member& m) { return m.actor == actor; }),
                members.end());
  MarkListChanged(room->name);
  Logf("room %s: %s left, %zu/%d players", Quote(room->name).c_str(), p.user_id.c_str(),
       room->seats(), EffectiveMax(room->options));
  if (room->seats() == 0) {
    // Copied because the name belongs to the Room that RemoveRoom() destroys.
    std::string name = room->name;
    Logf("room %s removed", Quote(name).c_str());
    RemoveRoom(name);
    return;
  }
  RemoveActor(*room, actor);
}

void RoomService::RemoveActor(Room& room, int32_t actor) {
  auto& members = room.members;
  // Objects owned by the leaver go with it, and so do the calls buffered on them.
  std::vector<std::pair<uint64_t, int32_t>> owned;
  for (const auto& [id, v] : room.views)
    if (v.owner == actor) owned.emplace_back(v.seq, id);
  // Sorts by creation number so that removals are announced in the order the objects were made.
  // The pairs (5, 2003) and (2, 2007) give 2007 first.
  std::sort(owned.begin(), owned.end());
  std::vector<int32_t> ids;
  for (auto [seq, id] : owned) ids.push_back(id);
  // Removing them together takes one pass over the buffered calls instead of one per object.
  RemoveViews(room, ids);
  for (int32_t id : ids) {
    auto bytes = Pack(Destroyed{id});
    for (const auto& mem : members) SendBytes(mem.peer, bytes);
  }
  auto left = Pack(PlayerLeft{actor});
  for (const auto& mem : members) SendBytes(mem.peer, left);
  // Marks the role as vacant, after the departure has been announced, and leaves it to
  // EnsureMaster() to fill.
  if (room.master == actor) room.master = 0;
  EnsureMaster(room);
}

void RoomService::RemoveView(Room& room, int32_t view_id) {
  RemoveViews(room, {view_id});
}

void RoomService::RemoveViews(Room& room, std::vector<int32_t> view_ids) {
  // Needed by the binary search below.
  std::sort(view_ids.begin(), view_ids.end());
  for (int32_t id : view_ids) room.views.erase(id);
  auto& b = room.buffered;
  // Compacts in place and keeps the order, which replay to later joiners depends on. For calls on
  // views 5, 7, 5, 9 with 5 removed, 7 and 9 move to the front and the erase cuts two entries from
  // the tail.
  auto keep = b.begin();
  for (auto it = b.begin(); it != b.end(); ++it) {
    if (std::binary_search(view_ids.begin(), view_ids.end(), it->view_id)) {
      // Subtracted before the packet is moved away, so the byte count keeps matching the calls
      // still held.
      room.buffered_bytes -= it->packet->size();
      to_free_.Add(std::move(it->packet));
    } else {
      if (keep != it) *keep = std::move(*it);
      ++keep;
    }
  }
  b.erase(keep, b.end());
}

// Applies two limits: rooms now standing that were created from this address, and the pace of
// creation by this peer. On refusal it has already sent the failure, so the caller just returns.
bool RoomService::MayCreateRoom(Peer& p, Operation op) {
  auto it = rooms_per_address_.find(p.ip);
  if (it != rooms_per_address_.end() && it->second >= kMaxRoomsPerAddress) {
    Logf("room refused to %s (%s): %zu rooms from this address", p.user_id.c_str(),
         p.address.c_str(), it->second);
    Fail(p, op, ErrorCode::kServerFull,
         "your address already has " + std::to_string(kMaxRoomsPerAddress) + " rooms");
    return false;
  }
  Bucket& b = p.room_creations;
  // With 6 rooms a minute this is 0.0001 tokens per millisecond, or one new room every 10 seconds
  // once the burst is used.
  double per_ms = kRoomCreationsPerMinute / 60000.0;
  b.tokens = std::min<double>(
      kRoomCreationsPerMinute,
      b.tokens + per_ms * static_cast<double>(now_ms_ - std::min(now_ms_, b.last_ms)));
  b.last_ms = now_ms_;
  // A refusal takes no token and leaves the peer connected, unlike TakeTokens(), which charges
  // first and whose refusal ends the connection.
  if (b.tokens < 1) {
    Logf("room refused to %s (%s): more than %u rooms created in a minute", p.user_id.c_str(),
         p.address.c_str(), kRoomCreationsPerMinute);
    Fail(
        p, op, ErrorCode::kServerFull,
        "too many rooms created; at most " + std::to_string(kRoomCreationsPerMinute) + " a minute");
    return false;
  }
  b.tokens -= 1;
  return true;
}

void RoomService::RemoveRoom(const std::string& name) {
  auto it = rooms_.find(name);
  if (it == rooms_.end()) return;
  Room& room = *it->second;
  // Uses the creator's address, which may differ from that of the last player to leave.
  auto count = rooms_per_address_.find(room.creator_ip);
  if (count != rooms_per_address_.end() && --count->second == 0) rooms_per_address_.erase(count);
  // The buffered calls are freed over the next rounds of the loop, not here.
  for (auto& b : room.buffered) to_free_.Add(std::move(b.packet));
  rooms_.erase(it);
}

void RoomService::HandleInstantiate(Peer& p, Room& room, Instantiate& m) {
  // Clients choose their own ids, and the range ties each id to its actor. With 1000 ids per
  // actor, actor 2 could use 2001 to 2999, while 2000 is refused for its zero remainder.
  if (m.view_id / kViewIdsPerActor != p.actor || m.view_id % kViewIdsPerActor == 0) {
    return Drop(p.id, "view id " + std::to_string(m.view_id) + " outside its range");
  }
  if (room.views.count(m.view_id)) {
    return Drop(p.id, "view id " + std::to_string(m.view_id) + " already in use");
  }
  std::size_t created = 0;
  // Counts by creator, not owner, so handing objects to other players does not free places.
  for (const auto& [id, v] : room.views) created += (v.creator == p.actor);
  if (created >= kMaxViewsPerActor) return Drop(p.id, "too many network objects");
  if (room.views.size() >= kMaxViewsPerRoom) {
    // Another client may have taken the last place a moment earlier: take it back quietly.
    Logf("room %s: full of network objects, view %d refused", Quote(room.name).c_str(), m.view_id);
    // The client already shows the object, so it is told to remove it. It is not dropped, because
    // it could not have known the room was full.
    return Send(p.id, Destroyed{m.view_id});
  }
  View v;
  v.owner = v.creator = p.actor;
  v.seq = room.next_view_seq++;
  v.data = std::move(m);
  // Packed before v is moved into the map. The sender is left out below, as it made the object
  // itself.
  auto bytes = Pack(Instantiated{v.owner, v.creator, v.data});
  room.views.emplace(v.data.view_id, std::move(v));
  for (const auto& mem : room.members)
    if (mem.actor != p.actor) SendBytes(mem.peer, bytes);
}

void RoomService::HandleRpc(Peer& p, Room& room, Rpc& m) {
  if (!room.views.count(m.view_id)) return;  // destroyed while the call was on its way
  RpcTarget target = m.target;
  auto bytes = Pack(RpcEvent{p.actor, m.view_id, std::move(m.method), std::move(m.args)});
  bool keep = false;
  if (IsBuffered(target)) {
    // Both limits must hold, the number of calls and their total size. A call that fits neither or
    // just one still reaches the players present, but later joiners will not see it.
    keep = room.buffered.size() < kMaxBufferedCallsPerRoom &&
           room.buffered_bytes + bytes->size() <= kMaxBufferedBytesPerRoom;
    if (!keep && !room.buffer_full_logged) {
      Logf("room %s: buffered calls full, later calls reach only present players",
           Quote(room.name).c_str());
      room.buffer_full_logged = true;
    }
  }
  // Zero marks a call that is not kept, and SendCall() relies on that to tell the two kinds apart.
  uint64_t seq = keep ? room.next_call_seq++ : 0;
  switch (target) {
    case RpcTarget::kMasterClient:
      for (auto& mem : room.members)
        if (mem.actor == room.master) SendCall(mem, bytes, 0);
      return;
    case RpcTarget::kAll:
    case RpcTarget::kAllBuffered:
      for (auto& mem : room.members) SendCall(mem, bytes, seq);
      break;
    case RpcTarget::kOthers:
    case RpcTarget::kOthersBuffered:
      for (auto& mem : room.members)
        if (mem.actor != p.actor) SendCall(mem, bytes, seq);
      break;
  }
  if (!keep) return;
  // Added before the move on the next line leaves bytes empty.
  room.buffered_bytes += bytes->size();
  room.buffered.push_back({m.view_id, std::move(bytes), now_ms_, seq});
}

// Notes at which position in this member's stream each buffered call was sent. Starting from a
// count of 0, calls with seq 0, 4, 0, 5 leave the pairs (1, 4) and (3, 5) and a count of 4.
void RoomService::SendCall(Member& member, const SharedBytes& bytes, uint64_t seq) {
  SendBytes(member.peer, bytes);
  CallsSent& sent = member.calls;
  if (seq != 0) {
    sent.buffered.emplace_back(sent.count, seq);
    if (sent.buffered.size() > kMaxBufferedCallsPerRoom) {
      sent.buffered.pop_front();
      // Records that the oldest pairs are gone, so the list no longer covers the whole stream.
      sent.trimmed = true;
    }
  }
  ++sent.count;
}

// A request only passes the question to the current owner; ownership moves when that owner sends a
// transfer.
void RoomService::HandleOwnership(Peer& p, Room& room, const Message& m) {
  if (auto* req = std::get_if<RequestOwnership>(&m)) {
    auto it = room.views.find(req->view_id);
    if (it == room.views.end()) return Send(p.id, OwnershipFailed{req->view_id, p.actor});
    if (it->second.owner == p.actor) return;
    if (const Member* owner = FindMember(room, it->second.owner))
      Send(owner->peer, OwnershipRequested{req->view_id, p.actor});
    return;
  }
  const auto& t = std::get<TransferOwnership>(m);
  auto it = room.views.find(t.view_id);
  // An unknown object, a sender who does not own it and a new owner who is not in the room get the
  // same answer.
  if (it == room.views.end() || it->second.owner != p.actor || !FindMember(room, t.new_owner)) {
    return Send(p.id, OwnershipFailed{t.view_id, p.actor});
  }
  if (t.new_owner == p.actor) return;
  // The creator stays as it was, so the object still counts against its maker's limit.
  it->second.owner = t.new_owner;
  Logf("room %s: view %d passes from actor %d to actor %d", Quote(room.name).c_str(), t.view_id,
       p.actor, t.new_owner);
  auto bytes = Pack(OwnershipChanged{t.view_id, t.new_owner, p.actor});
  // Goes to the whole room, including the old and the new owner, so that they all switch on the
  // same message.
  for (const auto& mem : room.members) SendBytes(mem.peer, bytes);
}

RoomServiceStats RoomService::stats() const {
  RoomServiceStats s;
  s.peers = peers_.size();
  s.rooms = rooms_.size();
  s.dropped_peers = dropped_;
  // Summed afresh on each call, so the cost grows with the number of rooms.
  for (const auto& [n, r] : rooms_) s.buffered_calls += r->buffered.size();
  s.buffers_to_free = to_free_.queued();
  return s;
}

}  // namespace carcity::net
