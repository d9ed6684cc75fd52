#pragma once
// The description an Animator plays: parameters, and layers of states with transitions. A state
// plays one clip or a blend tree of clips chosen by parameters. Built in code by content and
// shared (read-only) between every Animator that plays it.
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/math/vector.h"

namespace carcity {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

// If / IfNot test a bool or trigger; Greater / Less a float or int; Equals / NotEqual an int.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0;
};

struct AnimatorStateTransition {
  std::string destination;                    // state name in the same layer
  std::vector<AnimatorCondition> conditions;  // all must hold
  bool hasExitTime = false;
  float exitTime = 1;                // normalised time of the source state
  float duration = 0.25f;            // cross-fade, seconds
  bool canTransitionToSelf = false;  // any-state transitions only
};

struct BlendTreeChild {
  BlendTreeChild(std::shared_ptr<const AnimationClip> c = nullptr, float t = 0, Vector2 p = {})
      : clip(std::move(c)), threshold(t), position(p) {}
  std::shared_ptr<const AnimationClip> clip;
  float threshold = 0;  // Simple1D
  Vector2 position;     // Cartesian2D
};

struct BlendTree {
  enum class Type { Simple1D, Cartesian2D };
  Type type = Type::Simple1D;
  std::string parameter;   // 1D, and x of 2D
  std::string parameterY;  // y of 2D
  std::vector<BlendTreeChild> children;
};

struct AnimatorState {
  AnimatorState() = default;
  AnimatorState(std::string n, std::shared_ptr<const AnimationClip> c = nullptr)
      : name(std::move(n)), clip(std::move(c)) {}
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // or, when set, the tree
  std::shared_ptr<const BlendTree> tree;
  float speed = 1;
  std::vector<AnimatorStateTransition> transitions;
};

struct AnimatorControllerLayer {
  std::string name;
  std::vector<AnimatorState> states;
  std::string defaultState;  // empty: the first state
  std::vector<AnimatorStateTransition> anyStateTransitions;
  float defaultWeight = 0;           // layer 0 is always played at full weight
  std::vector<HumanBodyBones> mask;  // bones this layer may move; empty: all
  bool ikPass = false;  // the Animator asks for IK goals ("OnAnimatorIK") for this layer
};

struct AnimatorController {
  std::string name;
  std::vector<AnimatorControllerParameter> parameters;
  std::vector<AnimatorControllerLayer> layers;

  // Index of the state named `state` in `layer`, -1 when there is none.
  int StateIndex(int layer, std::string_view state) const;
};

// Weights of a tree's children for the given parameter values (they sum to 1 when it has any).
std::vector<float> BlendTreeWeights(const BlendTree& tree, float x, float y);

}  // namespace carcity
