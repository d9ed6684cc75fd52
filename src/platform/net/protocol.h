#pragma once
// The wire protocol shared by the room server and the client. Every packet is
//   u8 protocol version (kProtocolVersion), u8 message type, then the message's fields,
// little-endian, text as u16 length + UTF-8 bytes, values as in value.h. Decoding is strict:
// a wrong version, unknown type, bad field, over-long text or list, or trailing bytes fails it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/net/limits.h"
#include "platform/net/value.h"

namespace carcity::net {

enum class MsgType : uint8_t {
  // client -> server
  kHello = 1,
  kJoinLobby = 2,
  kLeaveLobby = 3,
  kCreateRoom = 4,
  kJoinRoom = 5,
  kJoinOrCreateRoom = 6,
  kJoinRandomRoom = 7,
  kLeaveRoom = 8,
  kSetScene = 9,
  kInstantiate = 10,
  kDestroy = 11,
  kRpc = 12,
  kRequestOwnership = 13,
  kTransferOwnership = 14,
  kPose = 15,
  kSetNickname = 16,
  kResumeRoom = 17,  // since protocol version 3
  // server -> client
  kWelcome = 100,
  kLobbyJoined = 101,
  kRoomList = 102,
  kJoinedRoom = 103,
  kOperationFailed = 104,
  kPlayerEntered = 105,
  kPlayerLeft = 106,
  kMasterChanged = 107,
  kSceneChanged = 108,
  kInstantiated = 109,
  kDestroyed = 110,
  kRpcEvent = 111,
  kOwnershipRequested = 112,
  kOwnershipChanged = 113,
  kOwnershipFailed = 114,
  kPoseEvent = 115,
  kLeftRoom = 116,
  kPlayerUpdated = 117,
  kError = 118,
  kRedirect = 119,   // since protocol version 2
  kSeatToken = 120,  // since protocol version 3, as are the two below
  kPlayerAway = 121,
  kResumed = 122,
};

// Who receives a remote call. "All" targets include the sender: its own copy comes back through
// the server, so every client sees the room's calls in the same order.
enum class RpcTarget : uint8_t { kAll, kOthers, kMasterClient, kAllBuffered, kOthersBuffered };
inline constexpr uint8_t kRpcTargetCount = 5;
inline bool IsBuffered(RpcTarget t) {
  return t == RpcTarget::kAllBuffered || t == RpcTarget::kOthersBuffered;
}

// Operations that can fail with an OperationFailed message.
enum class Operation : uint8_t { kCreateRoom, kJoinRoom, kJoinRandomRoom, kJoinLobby };

enum class ErrorCode : int16_t {
  kOk = 0,
  kInvalidOperation = -2,  // e.g. joining while already in a room
  kServerFull = 32762,     // too many rooms
  kRoomFull = 32765,       // the room has its maximum number of players
  kRoomClosed = 32764,
  kRoomDoesNotExist = 32758,
  kRoomAlreadyExists = 32766,
  kNoRandomMatch = 32760,
  kProtocolVersion = 32001,       // sent in an Error message before the server disconnects
  kDirectoryUnavailable = 32002,  // the room lives elsewhere, or may, and the directory is down
  kRoomOnOtherServer = 32003,     // to a client too old to follow a Redirect
  kServerUnreachable = 32004,     // the client could not move to the room's server
  kSeatNotKept = 32005,           // a resume found no seat for that user id and token
};

struct AuthEntry {
  std::string key, value;
};

struct RoomOptions {
  uint8_t max_players = 0;  // 0: the server's limit (kMaxPlayersPerRoom)
  bool is_open = true;
  bool is_visible = true;
};

struct SceneRef {
  int32_t build_index = -1;  // -1: by name
  std::string name;
  bool empty() const { return build_index < 0 && name.empty(); }
  bool operator==(const SceneRef&) const = default;
};

struct PlayerInfo {
  int32_t actor = 0;
  std::string user_id;
  std::string nickname;
};

struct RoomListEntry {
  std::string name;
  uint8_t player_count = 0;
  uint8_t max_players = 0;
  bool is_open = true;
  bool removed = false;
};

// ---- client -> server ----
struct Hello {
  std::string nickname;
  std::vector<AuthEntry> auth;
};
struct JoinLobby {};
struct LeaveLobby {};
struct CreateRoom {
  std::string name;
  RoomOptions options;
};
struct JoinRoom {
  std::string name;
};
struct JoinOrCreateRoom {
  std::string name;
  RoomOptions options;
};
struct JoinRandomRoom {};
struct LeaveRoom {};
struct SetScene {
  SceneRef scene;
};
struct Instantiate {
  int32_t view_id = 0;
  std::string prefab;
  Vec3 position{};
  Quat rotation = kIdentityQuat;
  uint8_t group = 0;
  Values data;
};
struct Destroy {
  int32_t view_id = 0;
};
struct Rpc {
  RpcTarget target = RpcTarget::kAll;
  int32_t view_id = 0;
  std::string method;
  Values args;
};
struct RequestOwnership {
  int32_t view_id = 0;
};
struct TransferOwnership {
  int32_t view_id = 0;
  int32_t new_owner = 0;
};
struct Pose {
  int32_t view_id = 0;
  Vec3 position{};
  Quat rotation = kIdentityQuat;
  std::vector<uint8_t> payload;
};
struct SetNickname {
  std::string nickname;
};
// Back into a room after the connection dropped: the seat kept for this user id, proved by the
// token the server handed out with the welcome. Sent after Hello (instead of joining a room).
struct ResumeRoom {
  std::string room;
  std::string user_id;
  std::string token;
  uint32_t calls_received = 0;  // remote calls the client got in the room since it joined
};

// ---- server -> client ----
struct Welcome {
  std::string user_id;
};
struct LobbyJoined {};
struct RoomList {
  bool full = false;  // the whole list (on joining the lobby), else only changed entries
  std::vector<RoomListEntry> entries;
};
struct JoinedRoom {
  std::string name;
  RoomOptions options;  // max_players is the effective limit
  bool created = false;
  int32_t local_actor = 0;
  int32_t master_actor = 0;
  SceneRef scene;
  std::vector<PlayerInfo> players;  // join order, the joining player last
};
struct OperationFailed {
  Operation op = Operation::kJoinRoom;
  ErrorCode code = ErrorCode::kOk;
  std::string message;
};
struct PlayerEntered {
  PlayerInfo player;
};
struct PlayerLeft {
  int32_t actor = 0;
};
struct MasterChanged {
  int32_t actor = 0;
};
struct SceneChanged {
  SceneRef scene;
};
struct Instantiated {
  int32_t owner = 0;
  int32_t creator = 0;
  Instantiate view;
};
struct Destroyed {
  int32_t view_id = 0;
};
struct RpcEvent {
  int32_t sender = 0;
  int32_t view_id = 0;
  std::string method;
  Values args;
};
struct OwnershipRequested {
  int32_t view_id = 0;
  int32_t requester = 0;
};
struct OwnershipChanged {
  int32_t view_id = 0;
  int32_t new_owner = 0;
  int32_t previous_owner = 0;
};
struct OwnershipFailed {
  int32_t view_id = 0;
  int32_t sender = 0;
};
struct PoseEvent {
  int32_t sender = 0;
  Pose pose;
};
struct LeftRoom {};
struct PlayerUpdated {
  int32_t actor = 0;
  std::string nickname;
};
struct Error {
  ErrorCode code = ErrorCode::kOk;
  std::string message;
};
// The room asked for lives on another server of the cluster: the client connects there and
// repeats the operation (same name and options). The answer to a CreateRoom, JoinRoom or
// JoinOrCreateRoom, never sent to a client of protocol version 1.
struct Redirect {
  Operation op = Operation::kJoinRoom;
  bool create = false;  // with op kJoinRoom: it was a JoinOrCreateRoom
  std::string room;
  RoomOptions options;
  std::string address;  // host:port
};

// Follows the Welcome to a client of version 3 on: the secret that lets this player take its seat
// back after a dropped connection (ResumeRoom). Never logged.
struct SeatToken {
  std::string token;
};
// A player's connection dropped (away) or came back; an away player's seat, objects and
// buffered calls stay in the room until it returns or its seat's time runs out.
struct PlayerAway {
  int32_t actor = 0;
  bool away = false;
};
// After a ResumeRoom: the JoinedRoom, then every view of the room, then this. Views the client
// still holds that were not listed are gone.
struct Resumed {};

using Message =
    std::variant<Hello, JoinLobby, LeaveLobby, CreateRoom, JoinRoom, JoinOrCreateRoom,
                 JoinRandomRoom, LeaveRoom, SetScene, Instantiate, Destroy, Rpc, RequestOwnership,
                 TransferOwnership, Pose, SetNickname, Welcome, LobbyJoined, RoomList, JoinedRoom,
                 OperationFailed, PlayerEntered, PlayerLeft, MasterChanged, SceneChanged,
                 Instantiated, Destroyed, RpcEvent, OwnershipRequested, OwnershipChanged,
                 OwnershipFailed, PoseEvent, LeftRoom, PlayerUpdated, Error, Redirect, ResumeRoom,
                 SeatToken, PlayerAway, Resumed>;

MsgType TypeOf(const Message& m);
bool IsClientMessage(MsgType t);  // sent by clients to the server

// `version` is the first byte; a server answering an older client passes that client's.
std::vector<uint8_t> Encode(const Message& m, uint8_t version = kProtocolVersion);
// Strict decode of one packet of any version from kOldestProtocolVersion on; nullopt on
// anything malformed or on a message its version lacks. `error` (optional) says why.
std::optional<Message> Decode(std::span<const uint8_t> packet, std::string* error = nullptr);
// Whether a packet of this version may carry this message.
bool VersionHas(uint8_t version, MsgType t);

}  // namespace carcity::net
