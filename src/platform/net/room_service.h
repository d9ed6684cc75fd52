#pragma once
// The room service's rules, apart from the transport: peers, the lobby, rooms with their players,
// master client, scene, network views and buffered calls. Every message from a peer is checked;
// a malformed or hostile one drops that peer with one log line.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"
#include "platform/net/deferred_free.h"
#include "platform/net/directory.h"
#include "platform/net/limits.h"
#include "platform/net/protocol.h"

namespace carcity::net {

using PeerId = uint64_t;

// What the room service needs from the network below it.
class Transport {
 public:
  virtual ~Transport() = default;
  // Queues bytes for a peer (one buffer may go to many peers). false: the peer already has too
  // much queued and was not sent to.
  virtual bool Send(PeerId peer, uint8_t channel, bool reliable, const SharedBytes& bytes) = 0;
  // Ends the connection (after what is queued for it when `flush` is set); no disconnect is
  // reported back for it.
  virtual void Disconnect(PeerId peer, bool flush) = 0;
};

struct PeerLimits {
  uint32_t messages_per_second = kRateLimitMessagesPerSecond;
  uint32_t message_burst = kRateLimitMessageBurst;
  uint32_t bytes_per_second = kRateLimitBytesPerSecond;
  uint32_t byte_burst = kRateLimitByteBurst;
  uint32_t handshake_timeout_ms = kHandshakeTimeoutMs;
  // A peer that acknowledges nothing for this long has dropped (ENet's timeout).
  uint32_t peer_timeout_ms = kPeerTimeoutMinimumMs;
  std::size_t peers_per_address = kEnetMaxPeersPerAddress;  // across all of the server's hosts
  std::size_t max_peers = kServerMaxPeers;                  // likewise
  // How long a player whose connection dropped keeps its seat, objects and buffered calls (0:
  // it leaves at once, as before).
  uint32_t seat_keep_ms = kSeatKeepMs;
};

struct RoomServiceStats {
  std::size_t peers = 0;
  std::size_t rooms = 0;
  std::size_t dropped_peers = 0;
  std::size_t buffered_calls = 0;
  std::size_t buffers_to_free = 0;  // released buffered calls not yet freed
};

// A fresh resume token: 128 random bits from the system's generator, as hex digits.
std::string NewSeatToken();
// Compares two tokens in time that does not depend on where they differ.
bool SameSeatToken(std::string_view a, std::string_view b);

class RoomService {
 public:
  RoomService(Transport& transport, Log& log, PeerLimits limits = {});
  ~RoomService();

  // ip: the peer's address without the port, for the per-address limit; address: for logs.
  void OnConnect(PeerId peer, const std::string& ip, const std::string& address, uint64_t now_ms);
  void OnReceive(PeerId peer, uint8_t channel, std::span<const uint8_t> packet, uint64_t now_ms);
  void OnDisconnect(PeerId peer);
  // The transport could not queue more for this peer: drop it.
  void OnFellBehind(PeerId peer);
  // The transport saw something from this peer that it will not deliver (a packet beyond the
  // size limit): drop it.
  void OnBadPacket(PeerId peer, const std::string& why);
  // Batched lobby updates and handshake timeouts; call every loop iteration.
  void Tick(uint64_t now_ms);

  RoomServiceStats stats() const;

  // ---- Cluster (room_service_directory.cpp) ----
  // With a directory, rooms this server does not have are looked up there (answering a Redirect
  // when they live elsewhere) and the lobby lists the other servers' rooms too. Null: alone.
  void SetDirectory(RoomDirectory* directory) { directory_ = directory; }
  std::vector<DirectoryRoom> LocalRooms() const;
  std::optional<DirectoryRoom> LocalRoom(const std::string& name) const;
  // The other servers' rooms, as the directory last saw them (replaces the previous list).
  void SetRemoteRooms(const std::vector<DirectoryRoom>& rooms);

 private:
  struct Bucket {
    double tokens = 0;
    uint64_t last_ms = 0;
  };
  struct Peer {
    PeerId id = 0;
    std::string ip, address;
    enum class Phase { kHandshake, kMaster, kLobby, kRoom } phase = Phase::kHandshake;
    uint64_t connected_ms = 0;
    std::string user_id;
    std::string nickname;
    std::string room;  // name of the room while in one
    int32_t actor = 0;
    uint8_t version = kProtocolVersion;  // of its hello; answers use it
    std::string token;                   // proves the user id on a resume; never logged
    uint64_t last_heard_ms = 0;
    Bucket messages, bytes;
    Bucket room_creations;
  };
  struct View {
    int32_t owner = 0;
    int32_t creator = 0;
    uint64_t seq = 0;  // creation order, for later joiners
    Instantiate data;
  };
  struct Buffered {
    int32_t view_id = 0;
    SharedBytes packet;
    uint64_t at_ms = 0;  // when it arrived, for a player taking its seat back
    uint64_t seq = 0;    // arrival order in the room, from 1
  };
  // What a member was sent of the room's calls, so that a player taking its seat back is sent
  // exactly the buffered calls it had not got: the calls reach a client reliably and in order,
  // so its count of calls received tells which of them it has.
  struct CallsSent {
    uint32_t count = 0;  // remote calls sent to this member since it joined
    // (index among those calls, seq) of each buffered call among them, oldest first; at most
    // the room's buffered calls, so `trimmed` tells when older ones were let go.
    std::deque<std::pair<uint32_t, uint64_t>> buffered;
    bool trimmed = false;
  };
  struct Member {
    int32_t actor = 0;
    PeerId peer = 0;
    CallsSent calls;
  };
  // A player whose connection dropped: its seat waits for it until `until_ms`.
  struct Seat {
    int32_t actor = 0;
    std::string user_id, nickname, token;
    uint64_t until_ms = 0;
    uint64_t last_heard_ms = 0;
    CallsSent calls;
  };
  struct Room {
    std::string name;
    RoomOptions options;
    std::vector<Member> members;  // join order, connected players
    std::vector<Seat> away;       // kept seats, by actor
    std::size_t seats() const { return members.size() + away.size(); }
    int32_t master = 0;
    int32_t next_actor = 1;
    SceneRef scene;
    std::unordered_map<int32_t, View> views;
    uint64_t next_view_seq = 0;
    uint64_t next_call_seq = 1;
    std::deque<Buffered> buffered;
    std::size_t buffered_bytes = 0;
    bool buffer_full_logged = false;
    std::string creator_ip;  // the room counts against this address while it exists
  };

