#pragma once
// What a client knows about its room, and the callbacks it delivers.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/protocol.h"

namespace carcity::net {

enum class ClientState {
  kDisconnected,
  kConnecting,  // transport or hello under way
  kOnMaster,    // connected, in no lobby and no room
  kJoiningLobby,
  kInLobby,
  kJoiningRoom,
  kInRoom,
  kLeavingRoom,
  kDisconnecting,
  // The connection dropped while in a room: the room, its players and views are kept while the
  // client connects again and takes its seat back (or joins the room afresh).
  kReconnecting,
};

struct Player {
  int32_t actor = 0;  // the player's number in its room, in join order
  std::string user_id;
  std::string nickname;
  bool is_local = false;
  bool away = false;  // its connection dropped; its seat and objects wait for it
};

struct CurrentRoom {
  std::string name;
  RoomOptions options;
  int32_t master_actor = 0;
  std::vector<Player> players;  // join order
  SceneRef scene;
  // Position of the player with this user id in the list, or -1.
  int IndexOfUser(std::string_view user_id) const {
    for (std::size_t i = 0; i < players.size(); ++i)
      if (players[i].user_id == user_id) return static_cast<int>(i);
    return -1;
  }
};

struct NetworkView {
  int32_t view_id = 0;
  int32_t owner = 0;    // actor
  int32_t creator = 0;  // actor that instantiated it
  std::string prefab;
  Vec3 position{};
  Quat rotation = kIdentityQuat;
  uint8_t group = 0;
  Values data;  // instantiation data
  bool is_mine = false;
};

// Every method has an empty default; a listener overrides what it needs.
class ClientListener {
 public:
  virtual ~ClientListener() = default;
  virtual void OnConnectedToMaster() {}
  virtual void OnDisconnected(std::string_view reason) {}
  virtual void OnJoinedLobby() {}
  // Changed entries of the lobby's room list (all of them right after joining the lobby).
  virtual void OnRoomListUpdate(const std::vector<RoomListEntry>& rooms) {}
  virtual void OnCreatedRoom() {}
  virtual void OnJoinedRoom() {}
  virtual void OnCreateRoomFailed(ErrorCode code, std::string_view message) {}
  virtual void OnJoinRoomFailed(ErrorCode code, std::string_view message) {}
  virtual void OnJoinRandomFailed(ErrorCode code, std::string_view message) {}
  virtual void OnLeftRoom() {}
  virtual void OnPlayerEnteredRoom(const Player& player) {}
  virtual void OnPlayerLeftRoom(const Player& player) {}
  virtual void OnPlayerNicknameChanged(const Player& player) {}
  virtual void OnMasterClientSwitched(const Player& new_master) {}
  // Scene sync: load this scene (the master client loaded it, or it is the room's scene).
  virtual void OnLoadScene(const SceneRef& scene) {}
  // A view made by another client; the listener builds its copy from view.prefab.
  virtual void OnInstantiate(const NetworkView& view) {}
  // A view removed by its owner or because its owner left; still in views() during the call.
  virtual void OnDestroyView(const NetworkView& view) {}
  virtual void OnRpc(const NetworkView& view, const Player& sender, std::string_view method,
                     const Values& args) {}
  virtual void OnOwnershipRequest(const NetworkView& view, const Player& requester) {}
  virtual void OnOwnershipTransferred(const NetworkView& view, const Player& previous_owner) {}
  virtual void OnOwnershipTransferFailed(const NetworkView& view, const Player& sender) {}
  virtual void OnPose(const NetworkView& view, const Player& sender,
                      const std::vector<uint8_t>& payload) {}
  // The connection dropped in a room: the client is reconnecting by itself (the game shows
  // "reconnecting"); the room and its objects stay as they are meanwhile.
  virtual void OnReconnecting(std::string_view reason) {}
  // Back in the room. resumed: the seat was kept (same actor, same views); otherwise the room was
  // joined afresh (a restarted server) and this client's own views have new ids.
  virtual void OnReconnected(bool resumed) {}
  // Another player's connection dropped (away) or it came back.
  virtual void OnPlayerAwayChanged(const Player& player) {}
  // One of this client's views was made again under a new id after joining a room afresh.
  virtual void OnViewRenumbered(int32_t old_view_id, const NetworkView& view) {}
};

}  // namespace carcity::net
