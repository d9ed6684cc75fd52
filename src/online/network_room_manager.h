#pragma once
// The room screen's logic: connects when there is no connection, refreshes the lobby once per
// visit (a short stay in a "test" room), shows each numbered room's player count on its slot's
// label, and joins or creates the room of a pressed slot. The room's master client then loads
// the online city for everybody in it.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/net/client_model.h"

namespace carcity {

class Text;
class playercounter;

class NetworkRoomManager : public Component, public net::ClientListener {
  CARCITY_COMPONENT(NetworkRoomManager)
  CARCITY_FIELD_TABLE(NetworkRoomManager)

 public:
  static constexpr int kMaxPlayers = 10;
  static constexpr int kCityBuildIndex = 2;

  Ref<GameObject> view;  // the panel holding the slots
  std::vector<Ref<playercounter>> rooms;
  bool trigger = true;  // the lobby refresh of this visit is still to be done
  // Optional: where a refused join is explained to the player.
  Ref<Text> status;

  void Start() override;
  void OnDestroy() override;
  void Update() override;
  void JoinRoom(int roomNumber);

  // The label text of a room entry.
  static std::string CountText(int players, int maxPlayers);
  // Applies one room-list update to the slot labels.
  void ShowRoomList(const std::vector<net::RoomListEntry>& entries);

  void OnConnectedToMaster() override;
  void OnJoinedLobby() override;
  void OnRoomListUpdate(const std::vector<net::RoomListEntry>& rooms) override;
  void OnJoinedRoom() override;
  void OnJoinRoomFailed(net::ErrorCode code, std::string_view message) override;
  void OnCreateRoomFailed(net::ErrorCode code, std::string_view message) override;
  void OnJoinRandomFailed(net::ErrorCode code, std::string_view message) override;

 private:
  void CreateRefreshRoom();
  void Refused(std::string_view message);
  Text* LabelOf(int roomNumber) const;
  bool listening_ = false;
  bool refreshing_ = false;
  bool loadCity_ = false;
};

}  // namespace carcity