  void Handle(Peer& p, Message& m);
  // located: the directory has said the room belongs here (or has none to ask).
  void HandleJoin(Peer& p, Operation op, const std::string& name, const RoomOptions* create,
                  bool located = false);
  void LocateAndJoin(Peer& p, Operation op, const std::string& name, const RoomOptions* create);
  std::optional<RoomListEntry> LobbyEntry(const std::string& name) const;
  std::vector<RoomListEntry> LobbyEntries() const;
  SharedBytes ForPeer(PeerId to, const SharedBytes& bytes) const;
  void HandleRpc(Peer& p, Room& room, Rpc& m);
  void HandleInstantiate(Peer& p, Room& room, Instantiate& m);
  void HandleOwnership(Peer& p, Room& room, const Message& m);
  void EnterRoom(Peer& p, Room& room, bool created);
  void LeaveRoom(Peer& p, bool notify);
  void RemoveView(Room& room, int32_t view_id);
  // Removes views and their buffered calls in one pass over the room's buffer.
  void RemoveViews(Room& room, std::vector<int32_t> view_ids);
  bool MayCreateRoom(Peer& p, Operation op);
  void RemoveRoom(const std::string& name);
  void SendLobbyList(Peer& p);

  void Send(PeerId to, const Message& m);
  void SendBytes(PeerId to, const SharedBytes& bytes);
  static SharedBytes Pack(const Message& m);
  void Fail(Peer& p, Operation op, ErrorCode code, const std::string& message);
  // Drops a peer after the current message: one log line, then it leaves its room.
  void Drop(PeerId peer, const std::string& why, bool flush = false);
  void FlushDrops();
  // keep_seat: the connection dropped (not a leave, not a drop by the server).
  void RemovePeer(PeerId peer, bool keep_seat = false);

  // ---- Kept seats (room_service_seats.cpp) ----
  void KeepSeat(Peer& p, Room& room);
  void HandleResume(Peer& p, const ResumeRoom& m);
  void ExpireSeats();
  // Removes a player's objects (with their buffered calls) and tells the others it left.
  void RemoveActor(Room& room, int32_t actor);
  // Moves the master role to the first connected player if the master is not one.
  void EnsureMaster(Room& room);
  void SendPlayerAway(Room& room, int32_t actor, bool away);
  std::vector<PlayerInfo> RoomPlayers(const Room& room) const;
  // Sends the room's objects in creation order.
  void SendViews(PeerId to, const Room& room);
  uint8_t VersionOf(PeerId peer) const;
  uint64_t last_seat_check_ms_ = 0;
  bool TakeTokens(Peer& p, std::size_t bytes, uint64_t now_ms);

  Peer* FindPeer(PeerId id);
  Room* FindRoom(const std::string& name);
  Room* RoomOf(Peer& p);
  const Member* FindMember(const Room& room, int32_t actor) const;
  // Sends a remote call to a member and counts it; `seq` is the buffered call's, 0 for others.
  void SendCall(Member& member, const SharedBytes& bytes, uint64_t seq);
  void MarkListChanged(const std::string& room);
  void Logf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

  Transport& transport_;
  Log& log_;
  PeerLimits rate_;
  RoomDirectory* directory_ = nullptr;
  std::map<std::string, DirectoryRoom> remote_;  // other servers' rooms
  std::set<PeerId> locating_;                    // waiting for the directory's answer
  std::set<PeerId> old_clients_;                 // protocol older than ours
  std::unordered_map<PeerId, Peer> peers_;
  std::map<std::string, std::unique_ptr<Room>> rooms_;
  std::set<PeerId> lobby_;
  std::unordered_map<std::string, std::size_t> per_address_;
  std::set<std::string> list_changed_;
  std::map<std::string, uint8_t> listed_;  // rooms the lobby was told of, with max players
  uint64_t last_list_ms_ = 0;
  uint64_t last_handshake_check_ms_ = 0;
  uint64_t next_user_ = 1;
  std::vector<std::pair<PeerId, std::string>> pending_drops_;
  std::set<PeerId> dropping_;
  std::set<PeerId> flush_before_drop_;
  std::size_t dropped_ = 0;
  std::unordered_map<std::string, std::size_t> rooms_per_address_;
  uint64_t now_ms_ = 0;  // time of the event being handled
  DeferredFree to_free_;
};

}  // namespace carcity::net
