#pragma once
#include "platform/core/world.h"

namespace carcity {

// Runs every active Animator in the frame's animation step (AnimatePhysics ones in the fixed
// step instead). Installed by the first Animator that wakes up in a World.
class AnimationSystem : public System {
 public:
  void PhysicsStep(World& world, float dt) override;
  void Animate(World& world) override;
  static void InstallIn(World& world);
};

}  // namespace carcity
