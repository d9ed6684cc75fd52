#pragma once
// The online screens: the room screen ("RoomScreen": numbered room slots with their player
// counts, a message line, back to the menu) and the online name screen ("PlayerNameScreen").
// The menu's online button opens the name screen while the profile has no name, else the room
// screen.
#include "platform/core/component.h"
#include "platform/core/world.h"

namespace carcity {

inline constexpr const char* kRoomScreenSceneName = "RoomScreen";
inline constexpr const char* kPlayerNameSceneName = "PlayerNameScreen";
inline constexpr int kRoomScreenBuildIndex = 30;
inline constexpr int kPlayerNameBuildIndex = 31;
inline constexpr int kRoomSlots = 8;

void BuildRoomScreen(World& world, Scene& scene);
void BuildPlayerNameScreen(World& world, Scene& scene);
// Registers both screens (loaded by name).
void RegisterOnlineScreens(World& world);

// The menu's online button: the name screen first when the profile has no name yet.
class OnlineEntry : public Component {
  CARCITY_COMPONENT(OnlineEntry)
 public:
  void Open();
};

}  // namespace carcity
