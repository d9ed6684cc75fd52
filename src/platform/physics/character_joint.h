#pragma once
// A ball joint with limits, for limbs: holds this object's body to `connectedBody` (or to the
// world when there is none) at `anchorPoint`, and lets it turn about `axis` (twist) between the low
// and high twist limits and about `swingAxis` and the third axis (swing 1 and 2) up to the swing
// limits, all in degrees from the pose the two bodies had when the joint was made. The joint
// needs a Rigidbody on its own object; without one it does nothing.
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/vector.h"

namespace carcity {

class PhysicsWorld;
class Rigidbody;

class CharacterJoint : public Component {
  CARCITY_COMPONENT_NO_METHODS(CharacterJoint)
  CARCITY_FIELD_TABLE(CharacterJoint)

 public:
  ~CharacterJoint() override;

  Ref<Rigidbody> connectedBody;
  Vector3 anchorPoint;         // in this object's local frame
  Vector3 axis{1, 0, 0};       // twist axis, local
  Vector3 swingAxis{0, 1, 0};  // swing 1 axis, local; swing 2 turns about axis × swingAxis
  float lowTwistLimit = -20.f, highTwistLimit = 70.f;
  float swing1Limit = 40.f, swing2Limit = 40.f;  // each way, at most 90
  bool enableCollision = false;                  // the two bodies may touch each other

  // Where the anchor is on the connected body (or in the world), as the joint was made: the
  // joint is built from the bodies' poses at the first physics step that sees both.
  Vector3 connectedAnchor() const { return connectedAnchor_; }
  bool active() const { return entry_ != nullptr && built_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Internal: state shared with the physics world.
  struct Entry;
  Entry* entry_ = nullptr;
  PhysicsWorld* physics_ = nullptr;
  Vector3 connectedAnchor_;
  bool built_ = false;
};

}  // namespace carcity
