/*
 * Plays an AnimatorController on a skeleton: parameters drive state changes per layer, the states
 * are sampled into one pose, and that pose is written to the mapped bones. A frame runs in three
 * stages, EvaluatePose, then CallIKPasses, then SolveIK, and a stage that returns false ends the
 * frame for that Animator. Bones have to be mapped while the skeleton stands in its bind pose,
 * because poses are applied relative to what SetBone recorded. Animation events and messages run
 * game code in the middle of a frame, which may swap the controller or destroy the object, so
 * state is checked again after them. AnimationSystem keeps the list of Animators and takes them
 * through the stages together.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animation_system.h"
#include "platform/anim/ik.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/math/mathf.h"

namespace carcity {
namespace {

// Below this share of a blend tree's weight a child is not sampled for the pose.
constexpr float kNegligibleBlendWeight = 1e-3f;

const char* TypeName(AnimatorControllerParameterType t) {
  switch (t) {
    case AnimatorControllerParameterType::Float:
      return "Float";
    case AnimatorControllerParameterType::Int:
      return "Int";
    case AnimatorControllerParameterType::Bool:
      return "Bool";
    case AnimatorControllerParameterType::Trigger:
      return "Trigger";
  }
  return "?";
}

// Bones not driven by a pose rest at their bind pose, which is identity here. A full weight takes
// the new rotation as it stands (what the slerp gives at its end, without its trigonometry).
Quaternion Blend(const HumanPose& p, size_t b, const Quaternion& towards, float w) {
  const Quaternion from = p.set[b] ? p.rotation[b] : Quaternion::identity();
  if (w >= 1) {
    Quaternion to = towards;
    // q and -q are the same rotation; this keeps the sign on the same side as `from`.
    if (Quaternion::Dot(from, to) < 0) to = {-to.x, -to.y, -to.z, -to.w};
    return to.normalized();
  }
  return Quaternion::Slerp(from, towards, w);
}

// `mask`: the bones the layer may move (null: all).
void MixInto(HumanPose& into, const HumanPose& from, float w, const BoneMask* mask) {
  for (size_t b = 0; b < static_cast<size_t>(kHumanBoneCount); ++b) {
    // Bones that `from` does not drive stay as they are in `into`, rather than being pulled back
    // to the bind pose.
    if (!from.set[b] || (mask && !(*mask)[b])) continue;
    // A bone not yet set in `into` blends from identity: a 40 degree turn mixed in at weight 0.5
    // gives 20 degrees.
    into.rotation[b] = Blend(into, b, from.rotation[b], w);
    into.set.set(b);
  }
  // The hips offset has no mask bit of its own and follows that of the hips bone.
  bool hipsAllowed = !mask || (*mask)[static_cast<size_t>(BoneIndex(HumanBodyBones::Hips))];
  if (from.hipsOffsetSet && hipsAllowed) {
    into.hipsOffset =
        Vector3::Lerp(into.hipsOffsetSet ? into.hipsOffset : Vector3{}, from.hipsOffset, w);
    into.hipsOffsetSet = true;
  }
}

}  // namespace

void Animator::Awake() {
  // Has to come before the lookup below, which expects the service to exist. Repeating it is
  // harmless, as both InstallIn and Register ignore what is already there.
  AnimationSystem::InstallIn(world());
  world().service<AnimationSystem>()->Register(this);
}

// Resets the run state to the controller's defaults, so current states, layer weights and
// parameter values are lost. `layers_` and `masks_` are built parallel to the controller's layers,
// and the rest of the class uses one index for the three. A null controller leaves them empty.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  layers_.clear();
  params_.clear();
  masks_.clear();
  if (!controller_) return;
  for (const auto& p : controller_->parameters) {
    Param v{p.type, p.defaultFloat, p.defaultInt, p.defaultBool};
    // A trigger starts unset whatever its default says, so it cannot fire a transition by itself
    // on the first frame.
    if (p.type == AnimatorControllerParameterType::Trigger) v.b = false;
    params_.emplace_back(p.name, v);
  }
  for (size_t i = 0; i < controller_->layers.size(); ++i) {
    const auto& L = controller_->layers[i];
    LayerRun run;
    // The base layer ignores its default weight and plays fully.
    run.weight = i == 0 ? 1.f : Mathf::Clamp01(L.defaultWeight);
    int def =
        L.defaultState.empty() ? 0 : controller_->StateIndex(static_cast<int>(i), L.defaultState);
    // An unknown default state is reported once and replaced by the layer's first state.
    if (def < 0) {
      Warn("Animator layer " + L.name + " has no state " + L.defaultState);
      def = 0;
    }
    // -1 marks a layer without states, which EvaluatePose and RunTransitions skip.
    run.current.state = L.states.empty() ? -1 : def;
    layers_.push_back(run);
    BoneMask mask;
    for (HumanBodyBones b : L.mask)
      if (int bi = BoneIndex(b); bi >= 0 && bi < kHumanBoneCount) mask.set(static_cast<size_t>(bi));
    // An empty mask list means no restriction, stored as no mask, whereas a mask with no bits set
    // would block every bone.
    masks_.push_back(L.mask.empty() ? std::optional<BoneMask>() : std::optional<BoneMask>(mask));
  }
}

void Animator::SetBone(HumanBodyBones bone, Transform* t) {
  // A negative index turns into a huge value here, so the single check below rejects both ends of
  // the range.
  size_t i = static_cast<size_t>(BoneIndex(bone));
  if (i >= bones_.size()) return;
  bones_[i] = t;
  // Null unmaps the bone and leaves the recorded bind values alone; they are not used while there
  // is no transform.
  if (!t) return;
  // The transform's present state becomes the bind pose. Calling this on a skeleton that is
  // already animated would make the current pose the rest pose.
  bindRotation_[i] = t->localRotation();
  bindPosition_[i] = t->localPosition();
  // The character's forward expressed in the bone's own axes, which RunIK later uses to turn the
  // chest and head towards a target.
  localForward_[i] = t->rotation().inverse() * transform()->forward();
}

// Walks the hierarchy depth first from this object and binds the first transform found for each
// bone name. Children are taken from the end of the list, so among siblings with the same name the
// later one wins. Bones that are not found keep any earlier mapping and are not counted.
int Animator::MapBonesByName() {
  int found = 0;
  std::vector<Transform*> stack{transform()};
  std::array<Transform*, kHumanBoneCount> byRole{};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    for (int b = 0; b < kHumanBoneCount; ++b)
      if (!byRole[static_cast<size_t>(b)] &&
          t->gameObject()->name == HumanBoneName(static_cast<HumanBodyBones>(b)))
        byRole[static_cast<size_t>(b)] = t;
    for (Transform* c : t->children()) stack.push_back(c);
  }
  for (int b = 0; b < kHumanBoneCount; ++b)
    if (byRole[static_cast<size_t>(b)]) {
      SetBone(static_cast<HumanBodyBones>(b), byRole[static_cast<size_t>(b)]);
      ++found;
    }
  return found;
}

Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
  size_t i = static_cast<size_t>(BoneIndex(bone));
  return i < bones_.size() ? bones_[i].get() : nullptr;
}

// ---- parameters

void Animator::Warn(const std::string& line) const {
  // Each distinct text is written once per Animator, so a fault that repeats every frame does not
  // flood the log. The insertion comes first, so a text seen without a game object counts as
  // written too.
  if (warned_.insert(line).second && gameObject()) world().log().Write(line);
}

// Lookup for the setters: a missing parameter and one of another type both give null with a
// warning, which makes the set a no-op.
Animator::Param* Animator::FindParam(std::string_view name, AnimatorControllerParameterType type) {
  for (auto& [n, p] : params_)
    if (n == name) {
      if (p.type == type) return &p;
      Warn("Animator parameter " + n + " is a " + TypeName(p.type) + ", not a " + TypeName(type));
      return nullptr;
    }
  Warn("Animator has no parameter " + std::string(name));
  return nullptr;
}

// Lookup for the getters and conditions: it neither checks the type nor warns.
const Animator::Param* Animator::FindParam(std::string_view name) const {
  for (auto& [n, p] : params_)
    if (n == name) return &p;
  return nullptr;
}

void Animator::SetFloat(std::string_view name, float v) {
  if (Param* p = FindParam(name, AnimatorControllerParameterType::Float)) p->f = v;
}
void Animator::SetInteger(std::string_view name, int v) {
  if (Param* p = FindParam(name, AnimatorControllerParameterType::Int)) p->i = v;
}
void Animator::SetBool(std::string_view name, bool v) {
  if (Param* p = FindParam(name, AnimatorControllerParameterType::Bool)) p->b = v;
}
void Animator::SetTrigger(std::string_view name) {
  // Stays set until a transition consumes it or ResetTrigger clears it, so it may be set well
  // before a transition can use it.
  if (Param* p = FindParam(name, AnimatorControllerParameterType::Trigger)) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (Param* p = FindParam(name, AnimatorControllerParameterType::Trigger)) p->b = false;
}
float Animator::GetFloat(std::string_view name) const {
  const Param* p = FindParam(name);
  // Integers are converted, so an Int parameter can drive a blend tree. Other types give their
  // stored float, which for a Bool or Trigger is just the default.
  return p ? (p->type == AnimatorControllerParameterType::Int ? static_cast<float>(p->i) : p->f)
           : 0.f;
}
int Animator::GetInteger(std::string_view name) const {
  const Param* p = FindParam(name);
  return p ? p->i : 0;
}
bool Animator::GetBool(std::string_view name) const {
  const Param* p = FindParam(name);
  // Triggers share this field, so reading one tells whether it is still pending and does not
  // consume it.
  return p && p->b;
}

// ---- layers and states

int Animator::GetLayerIndex(std::string_view name) const {
  if (!controller_) return -1;
  for (size_t i = 0; i < controller_->layers.size(); ++i)
    if (controller_->layers[i].name == name) return static_cast<int>(i);
  return -1;
}

float Animator::GetLayerWeight(int layer) const {
  return layer >= 0 && layer < layerCount() ? layers_[static_cast<size_t>(layer)].weight : 0.f;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer <= 0 || layer >= layerCount()) return;  // the base layer always plays fully
  layers_[static_cast<size_t>(layer)].weight = Mathf::Clamp01(weight);
}

// Picks the clip that stands for the state when a single one is needed, for its loop flag and its
// events. In a blend tree that is the child with the largest weight, the earlier one on a tie. It
// can change from frame to frame as the parameters move.
const AnimationClip* Animator::MainClip(const AnimatorState& s) const {
  if (!s.tree) return s.clip.get();
  const BlendTree& tree = *s.tree;
  std::vector<float> w =
      BlendTreeWeights(tree, GetFloat(tree.parameter), GetFloat(tree.parameterY));
  const AnimationClip* best = nullptr;
  // Below any normal weight, so a child of weight 0 can still be chosen.
  float bestW = -1;
  for (size_t i = 0; i < w.size(); ++i)
    if (tree.children[i].clip && w[i] > bestW) {
      bestW = w[i];
      best = tree.children[i].clip.get();
    }
  return best;
}

// A blend tree's length is the weighted mean of its children's lengths: weights 0.25 and 0.75 on
// clips of 1.0 and 0.6 seconds give 0.25 + 0.45 = 0.7 seconds. It follows the parameters, so the
// same play time can mean another normalized time a frame later.
float Animator::StateLength(const AnimatorState& s) const {
  if (!s.tree) return s.clip ? s.clip->length : 0.f;
  const BlendTree& tree = *s.tree;
  std::vector<float> w =
      BlendTreeWeights(tree, GetFloat(tree.parameter), GetFloat(tree.parameterY));
  float len = 0;
  for (size_t i = 0; i < w.size(); ++i)
    if (tree.children[i].clip) len += w[i] * tree.children[i].clip->length;
  return len;
}

AnimatorStateInfo Animator::Info(int layer, const Playing& p) const {
  AnimatorStateInfo info;
  if (!controller_ || p.state < 0) return info;
  const AnimatorState& s =
      controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(p.state)];
  info.name = s.name;
  info.length = StateLength(s);
  // Not wrapped for looping states: 2.25 means a quarter into the third pass.
  info.normalizedTime = info.length > 0 ? static_cast<float>(p.time / info.length) : 0.f;
  const AnimationClip* c = MainClip(s);
  info.loop = c && c->loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  return Info(layer, layers_[static_cast<size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  // Outside a transition `next` may hold leftovers of an earlier one, so it is not reported.
  if (layer < 0 || layer >= layerCount() || !layers_[static_cast<size_t>(layer)].inTransition)
    return {};
  return Info(layer, layers_[static_cast<size_t>(layer)].next);
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && layers_[static_cast<size_t>(layer)].inTransition;
}

bool Animator::Play(std::string_view state, int layer, float normalizedTime) {
  int idx = controller_ ? controller_->StateIndex(layer, state) : -1;
  if (idx < 0) {
    Warn("Animator has no state " + std::string(state));
    return false;
  }
  LayerRun& run = layers_[static_cast<size_t>(layer)];
  const AnimatorState& s =
      controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(idx)];
  // Starts partway in if asked: 0.5 on a 2 second state begins at 1 second. The fresh mark lets an
  // event lying exactly on that moment fire; earlier events are passed over.
  run.current = {idx, normalizedTime * StateLength(s), true};
  run.inTransition = false;
  return true;
}

bool Animator::CrossFade(std::string_view state, float seconds, int layer) {
  int idx = controller_ ? controller_->StateIndex(layer, state) : -1;
  if (idx < 0) {
    Warn("Animator has no state " + std::string(state));
    return false;
  }
  // During a running transition this replaces the destination and starts the blend again, while
  // the current state stays the source.
  StartTransition(layers_[static_cast<size_t>(layer)], layer, idx, seconds);
  return true;
}

// ---- transitions

bool Animator::ConditionsHold(const AnimatorStateTransition& t) const {
  // All conditions must hold, so an empty list holds at once and leaves the decision to the exit
  // time.
  for (const AnimatorCondition& c : t.conditions) {
    const Param* p = FindParam(c.parameter);
    if (!p) {
      Warn("Animator transition to " + t.destination + " reads no parameter " + c.parameter);
      return false;
    }
    // The mode picks the field, not the parameter's type: If and IfNot read the flag, the others
    // compare this number. Equals and NotEqual are exact, without a tolerance.
    float v = p->type == AnimatorControllerParameterType::Int ? static_cast<float>(p->i) : p->f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        ok = p->b;
        break;
      case AnimatorConditionMode::IfNot:
        ok = !p->b;
        break;
      case AnimatorConditionMode::Greater:
        ok = v > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = v < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        ok = v == c.threshold;
        break;
      case AnimatorConditionMode::NotEqual:
        ok = v != c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// Runs only once a transition has been chosen, so a trigger survives attempts that fail on another
// condition. Parameters are shared by the layers, so a trigger used up by one layer is no longer
// set for the layers after it in the same frame.
void Animator::ConsumeTriggers(const AnimatorStateTransition& t) {
  for (const AnimatorCondition& c : t.conditions)
    if (c.mode == AnimatorConditionMode::If)
      for (auto& [n, p] : params_)
        if (n == c.parameter && p.type == AnimatorControllerParameterType::Trigger) p.b = false;
}

void Animator::StartTransition(LayerRun& run, int, int dest, float duration) {
  // Without a duration there is nothing to blend, so the state is switched on the spot.
  if (duration <= 0) {
    run.current = {dest, 0, true};
    run.inTransition = false;
    return;
  }
  // The current state keeps playing during the blend; EvaluatePose makes `next` current once the
  // blend is complete.
  run.next = {dest, 0, true};
  run.inTransition = true;
  run.transitionTime = 0;
  run.transitionDuration = duration;
}

void Animator::RunTransitions(LayerRun& run, int layer) {
  // A running transition is not interrupted from here. Only Play or CrossFade can replace it.
  if (run.inTransition || run.current.state < 0) return;
  const AnimatorControllerLayer& L = controller_->layers[static_cast<size_t>(layer)];
  const AnimatorState& cur = L.states[static_cast<size_t>(run.current.state)];
  // Taken before this frame's advance, so exit times are tested against the time reached last
  // frame.
  AnimatorStateInfo info = Info(layer, run.current);
  auto exitReached = [&](const AnimatorStateTransition& t) {
    if (!t.hasExitTime) return true;
    // For a looping state an exit time below 1 is tested in every cycle: with 0.75, normalized
    // time 2.8 passes (0.8) and 3.1 does not (0.1). From 1 upwards it counts whole passes, so 1.5
    // holds for good once reached.
    if (info.loop && t.exitTime < 1)
      return info.normalizedTime - std::floor(info.normalizedTime) >= t.exitTime;
    return info.normalizedTime >= t.exitTime;
  };
  auto tryAll = [&](const std::vector<AnimatorStateTransition>& list, bool anyState) {
    for (const AnimatorStateTransition& t : list) {
      int dest = controller_->StateIndex(layer, t.destination);
      if (dest < 0) {
        Warn("Animator layer " + L.name + " has no state " + t.destination);
        continue;
      }
      // Without this, an any-state transition whose conditions stay true would restart its own
      // state again and again.
      if (anyState && dest == run.current.state && !t.canTransitionToSelf) continue;
      if (!exitReached(t) || !ConditionsHold(t)) continue;
      // The first transition that qualifies wins, so the order in the list is its priority.
      ConsumeTriggers(t);
      StartTransition(run, layer, dest, t.duration);
      return true;
    }
    return false;
  };
  // Transitions from any state go first; the state's own are tried only if none of those started.
  if (!tryAll(L.anyStateTransitions, true)) tryAll(cur.transitions, false);
}

// ---- sampling

void Animator::SampleState(const AnimatorState& s, double time, HumanPose& out) const {
  if (!s.tree) {
    if (s.clip) s.clip->Sample(time, out);
    return;
  }
  const BlendTree& tree = *s.tree;
  std::vector<float> w =
      BlendTreeWeights(tree, GetFloat(tree.parameter), GetFloat(tree.parameterY));
  float len = StateLength(s);
  // With a blended length of 0.7 and a time of 0.35 this is 0.5, which puts a 1.0 second child at
  // 0.5 and a 0.6 second child at 0.3.
  double norm = len > 0 ? time / len : 0;
  float total = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    const AnimationClip* c = tree.children[i].clip.get();
    // A child far from the parameters' point (a 2D tree gives every child some weight) would
    // move no bone by a visible amount: the others share its part.
    if (!c || w[i] < kNegligibleBlendWeight) continue;
    HumanPose p;
    c->Sample(norm * c->length, p);
    total += w[i];
    // Dividing by the running total turns successive mixes into a weighted mean. Weights 0.5, 0.3
    // and 0.2 mix at 1, 0.375 and 0.2, which leaves the first child 1 * 0.625 * 0.8 = 0.5. The
    // total covers sampled children only, so skipped ones do not thin the pose.
    MixInto(out, p, w[i] / total, nullptr);
  }
}

// Root movement of a state between two of its play times, in the character's own axes. A blend
// tree sums its children's movements by weight, each over the same normalized span.
void Animator::RootOf(const AnimatorState& s, double from, double to, Vector3& dp,
                      float& dyaw) const {
  dp = {};
  dyaw = 0;
  if (!s.tree) {
    if (s.clip) s.clip->RootDelta(from, to, dp, dyaw);
    return;
  }
  const BlendTree& tree = *s.tree;
  std::vector<float> w =
      BlendTreeWeights(tree, GetFloat(tree.parameter), GetFloat(tree.parameterY));
  float len = StateLength(s);
  if (len <= 0) return;
  for (size_t i = 0; i < w.size(); ++i) {
    const AnimationClip* c = tree.children[i].clip.get();
    // Small weights count here, unlike in SampleState, because this sum is not divided by a total.
    if (!c || w[i] <= 0) continue;
    Vector3 p;
    float y;
    c->RootDelta(from / len * c->length, to / len * c->length, p, y);
    dp += p * w[i];
    dyaw += y * w[i];
  }
}

// Moves a state's time on and, if asked, fires the events passed on the way. The handlers may
// replace the controller and so empty `layers_`, which `p` refers into, so `p` must not be touched
// once the sending has begun.
void Animator::Advance(Playing& p, int layer, float dt, bool events) {
  const AnimatorState& s =
      controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(p.state)];
  double from = p.time;
  // Time never runs backwards: a negative speed holds the state still.
  p.time += static_cast<double>(std::max(0.f, dt * s.speed));
  bool fresh = p.fresh;
  // Cleared even when no events are sent, so an event at the start is not made up for later.
  p.fresh = false;
  if (!events) return;
  const AnimationClip* clip = MainClip(s);
  if (!clip) return;
  // Map the state's time onto the clip's (blend trees play their children in step).
  float len = StateLength(s);
  // For a 1.0 second clip in a state 0.7 seconds long, state time 0.35 becomes clip time 0.5.
  double scale = len > 0 ? clip->length / len : 1.0;
  // Collected first and sent afterwards, so no handler runs while the clip's event list is being
  // walked.
  std::vector<const AnimationEvent*> due;
  clip->EventsBetween(from * scale, p.time * scale, fresh,
                      [&](const AnimationEvent& e) { due.push_back(&e); });
  for (const AnimationEvent* e : due)
    if (!gameObject()->SendMessage(e->functionName, e->parameter))
      Warn("Animation event " + e->functionName + " of clip " + clip->name + " has no receiver");
}

void Animator::PoseBones(const HumanPose& pose) {
  for (size_t b = 0; b < static_cast<size_t>(kHumanBoneCount); ++b) {
    Transform* t = bones_[b].get();
    if (!t) continue;
    // Undriven bones return to their bind rotation every frame, which also clears what IK did to
    // them last frame. The pose rotation goes on the right because it is relative to the bind
    // pose.
    t->SetLocalRotation(pose.set[b] ? bindRotation_[b] * pose.rotation[b] : bindRotation_[b]);
    // Only the hips are moved; the other bones keep their local position.
    if (b == static_cast<size_t>(BoneIndex(HumanBodyBones::Hips)))
      t->SetLocalPosition(bindPosition_[b] + (pose.hipsOffsetSet ? pose.hipsOffset : Vector3{}));
  }
}

// ---- the evaluation

void Animator::Evaluate(float dt) {
  // Runs the three stages for this Animator alone. AnimationSystem calls them separately, so that
  // many Animators go through them in step.
  if (EvaluatePose(dt) && CallIKPasses()) SolveIK();
}

// Advances the layers, writes the mixed pose and handles root motion. Returns false when the later
// stages must be left out, because there is no controller or because game code replaced it or
// destroyed the object.
bool Animator::EvaluatePose(float dt) {
  lastDt_ = dt;
  // Cleared first, so an early return does not leave last frame's movement behind.
  deltaPosition_ = {};
  deltaRotation_ = Quaternion::identity();
  if (!controller_) return false;
  auto keep = controller_;  // an event handler may swap the controller
  dt *= speed;
  HumanPose result;
  Vector3 rootMove;
  float rootYaw = 0;
  for (size_t i = 0; i < layers_.size(); ++i) {
    if (layers_[i].current.state < 0) continue;
    const int layer = static_cast<int>(i);
    const AnimatorControllerLayer& L = keep->layers[i];
    // Goes before the advance, so a transition that starts now already moves its new state this
    // frame.
    RunTransitions(layers_[i], layer);
    float w = i == 0 ? 1.f : layers_[i].weight;
    bool events = fireEvents && w > 0;
    // The times before the advance are the start of the span that RootOf measures. They are copied
    // after RunTransitions, which may have switched the state.
    Playing before = layers_[i].current, beforeNext = layers_[i].next;
    Advance(layers_[i].current, layer, dt, events);
    // The handlers have run by now. If one swapped the controller, `layers_` was rebuilt and no
    // longer matches `L`, so nothing below may use it.
    if (controller_ != keep || !gameObject() || gameObject()->destroyed()) return false;
    LayerRun& run = layers_[i];
    float blend = 0;
    if (run.inTransition) {
      // Read again, because an event handler may have started a transition during the advance
      // above.
      beforeNext = run.next;
      Advance(run.next, layer, dt, events);
      if (controller_ != keep) return false;
      run.transitionTime += dt;
      blend = run.transitionDuration > 0
                  ? Mathf::Clamp01(run.transitionTime / run.transitionDuration)
                  : 1.f;
    }
    const AnimatorState& cur = L.states[static_cast<size_t>(run.current.state)];
    // Only the base layer moves the root. In a transition its movement is blended by the same
    // factor as the pose.
    if (i == 0) {
      RootOf(cur, before.time, run.current.time, rootMove, rootYaw);
      if (run.inTransition) {
        Vector3 np;
        float ny;
        RootOf(L.states[static_cast<size_t>(run.next.state)], beforeNext.time, run.next.time, np,
               ny);
        rootMove = Vector3::Lerp(rootMove, np, blend);
        rootYaw = Mathf::Lerp(rootYaw, ny, blend);
      }
    }
    // A layer of weight 0 plays on (time, transitions) but adds nothing to the pose.
    if (w > 0) {
      HumanPose lp;
      SampleState(cur, run.current.time, lp);
      if (run.inTransition) {
        HumanPose np;
        SampleState(L.states[static_cast<size_t>(run.next.state)], run.next.time, np);
        // The two states are blended within the layer first, so the layer's weight and mask apply
        // once to the result.
        MixInto(lp, np, blend, nullptr);
      }
      // Later layers go on top of earlier ones: at weight 1 a layer replaces the bones it drives
      // within its mask.
      MixInto(result, lp, w, masks_[i] ? &*masks_[i] : nullptr);
    }
    // After sampling, so the last frame of the blend still uses both states. The new current state
    // keeps the time it has played so far and does not restart.
    if (run.inTransition && blend >= 1) {
      run.current = run.next;
      run.inTransition = false;
    }
  }
  PoseBones(result);

  // Both deltas are stored before the message goes out, so that OnAnimatorMove can read them. The
  // movement is turned from the character's axes into the world's.
  deltaPosition_ = transform()->rotation() * rootMove;
  deltaRotation_ = Quaternion::AngleAxis(rootYaw, Vector3::up());
  // The message is sent in any case; the built-in movement applies only if nothing received it and
  // applyRootMotion is on.
  if (!gameObject()->SendMessage("OnAnimatorMove") && applyRootMotion) ApplyBuiltinRootMotion();
  return controller_ == keep && gameObject() && !gameObject()->destroyed();
}

// Lets game code set the IK goals, once per layer that has an IK pass and some weight. The bones
// already hold this frame's pose at that point.
bool Animator::CallIKPasses() {
  auto keep = controller_;
  if (!keep) return false;
  for (size_t i = 0; i < keep->layers.size() && i < layers_.size(); ++i)
    if (keep->layers[i].ikPass && (i == 0 || layers_[i].weight > 0)) {
      gameObject()->SendMessage("OnAnimatorIK", static_cast<int>(i));
      // Stops at once if a handler swapped the controller or destroyed the object; the caller then
      // skips the solve.
      if (controller_ != keep || gameObject()->destroyed()) return false;
    }
  return true;
}

void Animator::ApplyBuiltinRootMotion() {
  Transform* t = transform();
  // The turn is multiplied from the left, so it goes around the world's up axis even if the
  // character is tilted.
  t->SetPositionAndRotation(t->position() + deltaPosition_, deltaRotation_ * t->rotation());
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float w) {
  ik_[Goal(goal)].positionWeight = Mathf::Clamp01(w);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float w) {
  ik_[Goal(goal)].rotationWeight = Mathf::Clamp01(w);
}
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight) {
  lookWeight_ = Mathf::Clamp01(weight);
  lookBodyWeight_ = Mathf::Clamp01(bodyWeight);
  lookHeadWeight_ = Mathf::Clamp01(headWeight);
}

// Bends the limbs towards their goals and then turns the chest and head towards the look target.
// It works on top of the pose in the bones, so it must follow PoseBones.
void Animator::RunIK() {
  struct Chain {
    AvatarIKGoal goal;
    HumanBodyBones upper, lower, end;
    float hintSign;  // along the body's forward
  };
  static constexpr Chain kChains[] = {
      {AvatarIKGoal::LeftFoot, HumanBodyBones::LeftUpperLeg, HumanBodyBones::LeftLowerLeg,
       HumanBodyBones::LeftFoot, -1},
      {AvatarIKGoal::RightFoot, HumanBodyBones::RightUpperLeg, HumanBodyBones::RightLowerLeg,
       HumanBodyBones::RightFoot, -1},
      {AvatarIKGoal::LeftHand, HumanBodyBones::LeftUpperArm, HumanBodyBones::LeftLowerArm,
       HumanBodyBones::LeftHand, 1},
      {AvatarIKGoal::RightHand, HumanBodyBones::RightUpperArm, HumanBodyBones::RightLowerArm,
       HumanBodyBones::RightHand, 1},
  };
  Vector3 forward = transform()->forward();
  for (const Chain& c : kChains) {
    const Goal_& g = ik_[Goal(c.goal)];
    if (g.positionWeight <= 0 && g.rotationWeight <= 0) continue;
    Transform *up = GetBoneTransform(c.upper), *lo = GetBoneTransform(c.lower),
              *end = GetBoneTransform(c.end);
    // A limb with an unmapped bone is left as animated.
    if (!up || !lo || !end) continue;
    // The weight moves the target, not the result: a hand at height 1.0 with a goal at 1.4 and
    // weight 0.25 reaches for 1.1.
    if (g.positionWeight > 0)
      SolveTwoBoneIK(*up, *lo, *end, Vector3::Lerp(end->position(), g.position, g.positionWeight),
                     forward * c.hintSign);
    // After the position solve, since turning the upper bones carries the end bone with them and
    // would spoil a rotation set earlier.
    if (g.rotationWeight > 0)
      end->SetRotation(Quaternion::Slerp(end->rotation(), g.rotation, g.rotationWeight));
  }
  if (lookWeight_ <= 0) return;
  HumanBodyBones chestRole = GetBoneTransform(HumanBodyBones::UpperChest)
                                 ? HumanBodyBones::UpperChest
                                 : HumanBodyBones::Chest;
  // The chest goes before the head, so that the head's turn starts from where the chest has
  // brought it. Look weight 0.8 and body weight 0.5 give the chest 0.8 * 0.5 * 0.5 = 0.2.
  if (Transform* chest = GetBoneTransform(chestRole))
    TurnTowards(*chest, localForward_[static_cast<size_t>(BoneIndex(chestRole))], lookAt_,
                lookWeight_ * lookBodyWeight_ * 0.5f, 30);
  if (Transform* head = GetBoneTransform(HumanBodyBones::Head))
    TurnTowards(*head, localForward_[static_cast<size_t>(BoneIndex(HumanBodyBones::Head))], lookAt_,
                lookWeight_ * lookHeadWeight_, 80);
}

// ---- the system

void AnimationSystem::InstallIn(World& world) {
  if (world.service<AnimationSystem>()) return;
  // One object serves both as the service that Animators look up and as the system the World runs.
  world.AddSystem(world.SetService(std::make_shared<AnimationSystem>()));
}

void AnimationSystem::Register(Animator* animator) {
  // Registering twice would evaluate the Animator twice per frame and so double its speed.
  for (const Ref<Animator>& a : animators_)
    if (a.get() == animator) return;
  animators_.emplace_back(animator);
}

// The reference is to the member itself, so a Register call while walking it could invalidate the
// walk.
const std::vector<Ref<Animator>>& AnimationSystem::animators() {
  std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
  return animators_;
}

namespace {
void EvaluateAll(World& world, AnimationSystem& system, bool physicsStep, float fixedDt) {
  // A copy: an animation event may create or destroy Animators.
  std::vector<Ref<Animator>> all;
  for (const Ref<Animator>& r : system.animators()) {
    Animator* a = r.get();
    if (!a->isActiveAndEnabled() || a->gameObject()->destroyed()) continue;
    // Each Animator runs in just one of the two steps: physics ones when `physicsStep` is set, the
    // others when it is not.
    if ((a->updateMode == AnimatorUpdateMode::AnimatePhysics) == physicsStep) all.push_back(r);
  }
  // Step by step over all Animators: poses, then the IK callbacks (whose ground probes then all
  // see one set of poses), then the solves.
  std::vector<char> going(all.size(), 0);
  for (size_t i = 0; i < all.size(); ++i) {
    Animator* a = all[i].get();
    // Checked again in each pass, because a handler of an earlier Animator may have destroyed or
    // disabled this one.
    if (!a || !a->isActiveAndEnabled()) continue;
    float dt = physicsStep                                         ? fixedDt
               : a->updateMode == AnimatorUpdateMode::UnscaledTime ? world.time().unscaledDeltaTime
                                                                   : world.time().deltaTime;
    world.Guard(a, "animation", [&] { going[i] = a->EvaluatePose(dt); });
  }
  for (size_t i = 0; i < all.size(); ++i) {
    Animator* a = all[i].get();
    // An Animator that was skipped or stopped in the first pass has 0 here and stays out of the
    // remaining ones.
    if (!going[i] || !a || !a->isActiveAndEnabled()) continue;
    world.Guard(a, "animation", [&] { going[i] = a->CallIKPasses(); });
  }
  for (size_t i = 0; i < all.size(); ++i) {
    Animator* a = all[i].get();
    if (!going[i] || !a || !a->isActiveAndEnabled()) continue;
    world.Guard(a, "animation", [&] { a->SolveIK(); });
  }
}
}  // namespace

void AnimationSystem::PhysicsStep(World& world, float dt) {
  EvaluateAll(world, *this, true, dt);
}
void AnimationSystem::Animate(World& world) {
  // The 0 is never used, as the frame step takes its time from the World.
  EvaluateAll(world, *this, false, 0);
}

}  // namespace carcity
