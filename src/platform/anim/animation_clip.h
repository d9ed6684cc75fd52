#pragma once
// Clips: key-framed rotations of humanoid bones (relative to the skeleton's bind pose), a hips
// offset, the root's path over the clip (for root motion) and events that call methods by name at
// set moments.
#include <array>
#include <bitset>
#include <string>
#include <vector>

#include "platform/anim/human_bones.h"
#include "platform/core/method_table.h"
#include "platform/math/quaternion.h"

namespace carcity {

// One evaluated pose: per bone a rotation relative to its bind pose, for the bones marked in `set`.
struct HumanPose {
  std::array<Quaternion, kHumanBoneCount> rotation{};
  std::bitset<kHumanBoneCount> set;
  Vector3 hipsOffset;  // added to the hips' bind position
  bool hipsOffsetSet = false;
};

struct RotationKey {
  float time;
  Quaternion value;
};
struct PositionKey {
  float time;
  Vector3 value;
};
struct FloatKey {
  float time;
  float value;
};

// At `time` seconds of the clip, calls `functionName` on the components of the animated object.
struct AnimationEvent {
  float time = 0;
  std::string functionName;
  MethodArg parameter;
};

class AnimationClip {
 public:
  std::string name;
  float length = 1;  // seconds
  bool loop = true;
  std::vector<AnimationEvent> events;

  // Keys in time order; a bone with one key holds that rotation.
  void SetRotationKeys(HumanBodyBones bone, std::vector<RotationKey> keys);
  void SetHipsOffsetKeys(std::vector<PositionKey> keys);
  // The root's path: position in the character's own axes and yaw in degrees, both relative to
  // the clip's start. Looping clips repeat the whole path every cycle.
  void SetRootMotion(std::vector<PositionKey> position, std::vector<FloatKey> yawDegrees);
  bool hasRootMotion() const { return !rootPosition_.empty() || !rootYaw_.empty(); }
  bool Animates(HumanBodyBones bone) const { return !rotations_[BoneIndex(bone)].empty(); }

  // Play time is unwrapped seconds since the clip started: looping clips wrap, others hold their
  // last frame.
  float ClipTime(double playTime) const;
  void Sample(double playTime, HumanPose& out) const;
  // The root's movement (own axes) and turn between two play times.
  void RootDelta(double from, double to, Vector3& position, float& yawDegrees) const;
  // Calls fn(event) for each event whose moment lies in (from, to], or [from, to] when
  // `includeStart`, in time order.
  template <class Fn>
  void EventsBetween(double from, double to, bool includeStart, Fn&& fn) const;

 private:
  Vector3 RootPositionAt(double playTime) const;
  float RootYawAt(double playTime) const;

  std::array<std::vector<RotationKey>, kHumanBoneCount> rotations_;
  std::vector<PositionKey> hipsOffset_;
  std::vector<PositionKey> rootPosition_;
  std::vector<FloatKey> rootYaw_;
};

template <class Fn>
void AnimationClip::EventsBetween(double from, double to, bool includeStart, Fn&& fn) const {
  if (events.empty() || to < from || length <= 0) return;
  auto inRange = [&](double t) { return (t > from || (includeStart && t >= from)) && t <= to; };
  if (!loop) {
    for (const AnimationEvent& e : events)
      if (inRange(e.time)) fn(e);
    return;
  }
  long first = static_cast<long>(from / length);
  long last = static_cast<long>(to / length);
  for (long cycle = first; cycle <= last; ++cycle)
    for (const AnimationEvent& e : events)
      if (inRange(cycle * static_cast<double>(length) + e.time)) fn(e);
}

}  // namespace carcity
