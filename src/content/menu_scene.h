#pragma once
// The main menu (build index 1, "Menu"): a demo car to drive around a yard, the way to the garage,
// and the city car shop on its own screen.
#include "platform/core/world.h"

namespace carcity {

inline constexpr const char* kMenuSceneName = "Menu";

void BuildMenuScene(World& world, Scene& scene);

}  // namespace carcity
