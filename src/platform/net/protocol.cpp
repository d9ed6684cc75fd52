/*
 * Turns each protocol message into a packet of bytes and back. Encode writes the version and type
 * bytes, then lets Encoder write the fields of whichever struct the Message holds; Decode checks
 * those two bytes and has DecodeBody read the same fields in the same order. The Write and Read
 * helpers in between come in pairs for the parts that several messages share. A bad field does not
 * stop the reading: it marks the ByteReader as failed, and Decode looks at that mark once the body
 * is done. A change to a message's fields therefore has to be made in both Encoder and DecodeBody,
 * or in both helpers of a pair.
 */
#include "platform/net/protocol.h"

#include "platform/net/limits.h"

namespace carcity::net {
namespace {

// The wire type of each Message alternative, in the order of the variant and not by number:
// ResumeRoom is alternative 36, so kResumeRoom (17) stands at index 36, after kRedirect (119).
// TypeOf indexes this table and Decode searches it for known types.
constexpr MsgType kTypes[] = {MsgType::kHello,
                              MsgType::kJoinLobby,
                              MsgType::kLeaveLobby,
                              MsgType::kCreateRoom,
                              MsgType::kJoinRoom,
                              MsgType::kJoinOrCreateRoom,
                              MsgType::kJoinRandomRoom,
                              MsgType::kLeaveRoom,
                              MsgType::kSetScene,
                              MsgType::kInstantiate,
                              MsgType::kDestroy,
                              MsgType::kRpc,
                              MsgType::kRequestOwnership,
                              MsgType::kTransferOwnership,
                              MsgType::kPose,
                              MsgType::kSetNickname,
                              MsgType::kWelcome,
                              MsgType::kLobbyJoined,
                              MsgType::kRoomList,
                              MsgType::kJoinedRoom,
                              MsgType::kOperationFailed,
                              MsgType::kPlayerEntered,
                              MsgType::kPlayerLeft,
                              MsgType::kMasterChanged,
                              MsgType::kSceneChanged,
                              MsgType::kInstantiated,
                              MsgType::kDestroyed,
                              MsgType::kRpcEvent,
                              MsgType::kOwnershipRequested,
                              MsgType::kOwnershipChanged,
                              MsgType::kOwnershipFailed,
                              MsgType::kPoseEvent,
                              MsgType::kLeftRoom,
                              MsgType::kPlayerUpdated,
                              MsgType::kError,
                              MsgType::kRedirect,
                              MsgType::kResumeRoom,
                              MsgType::kSeatToken,
                              MsgType::kPlayerAway,
                              MsgType::kResumed};
// This compares only the lengths. Two entries in the wrong order would still compile and give
// messages each other's type byte, so a new type goes at the same position here as in the variant.
static_assert(std::size(kTypes) == std::variant_size_v<Message>);

// No count is written: the loop covers the whole Vec3, and ReadVec3 loops over the same type, so
// both sides agree on the number of floats.
void WriteVec3(ByteWriter& w, const Vec3& v) {
  for (float f : v) w.F32(f);
}
void WriteQuat(ByteWriter& w, const Quat& q) {
  for (float f : q) w.F32(f);
}
Vec3 ReadVec3(ByteReader& r) {
  Vec3 v;
  for (auto& f : v) f = r.F32();
  return v;
}
Quat ReadQuat(ByteReader& r) {
  Quat q;
  for (auto& f : q) f = r.F32();
  return q;
}

void WriteOptions(ByteWriter& w, const RoomOptions& o) {
  w.U8(o.max_players);
  w.Bool(o.is_open);
  w.Bool(o.is_visible);
}
// max_players may be 0 here, which stands for the server's limit, so it is not rejected.
RoomOptions ReadOptions(ByteReader& r) {
  RoomOptions o;
  o.max_players = r.U8();
  o.is_open = r.Bool();
  o.is_visible = r.Bool();
  return o;
}

void WriteScene(ByteWriter& w, const SceneRef& s) {
  w.I32(s.build_index);
  w.Str(s.name);
}
// A build index of -1 means the scene goes by name, so -2 and below fail. An index of -1 with no
// name still passes, as JoinedRoom and SceneChanged may carry an empty scene; SetScene adds its
// own check.
SceneRef ReadScene(ByteReader& r) {
  SceneRef s;
  s.build_index = r.I32();
  s.name = r.Str(kMaxSceneNameBytes);
  if (s.build_index < -1) r.Fail();
  return s;
}

void WritePlayer(ByteWriter& w, const PlayerInfo& p) {
  w.I32(p.actor);
  w.Str(p.user_id);
  w.Str(p.nickname);
}
// Actor numbers start at 1, so 0 or a negative one fails the packet. The user id and nickname are
// limited in length only and may be empty.
PlayerInfo ReadPlayer(ByteReader& r) {
  PlayerInfo p;
  p.actor = r.I32();
  p.user_id = r.Str(kMaxUserIdBytes);
  p.nickname = r.Str(kMaxNicknameBytes);
  if (p.actor <= 0) r.Fail();
  return p;
}

void WriteInstantiate(ByteWriter& w, const Instantiate& m) {
  w.I32(m.view_id);
  w.Str(m.prefab);
  WriteVec3(w, m.position);
  WriteQuat(w, m.rotation);
  w.U8(m.group);
  WriteValues(w, m.data);
}
// Reads the body shared by Instantiate and Instantiated, so its limits hold in both directions.
Instantiate ReadInstantiate(ByteReader& r) {
  Instantiate m;
  m.view_id = r.I32();
  m.prefab = r.Str(kMaxPrefabNameBytes);
  m.position = ReadVec3(r);
  m.rotation = ReadQuat(r);
  m.group = r.U8();
  // The data has two limits: the number of values, passed to ReadValues, and their total encoded
  // size. The size is known only after reading, as the distance the reader moved from here.
  std::size_t start = r.pos();
  m.data = ReadValues(r, kMaxInstantiationData);
  if (r.pos() - start > kMaxInstantiationDataBytes) r.Fail();
  if (m.view_id <= 0 || m.prefab.empty()) r.Fail();
  return m;
}

// The payload length travels as one byte and ReadPose refuses more than kMaxPosePayloadBytes, so
// the caller keeps the payload within that. PoseSync with two extra floats, for example, sends 4 +
// 2 * 4 = 12 bytes.
void WritePose(ByteWriter& w, const Pose& p) {
  w.I32(p.view_id);
  WriteVec3(w, p.position);
  WriteQuat(w, p.rotation);
  w.U8(static_cast<uint8_t>(p.payload.size()));
  w.Raw(p.payload);
}
// Used for Pose and for the pose inside PoseEvent. The payload is copied out as raw bytes without
// being interpreted; its layout is a matter for PoseSync.
Pose ReadPose(ByteReader& r) {
  Pose p;
  p.view_id = r.I32();
  p.position = ReadVec3(r);
  p.rotation = ReadQuat(r);
  uint8_t n = r.U8();
  if (n > kMaxPosePayloadBytes) r.Fail();
  auto bytes = r.Raw(n);
  p.payload.assign(bytes.begin(), bytes.end());
  if (p.view_id <= 0) r.Fail();
  return p;
}

// For messages in which a room must be named; an empty name fails the packet.
std::string ReadRoomName(ByteReader& r) {
  std::string s = r.Str(kMaxRoomNameBytes);
  if (s.empty()) r.Fail();
  return s;
}

// Method names must be identifiers as well as short enough, for calls going to the server and for
// those coming from it.
std::string ReadMethod(ByteReader& r) {
  std::string s = r.Str(kMaxMethodNameBytes);
  if (!IsIdentifier(s)) r.Fail();
  return s;
}

// The visitor for std::visit, with one overload per Message alternative; a new alternative without
// one does not compile. Messages without fields have empty overloads, so their packet is just the
// two header bytes. Nothing is checked against the limits here: list counts are simply narrowed to
// their wire width, so the sender has to keep lists within what DecodeBody accepts.
struct Encoder {
  ByteWriter& w;
  void operator()(const Hello& m) {
    w.Str(m.nickname);
    w.U8(static_cast<uint8_t>(m.auth.size()));
    for (const auto& e : m.auth) {
      w.Str(e.key);
      w.Str(e.value);
    }
  }
  void operator()(const JoinLobby&) {}
  void operator()(const LeaveLobby&) {}
  void operator()(const CreateRoom& m) {
    w.Str(m.name);
    WriteOptions(w, m.options);
  }
  void operator()(const JoinRoom& m) { w.Str(m.name); }
  void operator()(const JoinOrCreateRoom& m) {
    w.Str(m.name);
    WriteOptions(w, m.options);
  }
  void operator()(const JoinRandomRoom&) {}
  void operator()(const LeaveRoom&) {}
  void operator()(const SetScene& m) { WriteScene(w, m.scene); }
  void operator()(const Instantiate& m) { WriteInstantiate(w, m); }
  void operator()(const Destroy& m) { w.I32(m.view_id); }
  void operator()(const Rpc& m) {
    w.U8(static_cast<uint8_t>(m.target));
    w.I32(m.view_id);
    w.Str(m.method);
    WriteValues(w, m.args);
  }
  void operator()(const RequestOwnership& m) { w.I32(m.view_id); }
  void operator()(const TransferOwnership& m) {
    w.I32(m.view_id);
    w.I32(m.new_owner);
  }
  void operator()(const Pose& m) { WritePose(w, m); }
  void operator()(const SetNickname& m) { w.Str(m.nickname); }
  void operator()(const Welcome& m) { w.Str(m.user_id); }
  void operator()(const LobbyJoined&) {}
  // The count has 16 bits, but the receiver refuses more than kMaxRoomListEntriesPerMessage
  // entries, so a longer list cannot go in one message.
  void operator()(const RoomList& m) {
    w.Bool(m.full);
    w.U16(static_cast<uint16_t>(m.entries.size()));
    for (const auto& e : m.entries) {
      w.Str(e.name);
      w.U8(e.player_count);
      w.U8(e.max_players);
      w.Bool(e.is_open);
      w.Bool(e.removed);
    }
  }
  void operator()(const JoinedRoom& m) {
    w.Str(m.name);
    WriteOptions(w, m.options);
    w.Bool(m.created);
    w.I32(m.local_actor);
    w.I32(m.master_actor);
    WriteScene(w, m.scene);
    w.U8(static_cast<uint8_t>(m.players.size()));
    for (const auto& p : m.players) WritePlayer(w, p);
  }
  // The options are written even when create is false, which keeps the layout the same for every
  // redirect.
  void operator()(const Redirect& m) {
    w.U8(static_cast<uint8_t>(m.op));
    w.Bool(m.create);
    w.Str(m.room);
    WriteOptions(w, m.options);
    w.Str(m.address);
  }
  // Error codes are signed but travel as U16: kInvalidOperation (-2) goes out as 65534, and the
  // decoder's cast through int16_t makes it -2 again.
  void operator()(const OperationFailed& m) {
    w.U8(static_cast<uint8_t>(m.op));
    w.U16(static_cast<uint16_t>(m.code));
    w.Str(m.message);
  }
  void operator()(const PlayerEntered& m) { WritePlayer(w, m.player); }
  void operator()(const PlayerLeft& m) { w.I32(m.actor); }
  void operator()(const MasterChanged& m) { w.I32(m.actor); }
  void operator()(const SceneChanged& m) { WriteScene(w, m.scene); }
  // The owner and creator come first, then exactly the body of an Instantiate.
  void operator()(const Instantiated& m) {
    w.I32(m.owner);
    w.I32(m.creator);
    WriteInstantiate(w, m.view);
  }
  void operator()(const Destroyed& m) { w.I32(m.view_id); }
  void operator()(const RpcEvent& m) {
    w.I32(m.sender);
    w.I32(m.view_id);
    w.Str(m.method);
    WriteValues(w, m.args);
  }
  void operator()(const OwnershipRequested& m) {
    w.I32(m.view_id);
    w.I32(m.requester);
  }
  void operator()(const OwnershipChanged& m) {
    w.I32(m.view_id);
    w.I32(m.new_owner);
    w.I32(m.previous_owner);
  }
  void operator()(const OwnershipFailed& m) {
    w.I32(m.view_id);
    w.I32(m.sender);
  }
  void operator()(const PoseEvent& m) {
    w.I32(m.sender);
    WritePose(w, m.pose);
  }
  void operator()(const LeftRoom&) {}
  void operator()(const PlayerUpdated& m) {
    w.I32(m.actor);
    w.Str(m.nickname);
  }
  void operator()(const Error& m) {
    w.U16(static_cast<uint16_t>(m.code));
    w.Str(m.message);
  }
  void operator()(const ResumeRoom& m) {
    w.Str(m.room);
    w.Str(m.user_id);
    w.Str(m.token);
    w.U32(m.calls_received);
  }
  void operator()(const SeatToken& m) { w.Str(m.token); }
  void operator()(const PlayerAway& m) {
    w.I32(m.actor);
    w.Bool(m.away);
  }
  void operator()(const Resumed&) {}
};

// Reads the fields for a type that Decode has already found in kTypes. It always returns some
// message, even after a failure, so the result means something only while r.ok() holds.
Message DecodeBody(MsgType type, ByteReader& r) {
  switch (type) {
    case MsgType::kHello: {
      Hello m;
      m.nickname = r.Str(kMaxNicknameBytes);
      uint8_t n = r.U8();
      // Too large a count fails the reader first, so the loop's r.ok() test ends it before the
      // first entry. The same test stops the loop when the packet runs out halfway through the
      // list.
      if (n > kMaxAuthEntries) r.Fail();
      for (uint8_t i = 0; i < n && r.ok(); ++i) {
        AuthEntry e;
        e.key = r.Str(kMaxAuthKeyBytes);
        e.value = r.Str(kMaxAuthValueBytes);
        m.auth.push_back(std::move(e));
      }
      return m;
    }
    case MsgType::kJoinLobby:
      return JoinLobby{};
    case MsgType::kLeaveLobby:
      return LeaveLobby{};
    case MsgType::kCreateRoom: {
      CreateRoom m;
      m.name = ReadRoomName(r);
      m.options = ReadOptions(r);
      return m;
    }
    case MsgType::kJoinRoom:
      return JoinRoom{ReadRoomName(r)};
    case MsgType::kJoinOrCreateRoom: {
      JoinOrCreateRoom m;
      m.name = ReadRoomName(r);
      m.options = ReadOptions(r);
      return m;
    }
    case MsgType::kJoinRandomRoom:
      return JoinRandomRoom{};
    case MsgType::kLeaveRoom:
      return LeaveRoom{};
    case MsgType::kSetScene: {
      SetScene m{ReadScene(r)};
      // A scene change has to name a scene, by index or by name.
      if (m.scene.empty()) r.Fail();
      return m;
    }
    case MsgType::kInstantiate:
      return ReadInstantiate(r);
    case MsgType::kDestroy:
      // Unlike ReadInstantiate, this sets no range for the id: a zero or negative one decodes, and
      // the handler has to deal with it.
      return Destroy{r.I32()};
    case MsgType::kRpc: {
      Rpc m;
      uint8_t t = r.U8();
      // Targets run from 0 to 4, so 5 is the first to fail. A new RpcTarget needs kRpcTargetCount
      // raised, or its calls are refused here.
      if (t >= kRpcTargetCount) r.Fail();
      m.target = static_cast<RpcTarget>(t);
      m.view_id = r.I32();
      m.method = ReadMethod(r);
      m.args = ReadValues(r, kMaxArguments);
      return m;
    }
    case MsgType::kRequestOwnership:
      return RequestOwnership{r.I32()};
    case MsgType::kTransferOwnership: {
      TransferOwnership m;
      m.view_id = r.I32();
      m.new_owner = r.I32();
      return m;
    }
    case MsgType::kPose:
      return ReadPose(r);
    case MsgType::kSetNickname:
      return SetNickname{r.Str(kMaxNicknameBytes)};
    case MsgType::kWelcome: {
      Welcome m{r.Str(kMaxUserIdBytes)};
      if (m.user_id.empty()) r.Fail();
      return m;
    }
    case MsgType::kLobbyJoined:
      return LobbyJoined{};
    case MsgType::kRoomList: {
      RoomList m;
      m.full = r.Bool();
      uint16_t n = r.U16();
      if (n > kMaxRoomListEntriesPerMessage) r.Fail();
      for (uint16_t i = 0; i < n && r.ok(); ++i) {
        RoomListEntry e;
        e.name = ReadRoomName(r);
        e.player_count = r.U8();
        e.max_players = r.U8();
        e.is_open = r.Bool();
        e.removed = r.Bool();
        m.entries.push_back(std::move(e));
      }
      return m;
    }
    case MsgType::kJoinedRoom: {
      JoinedRoom m;
      m.name = ReadRoomName(r);
      m.options = ReadOptions(r);
      m.created = r.Bool();
      m.local_actor = r.I32();
      m.master_actor = r.I32();
      m.scene = ReadScene(r);
      uint8_t n = r.U8();
      // An empty player list is malformed, because the joining player is itself in the list.
      if (n > kMaxPlayersInJoinMessage || n == 0) r.Fail();
      for (uint8_t i = 0; i < n && r.ok(); ++i) m.players.push_back(ReadPlayer(r));
      return m;
    }
    case MsgType::kRedirect: {
      Redirect m;
      uint8_t op = r.U8();
      // Only kCreateRoom (0) and kJoinRoom (1) can be redirected. The test relies on their being
      // the first two values of Operation.
      if (op > static_cast<uint8_t>(Operation::kJoinRoom)) r.Fail();
      m.op = static_cast<Operation>(op);
      m.create = r.Bool();
      m.room = ReadRoomName(r);
      m.options = ReadOptions(r);
      m.address = r.Str(kMaxAddressBytes);
      // create marks a JoinOrCreateRoom, which is reported with op kJoinRoom; together with
      // kCreateRoom it would contradict itself.
      if (m.address.empty() || (m.create && m.op != Operation::kJoinRoom)) r.Fail();
      return m;
    }
    case MsgType::kOperationFailed: {
      OperationFailed m;
      uint8_t op = r.U8();
      // kJoinLobby is the last Operation, so this bound has to move when one is added after it.
      if (op > static_cast<uint8_t>(Operation::kJoinLobby)) r.Fail();
      m.op = static_cast<Operation>(op);
      m.code = static_cast<ErrorCode>(static_cast<int16_t>(r.U16()));
      m.message = r.Str(kMaxStringValueBytes);
      return m;
    }
    case MsgType::kPlayerEntered:
      return PlayerEntered{ReadPlayer(r)};
    case MsgType::kPlayerLeft:
      return PlayerLeft{r.I32()};
    case MsgType::kMasterChanged:
      return MasterChanged{r.I32()};
    case MsgType::kSceneChanged:
      return SceneChanged{ReadScene(r)};
    case MsgType::kInstantiated: {
      Instantiated m;
      m.owner = r.I32();
      m.creator = r.I32();
      m.view = ReadInstantiate(r);
      return m;
    }
    case MsgType::kDestroyed:
      return Destroyed{r.I32()};
    case MsgType::kRpcEvent: {
      RpcEvent m;
      m.sender = r.I32();
      m.view_id = r.I32();
      m.method = ReadMethod(r);
      m.args = ReadValues(r, kMaxArguments);
      return m;
    }
    case MsgType::kOwnershipRequested: {
      OwnershipRequested m;
      m.view_id = r.I32();
      m.requester = r.I32();
      return m;
    }
    case MsgType::kOwnershipChanged: {
      OwnershipChanged m;
      m.view_id = r.I32();
      m.new_owner = r.I32();
      m.previous_owner = r.I32();
      return m;
    }
    case MsgType::kOwnershipFailed: {
      OwnershipFailed m;
      m.view_id = r.I32();
      m.sender = r.I32();
      return m;
    }
    case MsgType::kPoseEvent: {
      PoseEvent m;
      m.sender = r.I32();
      m.pose = ReadPose(r);
      return m;
    }
    case MsgType::kLeftRoom:
      return LeftRoom{};
    case MsgType::kPlayerUpdated: {
      PlayerUpdated m;
      m.actor = r.I32();
      m.nickname = r.Str(kMaxNicknameBytes);
      return m;
    }
    case MsgType::kError: {
      Error m;
      m.code = static_cast<ErrorCode>(static_cast<int16_t>(r.U16()));
      m.message = r.Str(kMaxStringValueBytes);
      return m;
    }
    case MsgType::kResumeRoom: {
      ResumeRoom m;
      m.room = ReadRoomName(r);
      m.user_id = r.Str(kMaxUserIdBytes);
      m.token = r.Str(kSeatTokenBytes);
      m.calls_received = r.U32();
      // A resume needs both the user id and the token to look up a seat. Whether they match one is
      // not decided here.
      if (m.user_id.empty() || m.token.empty()) r.Fail();
      return m;
    }
    case MsgType::kSeatToken: {
      SeatToken m{r.Str(kSeatTokenBytes)};
      if (m.token.empty()) r.Fail();
      return m;
    }
    case MsgType::kPlayerAway: {
      PlayerAway m;
      m.actor = r.I32();
      m.away = r.Bool();
      return m;
    }
    case MsgType::kResumed:
      return Resumed{};
  }
  // Reached only if no case matched. The LeftRoom merely satisfies the return type; the failed
  // reader makes Decode discard it.
  r.Fail();
  return LeftRoom{};
}

}  // namespace

// The variant must hold a value: one left valueless by an exception has the index variant_npos,
// which is outside the table.
MsgType TypeOf(const Message& m) {
  return kTypes[m.index()];
}

// Server types start at 100, so kResumeRoom (17) is a client message and kWelcome (100) is not.
// This looks only at the number, not at whether such a type exists.
bool IsClientMessage(MsgType t) {
  return static_cast<uint8_t>(t) < 100;
}

// An unsupported version has no messages at all. Otherwise only later additions are listed:
// version 2 has kRedirect but not kSeatToken. A type added in a new version needs a case here, or
// older versions are taken to have it too.
bool VersionHas(uint8_t version, MsgType t) {
  if (version < kOldestProtocolVersion || version > kProtocolVersion) return false;
  switch (t) {
    case MsgType::kRedirect:
      return version >= 2;
    case MsgType::kResumeRoom:
    case MsgType::kSeatToken:
    case MsgType::kPlayerAway:
    case MsgType::kResumed:
      return version >= 3;
    default:
      return true;
  }
}

// The version is only stamped on the packet; the body is laid out the same for all versions.
// VersionHas is not consulted, so a caller answering an older client must check it first, or that
// packet will fail to decode. A JoinLobby for version 3 becomes the two bytes 3, 2.
std::vector<uint8_t> Encode(const Message& m, uint8_t version) {
  ByteWriter w;
  w.U8(version);
  w.U8(static_cast<uint8_t>(TypeOf(m)));
  std::visit(Encoder{w}, m);
  return w.Take();
}

// Checks run from the outside in: size, header, version, type, body, end. The first failure
// decides the reason given, and error is left untouched on success.
std::optional<Message> Decode(std::span<const uint8_t> packet, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<Message> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (packet.size() > kMaxMessageBytes) return fail("message too large");
  ByteReader r(packet);
  uint8_t version = r.U8();
  uint8_t type = r.U8();
  if (!r.ok()) return fail("truncated header");
  // Tested before the type, so a peer with another version gets this reason and not an unknown
  // type.
  if (version < kOldestProtocolVersion || version > kProtocolVersion)
    return fail("protocol version mismatch");
  bool known = false;
  // The byte may be a number with no enumerator, such as 50, so it is compared with the table
  // before DecodeBody sees it.
  for (MsgType t : kTypes) known = known || static_cast<uint8_t>(t) == type;
  if (!known || !VersionHas(version, static_cast<MsgType>(type)))
    return fail("unknown message type");
  Message m = DecodeBody(static_cast<MsgType>(type), r);
  if (!r.ok()) return fail("malformed message body");
  // Comes after the r.ok() test, since a body that failed may leave bytes unread and would be
  // reported with the wrong reason.
  if (!r.AtEnd()) return fail("trailing bytes");
  return m;
}

}  // namespace carcity::net
