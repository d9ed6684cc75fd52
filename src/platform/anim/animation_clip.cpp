/*
 * Stores a clip's key-framed tracks and evaluates them at a play time. The setters sort the keys
 * once, which the binary search in Locate relies on, and the samplers then blend the two keys
 * around the requested moment. Play time comes in unwrapped: poses fold it with ClipTime, while
 * the root path adds whole cycles so that its differences stay continuous across a loop.
 */
#include "platform/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace carcity {
namespace {

// Index of the last key at or before t, and the factor towards the next one.
template <class Key>
void Locate(const std::vector<Key>& keys, float t, size_t& i, float& f) {
  // Finds the first key later than t, so of several keys at exactly t the last one wins. With keys
  // at 0, 0.5 and 1 and t = 0.75 it points to index 2, i becomes 1 and f is 0.25 / 0.5 = 0.5.
  auto it = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float v, const Key& k) { return v < k.time; });
  if (it == keys.begin()) {
    i = 0;
    f = 0;
    return;
  }
  i = static_cast<size_t>(it - keys.begin()) - 1;
  if (i + 1 >= keys.size()) {
    f = 0;
    return;
  }
  float span = keys[i + 1].time - keys[i].time;
  f = span > 0 ? (t - keys[i].time) / span : 0.f;
}

Quaternion SampleRot(const std::vector<RotationKey>& keys, float t) {
  size_t i;
  float f;
  Locate(keys, t, i, f);
  // A factor of 0 also covers times outside the keys, where i + 1 may not exist. The list must not
  // be empty; the callers check that.
  if (f <= 0) return keys[i].value;
  return Quaternion::Slerp(keys[i].value, keys[i + 1].value, f);
}

Vector3 SamplePos(const std::vector<PositionKey>& keys, float t) {
  size_t i;
  float f;
  Locate(keys, t, i, f);
  if (f <= 0) return keys[i].value;
  return Vector3::LerpUnclamped(keys[i].value, keys[i + 1].value, f);
}

float SampleFloat(const std::vector<FloatKey>& keys, float t) {
  size_t i;
  float f;
  Locate(keys, t, i, f);
  if (f <= 0) return keys[i].value;
  return keys[i].value + (keys[i + 1].value - keys[i].value) * f;
}

template <class Key>
void SortKeys(std::vector<Key>& keys) {
  // Stable, so keys with equal times keep the order given and can form a sudden step.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Key& a, const Key& b) { return a.time < b.time; });
}

}  // namespace

void AnimationClip::SetRotationKeys(HumanBodyBones bone, std::vector<RotationKey> keys) {
  int i = BoneIndex(bone);
  if (i < 0 || i >= kHumanBoneCount) return;
  for (auto& k : keys) k.value = k.value.normalized();
  SortKeys(keys);
  rotations_[static_cast<size_t>(i)] = std::move(keys);
}

void AnimationClip::SetHipsOffsetKeys(std::vector<PositionKey> keys) {
  SortKeys(keys);
  hipsOffset_ = std::move(keys);
}

void AnimationClip::SetRootMotion(std::vector<PositionKey> position, std::vector<FloatKey> yaw) {
  SortKeys(position);
  SortKeys(yaw);
  rootPosition_ = std::move(position);
  rootYaw_ = std::move(yaw);
}

float AnimationClip::ClipTime(double playTime) const {
  if (length <= 0) return 0;
  if (playTime <= 0) return 0;
  if (!loop) return static_cast<float>(std::min<double>(playTime, length));
  // A looping clip at exactly its length is back at 0, not at its last frame.
  return static_cast<float>(std::fmod(playTime, static_cast<double>(length)));
}

void AnimationClip::Sample(double playTime, HumanPose& out) const {
  float t = ClipTime(playTime);
  for (int b = 0; b < kHumanBoneCount; ++b) {
    const auto& keys = rotations_[static_cast<size_t>(b)];
    // Leaves the bone's entry in `out` as the caller had it.
    if (keys.empty()) continue;
    out.rotation[static_cast<size_t>(b)] = SampleRot(keys, t);
    out.set.set(static_cast<size_t>(b));
  }
  if (!hipsOffset_.empty()) {
    out.hipsOffset = SamplePos(hipsOffset_, t);
    out.hipsOffsetSet = true;
  }
}

// Unwrapped root path: whole cycles add the path's full displacement.
Vector3 AnimationClip::RootPositionAt(double playTime) const {
  if (rootPosition_.empty() || length <= 0) return {};
  Vector3 start = SamplePos(rootPosition_, 0);
  if (!loop || playTime <= 0) return SamplePos(rootPosition_, ClipTime(playTime)) - start;
  double cycles = std::floor(playTime / length);
  // Samples at `length` directly, since ClipTime would wrap it to 0. For a looping 2 second clip
  // moving 3 units evenly, play time 5 gives 2 * 3 + 1.5 = 7.5.
  Vector3 perCycle = SamplePos(rootPosition_, length) - start;
  return perCycle * static_cast<float>(cycles) +
         (SamplePos(rootPosition_, ClipTime(playTime)) - start);
}

float AnimationClip::RootYawAt(double playTime) const {
  if (rootYaw_.empty() || length <= 0) return 0;
  // Yaw is blended as plain degrees, so a turn of more than 180 is kept.
  float start = SampleFloat(rootYaw_, 0);
  if (!loop || playTime <= 0) return SampleFloat(rootYaw_, ClipTime(playTime)) - start;
  double cycles = std::floor(playTime / length);
  float perCycle = SampleFloat(rootYaw_, length) - start;
  return perCycle * static_cast<float>(cycles) +
         (SampleFloat(rootYaw_, ClipTime(playTime)) - start);
}

void AnimationClip::RootDelta(double from, double to, Vector3& position, float& yaw) const {
  position = RootPositionAt(to) - RootPositionAt(from);
  yaw = RootYawAt(to) - RootYawAt(from);
}

}  // namespace carcity
