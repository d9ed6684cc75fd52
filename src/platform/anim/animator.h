#pragma once
// Animator: plays an AnimatorController on a humanoid skeleton. Every frame's animation step
// (see DESIGN.md) it runs, per layer, the transitions, advances the states and calls the clips'
// events by method name; then it poses the bones (layers blended by weight over their bone
// masks), reports root motion ("OnAnimatorMove" on the object's components, else applies it
// itself when applyRootMotion), asks for IK goals ("OnAnimatorIK" with the layer index, for
// layers with an IK pass) and solves them: hands and feet by two-bone IK, and the look-at.
#include <array>
#include <bitset>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace carcity {

// The bones a layer may move, by bone index.
using BoneMask = std::bitset<kHumanBoneCount>;

enum class AnimatorUpdateMode { Normal, AnimatePhysics, UnscaledTime };

struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0;  // whole cycles plus the fraction of the current one
  float length = 0;          // seconds
  bool loop = false;
  bool IsName(std::string_view n) const { return name == n; }
};

class Animator : public Component {
  CARCITY_COMPONENT_NO_METHODS(Animator)

 public:
  bool applyRootMotion = false;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  float speed = 1;
  bool fireEvents = true;

  void Awake() override;

  // ---- controller and skeleton
  // Starts every layer in its default state with the parameters at their defaults.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* controller() const { return controller_.get(); }
  // Maps a humanoid bone; its current local pose is taken as its bind pose.
  void SetBone(HumanBodyBones bone, Transform* t);
  // Maps every bone found below this object under its HumanBoneName; returns how many.
  int MapBonesByName();
  Transform* GetBoneTransform(HumanBodyBones bone) const;
  bool isHuman() const { return GetBoneTransform(HumanBodyBones::Hips) != nullptr; }

  // ---- parameters (a name the controller does not declare, or of another type, logs once)
  void SetFloat(std::string_view name, float v);
  void SetInteger(std::string_view name, int v);
  void SetBool(std::string_view name, bool v);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  float GetFloat(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  bool GetBool(std::string_view name) const;  // also reads a trigger's pending state

  // ---- layers and states
  int layerCount() const { return static_cast<int>(layers_.size()); }
  int GetLayerIndex(std::string_view name) const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);  // clamped to [0, 1]
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;  // empty name when none
  bool IsInTransition(int layer) const;
  // Jumps to a state (no cross-fade); false when the layer has no such state.
  bool Play(std::string_view state, int layer = 0, float normalizedTime = 0);
  bool CrossFade(std::string_view state, float seconds, int layer = 0);

  // ---- root motion of the last evaluation, in world axes
  Vector3 deltaPosition() const { return deltaPosition_; }
  Quaternion deltaRotation() const { return deltaRotation_; }
  Vector3 velocity() const { return lastDt_ > 0 ? deltaPosition_ / lastDt_ : Vector3{}; }
  // Moves this object by the last root motion (what the Animator does without a handler).
  void ApplyBuiltinRootMotion();

  // ---- IK goals, world space; read in the IK pass after "OnAnimatorIK"
  void SetIKPosition(AvatarIKGoal goal, Vector3 p) { ik_[Goal(goal)].position = p; }
  void SetIKRotation(AvatarIKGoal goal, Quaternion q) { ik_[Goal(goal)].rotation = q; }
  void SetIKPositionWeight(AvatarIKGoal goal, float w);
  void SetIKRotationWeight(AvatarIKGoal goal, float w);
  Vector3 GetIKPosition(AvatarIKGoal goal) const { return ik_[Goal(goal)].position; }
  float GetIKPositionWeight(AvatarIKGoal goal) const { return ik_[Goal(goal)].positionWeight; }
  void SetLookAtPosition(Vector3 p) { lookAt_ = p; }
  void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1);

  // One evaluation of dt seconds (tests call it; the AnimationSystem runs its three steps for
  // all Animators of the World one step at a time, so that every "OnAnimatorIK" sees the same
  // poses and the physics queries they make share one look at the scene).
  void Evaluate(float dt);
  // The steps of Evaluate: the pose and root motion ("OnAnimatorMove"), then "OnAnimatorIK" for
  // each layer with an IK pass, then the IK solve. Each is false when the evaluation stops there
  // (no controller, or a handler swapped it or destroyed the object).
  bool EvaluatePose(float dt);
  bool CallIKPasses();
  void SolveIK() { RunIK(); }

 private:
  struct Playing {
    int state = -1;
    double time = 0;    // seconds played, unwrapped
    bool fresh = true;  // events at the very start still to fire
  };
  struct LayerRun {
    Playing current, next;
    bool inTransition = false;
    float transitionTime = 0, transitionDuration = 0;
    float weight = 0;
  };
  struct Param {
    AnimatorControllerParameterType type;
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct Goal_ {
    Vector3 position;
    Quaternion rotation;
    float positionWeight = 0, rotationWeight = 0;
  };
  static size_t Goal(AvatarIKGoal g) { return static_cast<size_t>(g); }

  Param* FindParam(std::string_view name, AnimatorControllerParameterType type);
  const Param* FindParam(std::string_view name) const;
  void Warn(const std::string& line) const;
  bool ConditionsHold(const AnimatorStateTransition& t) const;
  void ConsumeTriggers(const AnimatorStateTransition& t);
  void StartTransition(LayerRun& run, int layer, int dest, float duration);
  void RunTransitions(LayerRun& run, int layer);
  float StateLength(const AnimatorState& s) const;
  const AnimationClip* MainClip(const AnimatorState& s) const;
  void Advance(Playing& p, int layer, float dt, bool events);
  void SampleState(const AnimatorState& s, double time, HumanPose& out) const;
  void RootOf(const AnimatorState& s, double from, double to, Vector3& dp, float& dyaw) const;
  AnimatorStateInfo Info(int layer, const Playing& p) const;
  void PoseBones(const HumanPose& pose);
  void RunIK();

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<LayerRun> layers_;
  std::vector<std::optional<BoneMask>> masks_;  // per layer; none: every bone
  std::vector<std::pair<std::string, Param>> params_;
  std::array<Ref<Transform>, kHumanBoneCount> bones_;
  std::array<Quaternion, kHumanBoneCount> bindRotation_{};
  std::array<Vector3, kHumanBoneCount> bindPosition_{};
  std::array<Vector3, kHumanBoneCount> localForward_{};  // the body's forward in each bone's axes
  std::array<Goal_, kIKGoalCount> ik_{};
  Vector3 lookAt_;
  float lookWeight_ = 0, lookBodyWeight_ = 0, lookHeadWeight_ = 1;
  Vector3 deltaPosition_;
  Quaternion deltaRotation_;
  float lastDt_ = 0;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace carcity
