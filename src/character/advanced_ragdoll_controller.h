#pragma once
// Switches the humanoid between animation and physics. Ragdolled, the limb bodies under the hips
// are dynamic, the hips leave the hierarchy and the character's root follows them; told to
// recover (WaitStablePosition), it freezes the lying pose, plays the get-up from the back or
// the belly and blends from the frozen pose back to the animation.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/quaternion.h"

namespace carcity {

class Animator;
class Rigidbody;
class ThirdPersonController;
class Transform;

enum class RagdollState : int32_t {
  Animated = 0,
  WaitStablePosition = 1,
  Ragdolled = 2,
  BlendToAnim = 3,
  Dead = 4
};

using TransformRef = Ref<Transform>;  // the field below shares the class's name
struct BoneTransformInfo {
  TransformRef Transform;
  Vector3 StoredPosition;
  Quaternion StoredRotation;
};

class AdvancedRagdollController : public Component {
  CARCITY_COMPONENT(AdvancedRagdollController)
  CARCITY_FIELD_TABLE(AdvancedRagdollController)

 public:
  Ref<ThirdPersonController> player;
  Ref<Animator> animator;
  Ref<Rigidbody> rigidBody;
  bool RagdollEnabled = false;
  RagdollState State = RagdollState::Animated;
  bool GetUpFromBelly = false;
  std::vector<Ref<Transform>> AllBones;
  std::vector<Ref<Rigidbody>> RagdollBones;
  Ref<Transform> Hips, HipsParent, Head;
  Ref<Rigidbody> HipsRigidbody;
  std::vector<BoneTransformInfo> bones;
  float BlendAmount = 0;
  float TimeToGetUp = 3;
  float BlendSpeed = 2;
  float RagdollDrag = 0.5f;
  bool RagdollWhenPressKeyG = false, ViewHumanBodyBones = false, ViewBodyPhysics = false,
       ViewBodyDirection = false;

  void Start() override;
  void Update() override;
  void LateUpdate() override;

  void SetActiveRagdoll(bool Enabled, bool Inertia);
  void GetUp();
  void SetTransformRotationToBodyDirection();
  Vector3 BodyDirection() const;
  void SetWaitStablePositionInvoked() { State = RagdollState::WaitStablePosition; }
  // The WaitStablePosition step now rather than in the next Update: the hips go back under the
  // root and the get-up starts, so that moving the root right after carries the whole body.
  void BeginGetUp();

 private:
  // Looks whether the ground lies just ahead of the hips (GetUpFromBelly).
  void ProbeFaceDown();
  bool ready_ = false;
  bool probed_ = false;  // GetUpFromBelly was looked at in the last Update
};

}  // namespace carcity
