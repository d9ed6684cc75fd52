#pragma once
// "EnterExit" (build index 23): the enter/exit kit's own online scene, which connects and spawns
// by itself (Plx_TarnManagerEnterExit) instead of going through the room screen: it joins a room
// of its own, shows "Spawn", and puts the player's character and a car of theirs on a yard, where
// they get in and out as in the city.
#include "platform/core/world.h"

namespace carcity {

inline constexpr const char* kEnterExitSceneName = "EnterExit";
inline constexpr int kEnterExitBuildIndex = 23;

void BuildEnterExitScene(World& world, Scene& scene);

}  // namespace carcity
