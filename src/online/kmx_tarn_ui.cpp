/*
 * Handles one entry of the room list and one line of the chat. An entry keeps the room's name as
 * given to Check, and JoinRoom later decides from that name alone whether to go through the room
 * manager or straight to the client.
 */
#include "online/kmx_tarn_ui.h"

#include <charconv>

#include "online/network_room_manager.h"
#include "platform/core/world.h"
#include "platform/net/world_link.h"
#include "platform/ui/text.h"

namespace carcity {

CARCITY_METHODS(Kmx_TarnUIRoom, .Add("JoinRoom", &Kmx_TarnUIRoom::JoinRoom))
CARCITY_METHODS(Kmx_TarnUIChatLine, .Add("Line", &Kmx_TarnUIChatLine::Line))
CARCITY_FIELDS(Kmx_TarnUIChatLine, .Add("text", [](const Kmx_TarnUIChatLine& c) {
                                     return c.text ? c.text->text() : std::string();
                                   }))

void Kmx_TarnUIRoom::Check(const std::string& name, const std::string& max) {
  roomNameString = name;
  if (roomName) roomName->SetText(name);
  if (maxPlayers) maxPlayers->SetText(max);
}

void Kmx_TarnUIRoom::JoinRoom() {
  if (!manager) manager = world().FindObjectOfType<NetworkRoomManager>();
  int number = 0;
  const std::string& s = roomNameString;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), number);
  // The whole name must be a positive number: "12" goes to the manager as 12, while "12a" leaves a
  // character unread and "0" is not positive, so both are joined by name. The manager's way also
  // sets the nickname and room options and can create the room.
  if (manager && ec == std::errc() && p == s.data() + s.size() && number > 0) {
    manager->JoinRoom(number);
    return;
  }
  if (!s.empty()) Network(world()).client().JoinRoom(s);
}

void Kmx_TarnUIChatLine::Awake() {
  text = gameObject()->GetComponent<Text>();
}

void Kmx_TarnUIChatLine::Line(const std::string& chatText) {
  // Looked up again in case Line is called before Awake has run.
  if (!text) text = gameObject()->GetComponent<Text>();
  if (text) text->SetText(chatText);
}

}  // namespace carcity
