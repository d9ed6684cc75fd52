#pragma once
// Two small pieces of the room list and chat screens: one room entry, one chat line.
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace carcity {

class NetworkRoomManager;
class Text;

class Kmx_TarnUIRoom : public Component {
  CARCITY_COMPONENT(Kmx_TarnUIRoom)

 public:
  std::string roomNameString;
  Ref<Text> roomName, maxPlayers;
  // The screen's room manager; found in the scene when not set.
  Ref<NetworkRoomManager> manager;

  void Check(const std::string& roomName, const std::string& maxPlayers);
  void JoinRoom();
};

class Kmx_TarnUIChatLine : public Component {
  CARCITY_COMPONENT(Kmx_TarnUIChatLine)
  CARCITY_FIELD_TABLE(Kmx_TarnUIChatLine)

 public:
  Ref<Text> text;
  void Awake() override;
  void Line(const std::string& chatText);
};

}  // namespace carcity
