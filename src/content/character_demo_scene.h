#pragma once
// The on-foot demo level: walk, run, crouch, jump, roll, slide, climb steps and stairs, and fall
// into the dead zone or the ragdoll zone, on surfaces with their own footsteps.
#include "platform/core/world.h"

namespace carcity {

inline constexpr const char* kCharacterDemoSceneName = "CharacterDemo";
inline constexpr int kCharacterDemoBuildIndex = 20;

void BuildCharacterDemoScene(World& world, Scene& scene);

}  // namespace carcity
