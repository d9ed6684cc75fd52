#pragma once
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/world.h"

namespace carcity {

class Animator;

// Runs every active Animator in the frame's animation step (AnimatePhysics ones in the fixed
// step instead). Installed by the first Animator that wakes up in a World. Animators sign in as
// they wake, so a frame does not look through every component of the World for them (that list
// is rebuilt whenever any component comes or goes, as bullets and effects do all the time).
class AnimationSystem : public System {
 public:
  void PhysicsStep(World& world, float dt) override;
  void Animate(World& world) override;
  static void InstallIn(World& world);
  void Register(Animator* animator);
  // The live Animators, in the order they woke; gone ones are dropped on the way.
  const std::vector<Ref<Animator>>& animators();

 private:
  std::vector<Ref<Animator>> animators_;
};

}  // namespace carcity
