#pragma once
// A small humanoid for the animator tests: every humanoid bone as a child object, limbs hanging
// straight down from a body facing +Z, knees and elbows slightly bent so IK knows the plane.
#include "platform/anim/animator.h"
#include "platform/core/world.h"

namespace carcity::testing {

struct Skeleton {
  GameObject* root = nullptr;
  Animator* animator = nullptr;
};

inline Skeleton MakeSkeleton(World& w) {
  Skeleton s;
  w.BeginBatch();
  s.root = w.CreateGameObject("Body");
  auto bone = [&](HumanBodyBones b, Transform* parent, Vector3 local) {
    GameObject* go = w.CreateGameObject(std::string(HumanBoneName(b)), parent);
    go->transform()->SetLocalPosition(local);
    return go->transform();
  };
  using B = HumanBodyBones;
  Transform* hips = bone(B::Hips, s.root->transform(), {0, 1, 0});
  Transform* spine = bone(B::Spine, hips, {0, 0.1f, 0});
  Transform* chest = bone(B::Chest, spine, {0, 0.15f, 0});
  Transform* upper = bone(B::UpperChest, chest, {0, 0.15f, 0});
  Transform* neck = bone(B::Neck, upper, {0, 0.15f, 0});
  bone(B::Head, neck, {0, 0.1f, 0});
  for (int side = -1; side <= 1; side += 2) {
    bool left = side < 0;
    Transform* ua = bone(left ? B::LeftUpperArm : B::RightUpperArm, upper, {0.2f * side, 0.1f, 0});
    Transform* la = bone(left ? B::LeftLowerArm : B::RightLowerArm, ua, {0, -0.3f, 0.01f});
    bone(left ? B::LeftHand : B::RightHand, la, {0, -0.25f, 0.02f});
    Transform* ul = bone(left ? B::LeftUpperLeg : B::RightUpperLeg, hips, {0.1f * side, -0.05f, 0});
    Transform* ll = bone(left ? B::LeftLowerLeg : B::RightLowerLeg, ul, {0, -0.45f, 0.01f});
    bone(left ? B::LeftFoot : B::RightFoot, ll, {0, -0.45f, -0.01f});
  }
  s.animator = s.root->AddComponent<Animator>();
  w.EndBatch();
  s.animator->MapBonesByName();
  return s;
}

}  // namespace carcity::testing
