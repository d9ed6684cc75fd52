#pragma once
// The humanoid bone map: the bones a humanoid body has, by role, whatever its skeleton calls them.
#include <array>
#include <string_view>

namespace carcity {

enum class HumanBodyBones {
  Hips,
  Spine,
  Chest,
  UpperChest,
  Neck,
  Head,
  LeftUpperArm,
  LeftLowerArm,
  LeftHand,
  RightUpperArm,
  RightLowerArm,
  RightHand,
  LeftUpperLeg,
  LeftLowerLeg,
  LeftFoot,
  RightUpperLeg,
  RightLowerLeg,
  RightFoot,
  LastBone,
};
constexpr int kHumanBoneCount = static_cast<int>(HumanBodyBones::LastBone);

// The goals of the IK pass: each moves the end of a limb (foot or hand).
enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };
constexpr int kIKGoalCount = 4;

// The parent role of each bone (Hips has none): used to walk chains and to fall back from an
// absent optional bone (UpperChest, Neck) to its parent.
constexpr std::array<HumanBodyBones, kHumanBoneCount> kHumanBoneParent = {
    HumanBodyBones::LastBone,   HumanBodyBones::Hips,          HumanBodyBones::Spine,
    HumanBodyBones::Chest,      HumanBodyBones::UpperChest,    HumanBodyBones::Neck,
    HumanBodyBones::UpperChest, HumanBodyBones::LeftUpperArm,  HumanBodyBones::LeftLowerArm,
    HumanBodyBones::UpperChest, HumanBodyBones::RightUpperArm, HumanBodyBones::RightLowerArm,
    HumanBodyBones::Hips,       HumanBodyBones::LeftUpperLeg,  HumanBodyBones::LeftLowerLeg,
    HumanBodyBones::Hips,       HumanBodyBones::RightUpperLeg, HumanBodyBones::RightLowerLeg,
};

// The name our own skeletons give each bone ("Hips", "LeftUpperArm", ...).
std::string_view HumanBoneName(HumanBodyBones b);

inline int BoneIndex(HumanBodyBones b) {
  return static_cast<int>(b);
}

}  // namespace carcity
