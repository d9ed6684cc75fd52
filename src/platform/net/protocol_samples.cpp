/*
 * Builds a fixed list of filled-in protocol messages, sharing one object, one pose and one player
 * between the requests and the events that report them.
 */
#include "platform/net/protocol_samples.h"

namespace carcity::net {

std::vector<Message> SampleMessages() {
  // Types are spelled out so that each value is held as the kind meant. Edge cases are mixed in: a
  // negative integer, an empty string inside a list, and text whose UTF-8 length differs from its
  // letter count (five Cyrillic letters take ten bytes).
  const Values every_type = {int32_t{-7},
                             15.f,
                             true,
                             std::string("Игрок"),
                             Vec2{1, 2},
                             Vec3{5.07f, 2.13f, -22.41f},
                             kIdentityQuat,
                             std::vector<int32_t>{1, 2},
                             std::vector<float>{0.85f},
                             std::vector<bool>{true, false},
                             std::vector<std::string>{"a", ""},
                             std::vector<Vec2>{{0, 1}},
                             std::vector<Vec3>{{1, 2, 3}},
                             std::vector<Quat>{{0, 1, 0, 0}}};
  // The rotation's squares add up to 0.49 + 0.49 = 0.98, so a codec that normalised quaternions
  // would not give this one back unchanged.
  const Instantiate inst{
      2001, "cars/Sedan", {1, 2, 3}, {0, 0.7f, 0, 0.7f}, 0, {int32_t{3}, std::string("red")}};
  const Pose pose{2001, {1, 2, 3}, kIdentityQuat, {1, 2, 3}};
  const PlayerInfo player{2, "u2", "New Player 42"};
  // Fields are filled by position, so reordering a message's members changes what these entries
  // mean. A message type added to the protocol needs an entry here to be covered.
  return {
      Hello{"New Player 42", {{"token", ""}}},
      JoinLobby{},
      LeaveLobby{},
      CreateRoom{"test123", {}},
      JoinRoom{"1"},
      JoinOrCreateRoom{"1", {10, true, true}},
      JoinRandomRoom{},
      LeaveRoom{},
      SetScene{{2, ""}},
      inst,
      Destroy{2001},
      Rpc{RpcTarget::kAllBuffered, 2001, "RPC_TakeDamage", every_type},
      RequestOwnership{2001},
      TransferOwnership{2001, 3},
      pose,
      SetNickname{"Анна"},
      Welcome{"u7"},
      LobbyJoined{},
      RoomList{true, {{"1", 3, 10, true, false}, {"2", 0, 10, false, true}}},
      JoinedRoom{"1", {10, true, true}, false, 2, 1, {2, "City"}, {{1, "u1", "a"}, player}},
      OperationFailed{Operation::kJoinRoom, ErrorCode::kRoomFull, "room \"1\" is full"},
      PlayerEntered{player},
      PlayerLeft{2},
      MasterChanged{1},
      SceneChanged{{-1, "TuningScene"}},
      Instantiated{2, 2, inst},
      Destroyed{2001},
      RpcEvent{2, 2001, "RPCEnterVehicle", {int32_t{2001}, int32_t{3001}}},
      OwnershipRequested{2001, 3},
      OwnershipChanged{2001, 3, 2},
      OwnershipFailed{2001, 3},
      PoseEvent{2, pose},
      LeftRoom{},
      PlayerUpdated{2, "Bobby"},
      Error{ErrorCode::kProtocolVersion, "this server speaks protocol 1"},
      Redirect{Operation::kJoinRoom, true, "7", {10, true, true}, "10.0.0.3:5055"},
      ResumeRoom{"1", "u7", "0123456789abcdef0123456789abcdef", 42},
      SeatToken{"0123456789abcdef0123456789abcdef"},
      PlayerAway{2, true},
      Resumed{},
  };
}

}  // namespace carcity::net
