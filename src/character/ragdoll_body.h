#pragma once
// The ragdoll's limbs on the humanoid's bones: a rigid body with a box, capsule or ball on the
// hips, chest, head, upper and lower arms and legs, each held to its parent limb by a
// CharacterJoint with the range a body has there. Kinematic (following the animation) until
// the AdvancedRagdollController lets physics take them.
namespace carcity {

class Animator;

// Adds the limbs to the skeleton `animator` maps, on `layer`. The hips' body is added first and
// each limb after its parent, so the physics writes parents before children.
void BuildRagdollBody(Animator& animator, int layer);

}  // namespace carcity
