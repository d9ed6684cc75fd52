#pragma once
// The humanoid's clips, authored in code, and the character's animator controller: every
// locomotion state, the armed upper-body layer (layer 1) and the punch, death, driving and
// get-up clips, with the animation events the character's methods answer to.
#include <memory>

#include "platform/anim/animator_controller.h"

namespace carcity {

// Shared by every character: built once per process on first use (clips are read-only data).
std::shared_ptr<const AnimatorController> CharacterAnimatorController();

// States the ragdoll plays to stand the character up.
inline constexpr const char* kGetUpFromBackState = "Get Up From Back";
inline constexpr const char* kGetUpFromBellyState = "Get Up From Belly";

}  // namespace carcity
