// The room service's side of a cluster: rooms that are not here are looked up in the directory,
// and the lobby lists the other servers' rooms next to this server's.
#include "platform/net/room_service.h"

namespace carcity::net {
namespace {

// A max_players of 0 means the creator set no limit, so the room gets kMaxPlayersPerRoom and
// listings show that number instead of 0.
int EffectiveMax(const RoomOptions& o) {
  return o.max_players == 0 ? kMaxPlayersPerRoom : o.max_players;
}

std::string Quote(const std::string& s) {
  return "\"" + s + "\"";
}

}  // namespace

// Hidden rooms are reported too, with their visible flag, so the caller must filter them. The
// player count includes kept seats: 2 connected players and 1 away give 3.
std::optional<DirectoryRoom> RoomService::LocalRoom(const std::string& name) const {
  auto it = rooms_.find(name);
  if (it == rooms_.end()) return std::nullopt;
  const Room& r = *it->second;
  return DirectoryRoom{name, static_cast<uint8_t>(r.seats()),
                       static_cast<uint8_t>(EffectiveMax(r.options)), r.options.is_open,
                       r.options.is_visible};
}

std::vector<DirectoryRoom> RoomService::LocalRooms() const {
  std::vector<DirectoryRoom> out;
  out.reserve(rooms_.size());
  // The optional always holds a value here, because the name comes from rooms_ itself.
  for (const auto& [name, r] : rooms_) out.push_back(*LocalRoom(name));
  return out;
}

// Replaces the remote list and marks each name that vanished, changed or appeared. If a name
// occurs twice in the input, the last entry wins.
void RoomService::SetRemoteRooms(const std::vector<DirectoryRoom>& rooms) {
  std::map<std::string, DirectoryRoom> fresh;
  for (const auto& r : rooms) fresh[r.name] = r;
  // Only what changed goes to the lobby, batched like local changes.
  for (const auto& [name, r] : remote_) {
    auto it = fresh.find(name);
    // The end check must come first, since the other tests dereference the iterator. A room going
    // from 3 to 4 players is marked; one with the same four values is not.
    if (it == fresh.end() || it->second.players != r.players || it->second.open != r.open ||
        it->second.visible != r.visible || it->second.max_players != r.max_players)
      list_changed_.insert(name);
  }
  for (const auto& [name, r] : fresh)
    if (!remote_.count(name)) list_changed_.insert(name);
  // Replaced last, because both loops above compare against the old list.
  remote_ = std::move(fresh);
}

// Gives nullopt both for an unknown room and for a hidden one, so callers cannot tell the two
// apart.
std::optional<RoomListEntry> RoomService::LobbyEntry(const std::string& name) const {
  // A room here is known exactly; the directory's copy of it may lag.
  if (auto it = rooms_.find(name); it != rooms_.end()) {
    const Room& r = *it->second;
    // Returning here also keeps a stale remote copy of a hidden local room out of the list.
    if (!r.options.is_visible) return std::nullopt;
    return RoomListEntry{name, static_cast<uint8_t>(r.seats()),
                         static_cast<uint8_t>(EffectiveMax(r.options)), r.options.is_open, false};
  }
  auto it = remote_.find(name);
  if (it == remote_.end() || !it->second.visible) return std::nullopt;
  return RoomListEntry{name, it->second.players, it->second.max_players, it->second.open, false};
}

std::vector<RoomListEntry> RoomService::LobbyEntries() const {
  std::vector<RoomListEntry> out;
  auto local = rooms_.begin();
  auto remote = remote_.begin();
  // Both maps are sorted by name: merge them so the lobby sees one sorted list.
  while (local != rooms_.end() || remote != remote_.end()) {
    const std::string* name;
    if (remote == remote_.end() || (local != rooms_.end() && local->first <= remote->first)) {
      name = &local->first;
      // A name in both maps is listed once: local a, c and remote b, c give a, b, c.
      if (remote != remote_.end() && remote->first == local->first) ++remote;
      ++local;
    } else {
      name = &remote->first;
      ++remote;
    }
    if (auto e = LobbyEntry(*name)) out.push_back(std::move(*e));
  }
  return out;
}

// The buffer may be shared by many peers, so the version byte is patched in a private copy, and
// peers that need no change get the same buffer back.
SharedBytes RoomService::ForPeer(PeerId to, const SharedBytes& bytes) const {
  if (!old_clients_.count(to) || bytes->empty()) return bytes;
  auto it = peers_.find(to);
  if (it == peers_.end()) return bytes;
  // Every message an older client may get reads the same in its version but for the first byte.
  auto copy = std::make_shared<std::vector<uint8_t>>(*bytes);
  (*copy)[0] = it->second.version;
  return copy;
}

// Needs a directory to be set. The join finishes in the callback, which may find the peer's state
// changed.
void RoomService::LocateAndJoin(Peer& p, Operation op, const std::string& name,
                                const RoomOptions* create) {
  LocateMode mode = !create                        ? LocateMode::kJoin
                    : op == Operation::kCreateRoom ? LocateMode::kCreate
                                                   : LocateMode::kJoinOrCreate;
  // Checked before the directory is asked. 0 passes, as it stands for the default limit.
  if (create && create->max_players > kMaxPlayersPerRoom) {
    return Fail(p, op, ErrorCode::kInvalidOperation,
                "a room holds at most " + std::to_string(kMaxPlayersPerRoom) + " players");
  }
  // Copied because the callback may run after the caller's options are gone.
  std::optional<RoomOptions> options;
  if (create) options = *create;
  // Inserted before the lookup, so that a callback that runs at once still finds the entry to
  // erase.
  locating_.insert(p.id);
  // The callback keeps the id and not the reference, since the peer may be removed before the
  // answer comes.
  PeerId id = p.id;
  directory_->Locate(
      name, mode, options.value_or(RoomOptions{}), /*here_only=*/p.version < 2,
      [this, id, op, name, options](const Placement& where) {
        // Erased before any early return, so no outcome leaves the peer marked as waiting.
        locating_.erase(id);
        Peer* peer = FindPeer(id);
        // An answer is ignored if the peer has gone, is being dropped or has entered a room
        // meanwhile.
        if (!peer || dropping_.count(id) || peer->phase == Peer::Phase::kRoom) return;
        switch (where.kind) {
          case Placement::Kind::kHere:
            // With located set, HandleJoin knows the directory has already answered.
            return HandleJoin(*peer, op, name, options ? &*options : nullptr, /*located=*/true);
          case Placement::Kind::kElsewhere:
            if (peer->version < 2) {
              return Fail(*peer, op, ErrorCode::kRoomOnOtherServer,
                          "room " + Quote(name) + " is on another server (" + where.address +
                              "); this game is too old to follow it there");
            }
            Logf("room %s: %s sent to %s", Quote(name).c_str(), peer->user_id.c_str(),
                 where.address.c_str());
            // The flag is true only for a join that carries options, meaning join or create; a
            // plain join or a create sends false.
            return Send(id, Redirect{op, op == Operation::kJoinRoom && options.has_value(), name,
                                     options.value_or(RoomOptions{}), where.address});
          case Placement::Kind::kExists:
            return Fail(*peer, op, ErrorCode::kRoomAlreadyExists,
                        "room " + Quote(name) + " already exists");
          case Placement::Kind::kMissing:
            return Fail(*peer, op, ErrorCode::kRoomDoesNotExist, "no room " + Quote(name));
          case Placement::Kind::kUnavailable:
            return Fail(*peer, op, ErrorCode::kDirectoryUnavailable,
                        "the room directory is unavailable: only rooms on this server can be "
                        "joined now");
        }
      });
}

}  // namespace carcity::net
