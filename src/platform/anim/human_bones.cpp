/*
 * Maps a bone's enum value to its name through a fixed table.
 */
#include "platform/anim/human_bones.h"

namespace carcity {

std::string_view HumanBoneName(HumanBodyBones b) {
  // Indexed by enum value, so the order must match HumanBodyBones.
  static constexpr std::array<std::string_view, kHumanBoneCount> kNames = {
      "Hips",         "Spine",        "Chest",    "UpperChest",    "Neck",          "Head",
      "LeftUpperArm", "LeftLowerArm", "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand",
      "LeftUpperLeg", "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot",
  };
  int i = static_cast<int>(b);
  // LastBone and values outside the range give an empty view.
  return i >= 0 && i < kHumanBoneCount ? kNames[static_cast<size_t>(i)] : std::string_view{};
}

}  // namespace carcity
