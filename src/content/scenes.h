#pragma once
// Every scene of the game, registered by build index and name.
#include "platform/core/world.h"

namespace carcity {

inline constexpr const char* kTuningSceneName = "TuningScene";

void RegisterScenes(World& world);

}  // namespace carcity
