#include "character/ragdoll_body.h"

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace carcity {
namespace {

using B = HumanBodyBones;

enum class Shape { Box, Capsule, Ball };

// One limb: its bone, the limb it hangs from, mass, shape (in the bone's frame: the skeleton's
// bones all start square to the root) and joint range in degrees.
struct LimbSpec {
  B bone;
  B parent;  // B::LastBone: none (the hips)
  float mass;
  Shape shape;
  Vector3 center, size;  // box size; capsule: x radius, y height (along the bone's y)
  Vector3 axis, swingAxis;
  float lowTwist, highTwist, swing1, swing2;
};

// Elbows fold forward and knees backward: their twist axis is across the body, signed so the
// bend is the positive twist. Hips and shoulders swing about x (forward and back) most.
constexpr LimbSpec kLimbs[] = {
    {B::Hips, B::LastBone, 12, Shape::Box, {0, 0.0f, 0}, {0.28f, 0.24f, 0.22f}, {}, {}, 0, 0, 0, 0},
    {B::Chest,
     B::Hips,
     16,
     Shape::Box,
     {0, 0.19f, 0},
     {0.34f, 0.38f, 0.22f},
     {0, 1, 0},
     {1, 0, 0},
     -20,
     20,
     35,
     20},
    {B::Head,
     B::Chest,
     5,
     Shape::Ball,
     {0, 0.11f, 0.01f},
     {0.11f, 0, 0},
     {0, 1, 0},
     {1, 0, 0},
     -40,
     40,
     40,
     25},
    {B::LeftUpperArm,
     B::Chest,
     2.5f,
     Shape::Capsule,
     {0, -0.14f, 0},
     {0.05f, 0.3f, 0},
     {0, -1, 0},
     {1, 0, 0},
     -40,
     40,
     80,
     80},
    {B::LeftLowerArm,
     B::LeftUpperArm,
     2,
     Shape::Capsule,
     {0, -0.17f, 0},
     {0.04f, 0.36f, 0},
     {-1, 0, 0},
     {0, 1, 0},
     -5,
     130,
     5,
     5},
    {B::RightUpperArm,
     B::Chest,
     2.5f,
     Shape::Capsule,
     {0, -0.14f, 0},
     {0.05f, 0.3f, 0},
     {0, -1, 0},
     {1, 0, 0},
     -40,
     40,
     80,
     80},
    {B::RightLowerArm,
     B::RightUpperArm,
     2,
     Shape::Capsule,
     {0, -0.17f, 0},
     {0.04f, 0.36f, 0},
     {-1, 0, 0},
     {0, 1, 0},
     -5,
     130,
     5,
     5},
    {B::LeftUpperLeg,
     B::Hips,
     8,
     Shape::Capsule,
     {0, -0.21f, 0},
     {0.075f, 0.44f, 0},
     {0, -1, 0},
     {1, 0, 0},
     -20,
     20,
     85,
     40},
    {B::LeftLowerLeg,
     B::LeftUpperLeg,
     5,
     Shape::Capsule,
     {0, -0.22f, 0.02f},
     {0.06f, 0.48f, 0},
     {1, 0, 0},
     {0, 1, 0},
     -5,
     130,
     5,
     5},
    {B::RightUpperLeg,
     B::Hips,
     8,
     Shape::Capsule,
     {0, -0.21f, 0},
     {0.075f, 0.44f, 0},
     {0, -1, 0},
     {1, 0, 0},
     -20,
     20,
     85,
     40},
    {B::RightLowerLeg,
     B::RightUpperLeg,
     5,
     Shape::Capsule,
     {0, -0.22f, 0.02f},
     {0.06f, 0.48f, 0},
     {1, 0, 0},
     {0, 1, 0},
     -5,
     130,
     5,
     5},
};

}  // namespace

void BuildRagdollBody(Animator& animator, int layer) {
  for (const LimbSpec& s : kLimbs) {
    Transform* bone = animator.GetBoneTransform(s.bone);
    if (!bone) continue;
    GameObject* go = bone->gameObject();
    go->layer = layer;
    auto* rb = go->AddComponent<Rigidbody>();
    rb->mass = s.mass;
    rb->isKinematic = true;
    switch (s.shape) {
      case Shape::Box: {
        auto* c = go->AddComponent<BoxCollider>();
        c->center = s.center;
        c->size = s.size;
        break;
      }
      case Shape::Capsule: {
        auto* c = go->AddComponent<CapsuleCollider>();
        c->center = s.center;
        c->radius = s.size.x;
        c->height = s.size.y;
        break;
      }
      case Shape::Ball: {
        auto* c = go->AddComponent<SphereCollider>();
        c->center = s.center;
        c->radius = s.size.x;
        break;
      }
    }
    if (s.parent == B::LastBone) continue;
    Transform* parent = animator.GetBoneTransform(s.parent);
    if (!parent) continue;
    auto* j = go->AddComponent<CharacterJoint>();
    j->connectedBody = parent->gameObject()->GetComponent<Rigidbody>();
    j->axis = s.axis;
    j->swingAxis = s.swingAxis;
    j->lowTwistLimit = s.lowTwist;
    j->highTwistLimit = s.highTwist;
    j->swing1Limit = s.swing1;
    j->swing2Limit = s.swing2;
  }
}

}  // namespace carcity
