/*
 * Makes a character's animation controller entirely in code. Poses given as Euler angles become
 * keyed clips, and the clips go into states and blend trees on two layers: the whole body, and an
 * armed upper body over it. States, parameters and events are tied together by plain strings, so a
 * name must be spelled the same in a transition and in the state or parameter it means. The result
 * is built once, on first request, and shared after that.
 */
#include "character/humanoid_clips.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/math/mathf.h"

namespace carcity {
namespace {

using B = HumanBodyBones;
using M = AnimatorConditionMode;
using PT = AnimatorControllerParameterType;
using Clip = std::shared_ptr<AnimationClip>;

// Signs of the Z turn that swings a hanging left arm outwards, and that tilts the upper body to
// the right, in this engine's axes.
float OutwardLeft() {
  // Tests the sign rather than assuming it. If a positive turn carries a hanging arm towards +X,
  // this is -1, so out * 8 becomes -8 and moves the left arm to -X, its own side; the right arm
  // uses -out.
  return (Quaternion::Euler(0, 0, 10) * Vector3::down()).x < 0 ? 1.f : -1.f;
}
float TiltRight() {
  return (Quaternion::Euler(0, 0, 10) * Vector3::up()).x > 0 ? 1.f : -1.f;
}

// A pose: euler angles (degrees) per bone, plus the hips' offset.
struct Pose {
  // If a bone is listed twice, ClipMaker::Keys uses the last entry.
  std::vector<std::pair<B, Vector3>> bones;
  Vector3 hips;
};

// Calls are chained and change one clip in place. The constructor fixes the length because Cycle
// and Travel compute from it.
class ClipMaker {
 public:
  ClipMaker(std::string name, float length, bool loop) : clip_(std::make_shared<AnimationClip>()) {
    clip_->name = std::move(name);
    clip_->length = length;
    clip_->loop = loop;
  }
  // Key poses at times; a bone missing from a pose holds 0 there.
  ClipMaker& Keys(const std::vector<std::pair<float, Pose>>& keys) {
    // Collects the bones of all poses first, so each gets a key at every time. In the jump clip
    // the first pose names no forearms, so they start at 0, pass -10 and end at -20. A bone in no
    // pose gets no track.
    std::vector<B> used;
    for (auto& [t, p] : keys)
      for (auto& [b, e] : p.bones)
        if (std::find(used.begin(), used.end(), b) == used.end()) used.push_back(b);
    for (B b : used) {
      std::vector<RotationKey> rk;
      for (auto& [t, p] : keys) {
        Vector3 e{};
        for (auto& [pb, pe] : p.bones)
          if (pb == b) e = pe;
        rk.push_back({t, Quaternion::Euler(e)});
      }
      clip_->SetRotationKeys(b, rk);
    }
    std::vector<PositionKey> hk;
    for (auto& [t, p] : keys) hk.push_back({t, p.hips});
    clip_->SetHipsOffsetKeys(hk);
    return *this;
  }
  // A cyclic clip sampled from f(phase 0..1).
  ClipMaker& Cycle(const std::function<Pose(float)>& f, int samples = 16) {
    std::vector<std::pair<float, Pose>> keys;
    // Runs to samples inclusive, so 16 samples give 17 keys and the last, at phase 1, repeats
    // phase 0; without it the loop would jump. f must therefore have period 1.
    for (int i = 0; i <= samples; ++i) {
      float ph = static_cast<float>(i) / samples;
      keys.push_back({ph * clip_->length, f(ph)});
    }
    return Keys(keys);
  }
  ClipMaker& Event(float t, std::string fn, MethodArg arg = {}) {
    clip_->events.push_back({t, std::move(fn), std::move(arg)});
    return *this;
  }
  ClipMaker& Travel(float metresPerCycle) {
    // Travel is along Z at an even pace, so speed is metres over length: 1.5 m in 1 s for the
    // walk, 3.15 m in 0.7 s, or 4.5 m/s, for the run. A negative value goes backwards.
    clip_->SetRootMotion({{0, {0, 0, 0}}, {clip_->length, {0, 0, metresPerCycle}}}, {});
    return *this;
  }
  Clip Done() { return clip_; }

 private:
  Clip clip_;
};

float S(float ph) {
  return std::sin(2 * Mathf::PI * ph);
}
float C(float ph) {
  return std::cos(2 * Mathf::PI * ph);
}

// Gait: stride and knee lift in degrees, arm swing, elbow bend, forward lean, bob in metres,
// body tilt (lean into a turn) in degrees.
struct Gait {
  // crouch is the hips' drop in metres, and any value above 0 also switches GaitPose to folded
  // legs.
  float stride, knee, arm, elbow, lean, bob, tilt = 0, crouch = 0;
};

// One moment of a two-step cycle, with the right side half a cycle away from the left. At ph 0 the
// walk's left thigh is at -4 - 28 = -32 degrees, forward, and the right one at 24, behind.
Pose GaitPose(const Gait& g, float ph) {
  float out = OutwardLeft(), tilt = TiltRight() * g.tilt;
  Pose p;
  // The base angles cancel so the soles stay level: crouched, hips 15, thigh -65, knee 100 and
  // foot -50 add up to 0, and so do the upright -4, 8 and -4. Change one and the others must
  // follow.
  float kneeBase = g.crouch > 0 ? 100 : 8;
  float thighBase = g.crouch > 0 ? -65 : -4;
  for (int side = 0; side < 2; ++side) {
    float q = side == 0 ? ph : ph + 0.5f;
    bool left = side == 0;
    p.bones.push_back(
        {left ? B::LeftUpperLeg : B::RightUpperLeg, {thighBase - g.stride * C(q), 0, 0}});
    // The knee folds most at q 0.75, while the leg swings forward: 8 + 20 + 32 = 60 degrees for
    // the walk.
    p.bones.push_back({left ? B::LeftLowerLeg : B::RightLowerLeg,
                       {kneeBase + g.knee * 0.5f - g.knee * 0.5f * S(q) * 1.6f, 0, 0}});
    p.bones.push_back(
        {left ? B::LeftFoot : B::RightFoot, {(g.crouch > 0 ? -50.f : -4.f) + 8 * S(q), 0, 0}});
    // C(q) is added here but subtracted for the thigh, so each arm swings against the leg on its
    // own side.
    float arm = g.arm * C(q);
    float abd = (left ? out : -out) * 7;
    p.bones.push_back({left ? B::LeftUpperArm : B::RightUpperArm, {arm, 0, abd}});
    p.bones.push_back(
        {left ? B::LeftLowerArm : B::RightLowerArm, {-g.elbow - 6 * std::fabs(S(q)), 0, 0}});
  }
  // The trunk counters the hips: at ph 0 they turn -5 while spine and chest add 6 and 4, leaving
  // the chest at about +5. The tilt is shared out as 0.3, 0.5 and 0.5, so 14 degrees comes to
  // about 18 at the chest.
  p.bones.push_back({B::Hips, {g.crouch > 0 ? 15.f : 0.f, -5 * C(ph), tilt * 0.3f}});
  p.bones.push_back({B::Spine, {g.lean, 6 * C(ph), tilt * 0.5f}});
  p.bones.push_back({B::Chest, {g.lean * 0.5f, 4 * C(ph), tilt * 0.5f}});
  // The doubled frequency gives two dips a cycle, one per step. The bob is deepest at ph 0 and
  // 0.5, with the legs furthest apart, and gone at 0.25 and 0.75.
  p.hips = {0, -g.crouch - g.bob * 0.5f * (1 + std::cos(4 * Mathf::PI * ph)), 0};
  return p;
}

Clip GaitClip(std::string name, float length, Gait g, float travel) {
  return ClipMaker(std::move(name), length, true)
      .Cycle([g](float ph) { return GaitPose(g, ph); })
      .Travel(travel)
      .Done();
}

const Gait kWalk{28, 40, 18, 12, 3, 0.03f};
const Gait kRun{42, 80, 38, 85, 12, 0.06f};

// breathe is the chest's backward pitch in degrees, and it also lowers the hips by 3 mm a degree,
// so 2 gives 6 mm.
Pose Standing(float breathe = 0) {
  float out = OutwardLeft();
  return {{{B::LeftUpperArm, {2, 0, out * 8}},
           {B::RightUpperArm, {2, 0, -out * 8}},
           {B::LeftLowerArm, {-10, 0, 0}},
           {B::RightLowerArm, {-10, 0, 0}},
           {B::Chest, {-breathe, 0, 0}},
           {B::LeftLowerLeg, {4, 0, 0}},
           {B::RightLowerLeg, {4, 0, 0}},
           {B::LeftUpperLeg, {-2, 0, 0}},
           {B::RightUpperLeg, {-2, 0, 0}}},
          {0, -breathe * 0.003f, 0}};
}

// Reuses the gait with no swing, at phase 0.25, where C is 0 and the trunk doesn't twist. The drop
// of 0.30 is the same as CrouchWalk's, so blending the two keeps the hips at about one height.
Pose Crouched() {
  Pose p = GaitPose({0, 0, 0, 20, 10, 0, 0, 0.30f}, 0.25f);
  return p;
}

// Pitching the hips by -90 lays the body face up with the head towards -Z. The skeleton's hip
// height of 0.95 m less 0.80 leaves the hips 0.15 m above the ground.
Pose LyingOnBack() {
  float out = OutwardLeft();
  return {{{B::Hips, {-90, 0, 0}},
           {B::LeftUpperArm, {0, 0, out * 35}},
           {B::RightUpperArm, {0, 0, -out * 35}},
           {B::LeftLowerLeg, {5, 0, 0}},
           {B::RightLowerLeg, {5, 0, 0}}},
          {0, -0.80f, 0}};
}

Pose LyingOnBelly() {
  float out = OutwardLeft();
  return {{{B::Hips, {90, 0, 0}},
           {B::LeftUpperArm, {-60, 0, out * 50}},
           {B::RightUpperArm, {-60, 0, -out * 50}},
           {B::LeftLowerArm, {-60, 0, 0}},
           {B::RightLowerArm, {-60, 0, 0}}},
          {0, -0.82f, 0}};
}

Pose Sitting() {
  return {{{B::LeftUpperLeg, {-85, 0, 0}},
           {B::RightUpperLeg, {-85, 0, 0}},
           {B::LeftLowerLeg, {85, 0, 0}},
           {B::RightLowerLeg, {85, 0, 0}},
           {B::LeftUpperArm, {-45, 0, 0}},
           {B::RightUpperArm, {-45, 0, 0}},
           {B::LeftLowerArm, {-30, 0, 0}},
           {B::RightLowerArm, {-30, 0, 0}}},
          {0, -0.45f, 0}};
}

// Both fists up and, with strike set, one arm thrown out. strike must be an upper arm: a reach of
// 90 opens its elbow from -110 to -20 and raises the upper arm to -134. A positive twist brings
// the left shoulder forward, a negative one the right.
Pose Guard(float twist = 0, B strike = B::LastBone, float reach = 0) {
  Pose p{{{B::LeftUpperArm, {-55, 0, 0}},
          {B::RightUpperArm, {-55, 0, 0}},
          {B::LeftLowerArm, {-110, 0, 0}},
          {B::RightLowerArm, {-110, 0, 0}},
          {B::Spine, {5, twist, 0}},
          {B::LeftUpperLeg, {-15, 0, 0}},
          {B::RightUpperLeg, {10, 0, 0}},
          {B::LeftLowerLeg, {15, 0, 0}},
          {B::RightLowerLeg, {12, 0, 0}}},
         {0, -0.03f, 0}};
  if (strike != B::LastBone) {
    B lower = strike == B::LeftUpperArm ? B::LeftLowerArm : B::RightLowerArm;
    for (auto& [b, e] : p.bones) {
      if (b == strike) e = {-80 - reach * 0.6f, 0, 0};
      if (b == lower) e = {-110 + reach, 0, 0};
    }
  }
  return p;
}

// Two equal keys keep the pose still for the whole length.
Clip Held(std::string name, const Pose& p, float length = 1, bool loop = true) {
  return ClipMaker(std::move(name), length, loop).Keys({{0, p}, {length, p}}).Done();
}

AnimatorState State(std::string name, Clip clip, std::vector<AnimatorStateTransition> out = {}) {
  AnimatorState s(std::move(name), std::move(clip));
  s.transitions = std::move(out);
  return s;
}

// Can leave at any point of the clip once its conditions hold; AtEnd has no conditions and waits
// for the full clip instead.
AnimatorStateTransition When(std::string to, std::vector<AnimatorCondition> c, float fade = 0.15f) {
  return {std::move(to), std::move(c), false, 1, fade};
}
AnimatorStateTransition AtEnd(std::string to, float fade = 0.15f) {
  return {std::move(to), {}, true, 1, fade};
}

std::shared_ptr<AnimatorController> Build() {
  auto c = std::make_shared<AnimatorController>();
  c->name = "Character";
  for (const char* f : {"vertical", "horizontal", "velocity", "bodyrotation"})
    c->parameters.push_back({f, PT::Float});
  for (const char* b :
       {"armed", "crouched", "isgrounded", "jumping", "running", "driving", "sliding"})
    c->parameters.push_back({b, PT::Bool});
  // Grounded leaves for Fall when this is false, so a false default would send the character into
  // Fall until the game first set it.
  for (auto& p : c->parameters)
    if (p.name == "isgrounded") p.defaultBool = true;
  for (const char* t : {"die", "roll", "reload", "pullbolt", "punch"})
    c->parameters.push_back({t, PT::Trigger});

  // Unarmed ground movement: speed along x, lean into turns along y.
  auto ground = std::make_shared<BlendTree>();
  // x is velocity and y is bodyrotation, so a speed of 1.0 without turning lies midway between
  // walk (0.5) and run (1.5). The 0 before each position is the one-dimensional threshold, which
  // matters only in the crouch tree.
  ground->type = BlendTree::Type::Cartesian2D;
  ground->parameter = "velocity";
  ground->parameterY = "bodyrotation";
  Clip idle = ClipMaker("Idle", 3, true)
                  .Keys({{0, Standing(0)}, {1.5f, Standing(2)}, {3, Standing(0)}})
                  .Done();
  ground->children = {{idle, 0, {0, 0}},
                      {GaitClip("Walk", 1.0f, kWalk, 1.5f), 0, {0.5f, 0}},
                      {GaitClip("Run", 0.7f, kRun, 3.15f), 0, {1.5f, 0}}};
  // The leaning gaits keep the length and travel of the upright ones, so turning changes the tilt
  // but not the pace.
  for (float side : {-1.f, 1.f}) {
    Gait w = kWalk, r = kRun;
    w.tilt = r.tilt = 14 * side;
    ground->children.push_back(
        {GaitClip(side < 0 ? "WalkLeanLeft" : "WalkLeanRight", 1.0f, w, 1.5f),
         0,
         {0.5f, 0.4f * side}});
    ground->children.push_back({GaitClip(side < 0 ? "RunLeanLeft" : "RunLeanRight", 0.7f, r, 3.15f),
                                0,
                                {1.5f, 0.4f * side}});
  }
  // Armed ground movement: forward and sideways speed.
  auto armed = std::make_shared<BlendTree>();
  // Here x is sideways and y forwards, so {0, 3} is the forward run. The strafe clips have 0
  // travel: they move the legs but add no root motion.
  armed->type = BlendTree::Type::Cartesian2D;
  armed->parameter = "horizontal";
  armed->parameterY = "vertical";
  Gait strafe = kWalk;
  strafe.tilt = 6;
  armed->children = {
      {idle, 0, {0, 0}},
      {GaitClip("ArmedWalk", 1.0f, kWalk, 1.5f), 0, {0, 1.5f}},
      {GaitClip("ArmedRun", 0.7f, kRun, 3.15f), 0, {0, 3}},
      {GaitClip("ArmedBack", 1.0f, kWalk, -1.5f), 0, {0, -1.5f}},
      {GaitClip("StrafeRight", 1.0f, strafe, 0), 0, {1.5f, 0}},
      {GaitClip("StrafeLeft", 1.0f,
                {kWalk.stride, kWalk.knee, kWalk.arm, kWalk.elbow, kWalk.lean, kWalk.bob, -6}, 0),
       0,
       {-1.5f, 0}}};
  // Blends on velocity alone, by threshold: still at 0, full crouched walk at 0.5, an even mix at
  // 0.25.
  auto crouch = std::make_shared<BlendTree>();
  crouch->parameter = "velocity";
  crouch->children = {
      {Held("CrouchIdle", Crouched(), 2), 0},
      {GaitClip("CrouchWalk", 1.2f, {16, 20, 10, 20, 14, 0.02f, 0, 0.30f}, 1.0f), 0.5f}};

  Pose tuck{{{B::LeftUpperLeg, {-50, 0, 0}},
             {B::RightUpperLeg, {-45, 0, 0}},
             {B::LeftLowerLeg, {80, 0, 0}},
             {B::RightLowerLeg, {70, 0, 0}},
             {B::LeftUpperArm, {-120, 0, 0}},
             {B::RightUpperArm, {-120, 0, 0}},
             {B::LeftLowerArm, {-20, 0, 0}},
             {B::RightLowerArm, {-20, 0, 0}}},
            {}};
  Pose push{{{B::LeftUpperLeg, {-15, 0, 0}},
             {B::RightUpperLeg, {-15, 0, 0}},
             {B::LeftLowerLeg, {35, 0, 0}},
             {B::RightLowerLeg, {35, 0, 0}},
             {B::Spine, {10, 0, 0}},
             {B::LeftUpperArm, {20, 0, 0}},
             {B::RightUpperArm, {20, 0, 0}}},
            {0, -0.08f, 0}};
  // Push off, straighten by 0.15 s, then tuck. The clip doesn't loop; if the character hasn't
  // landed by its end, the Jump state goes on to Fall.
  Clip jump =
      ClipMaker("Jump", 0.5f, false).Keys({{0, push}, {0.15f, Standing()}, {0.5f, tuck}}).Done();
  float out = OutwardLeft();
  // Left and right use opposite signs, so the limbs paddle in turn. Eight samples over 0.8 s put a
  // key every 0.1 s.
  Clip fall = ClipMaker("Fall", 0.8f, true)
                  .Cycle(
                      [out](float ph) {
                        return Pose{{{B::LeftUpperLeg, {-20 - 8 * S(ph), 0, 0}},
                                     {B::RightUpperLeg, {-20 + 8 * S(ph), 0, 0}},
                                     {B::LeftLowerLeg, {30 + 8 * S(ph), 0, 0}},
                                     {B::RightLowerLeg, {30 - 8 * S(ph), 0, 0}},
                                     {B::LeftUpperArm, {-60 - 15 * S(ph), 0, out * 45}},
                                     {B::RightUpperArm, {-60 + 15 * S(ph), 0, -out * 45}},
                                     {B::Spine, {-5, 0, 0}}},
                                    {}};
                      },
                      8)
                  .Done();
  // As in the crouch, thigh -45, knee 75 and foot -30 add up to 0 and keep the soles level.
  Pose landLow{{{B::LeftUpperLeg, {-45, 0, 0}},
                {B::RightUpperLeg, {-45, 0, 0}},
                {B::LeftLowerLeg, {75, 0, 0}},
                {B::RightLowerLeg, {75, 0, 0}},
                {B::LeftFoot, {-30, 0, 0}},
                {B::RightFoot, {-30, 0, 0}},
                {B::Spine, {20, 0, 0}},
                {B::LeftUpperArm, {-30, 0, out * 20}},
                {B::RightUpperArm, {-30, 0, -out * 20}}},
               {0, -0.18f, 0}};
  // "move" at 0.3 s answers "nomove" and has to come before 0.35 s, because the Land state leaves
  // when the clip ends.
  Clip land = ClipMaker("Land", 0.35f, false)
                  .Keys({{0, landLow}, {0.35f, Standing()}})
                  .Event(0, "nomove")
                  .Event(0.3f, "move")
                  .Done();

  auto rolled = [&](float hipsPitch, float drop) {
    Pose p{{{B::Hips, {hipsPitch, 0, 0}},
            {B::Spine, {35, 0, 0}},
            {B::Chest, {20, 0, 0}},
            {B::Neck, {30, 0, 0}},
            {B::LeftUpperLeg, {-110, 0, 0}},
            {B::RightUpperLeg, {-110, 0, 0}},
            {B::LeftLowerLeg, {130, 0, 0}},
            {B::RightLowerLeg, {130, 0, 0}},
            {B::LeftUpperArm, {-70, 0, 0}},
            {B::RightUpperArm, {-70, 0, 0}},
            {B::LeftLowerArm, {-100, 0, 0}},
            {B::RightLowerArm, {-100, 0, 0}}},
           {0, -drop, 0}};
    return p;
  };
  // The hips turn a full circle in steps of at most 90 degrees: 60, 150, 240, 330, then 0, which
  // equals 360. Quaternion keys blend the short way round, so a step over 180 would roll the body
  // backwards.
  Clip roll = ClipMaker("Roll", 0.9f, false)
                  .Keys({{0, Standing()},
                         {0.15f, rolled(60, 0.45f)},
                         {0.35f, rolled(150, 0.6f)},
                         {0.55f, rolled(240, 0.6f)},
                         {0.75f, rolled(330, 0.4f)},
                         {0.9f, Standing()}})
                  .Event(0.05f, "roll")
                  .Event(0.85f, "rollout")
                  .Done();
  Pose slide{{{B::Hips, {-25, 0, 0}},
              {B::Spine, {10, 0, 0}},
              {B::LeftUpperLeg, {-30, 0, 0}},
              {B::RightUpperLeg, {-50, 0, 0}},
              {B::LeftLowerLeg, {25, 0, 0}},
              {B::RightLowerLeg, {60, 0, 0}},
              {B::LeftUpperArm, {-20, 0, out * 55}},
              {B::RightUpperArm, {-20, 0, -out * 55}}},
             {0, -0.2f, 0}};
  Pose sitUp{{{B::Hips, {-20, 0, 0}},
              {B::LeftUpperLeg, {-80, 0, 0}},
              {B::RightUpperLeg, {-70, 0, 0}},
              {B::LeftLowerLeg, {20, 0, 0}},
              {B::RightLowerLeg, {90, 0, 0}},
              {B::LeftUpperArm, {40, 0, out * 20}},
              {B::RightUpperArm, {40, 0, -out * 20}},
              {B::Spine, {20, 0, 0}}},
             {0, -0.72f, 0}};
  Pose kneel{{{B::Hips, {50, 0, 0}},
              {B::Spine, {10, 0, 0}},
              {B::LeftUpperLeg, {-100, 0, 0}},
              {B::RightUpperLeg, {-60, 0, 0}},
              {B::LeftLowerLeg, {120, 0, 0}},
              {B::RightLowerLeg, {100, 0, 0}},
              {B::LeftUpperArm, {-40, 0, 0}},
              {B::RightUpperArm, {-40, 0, 0}}},
             {0, -0.55f, 0}};
  // The hips rise in stages, from 0.80 m below standing to 0.72, 0.30 and 0. The first key is the
  // pose the Die clip ends in, so getting up after it starts without a jump.
  Clip upBack =
      ClipMaker("GetUpBack", 2.2f, false)
          .Keys({{0, LyingOnBack()}, {0.7f, sitUp}, {1.3f, Crouched()}, {2.2f, Standing()}})
          .Event(0, "nomove")
          .Event(2.1f, "move")
          .Done();
  Clip upBelly =
      ClipMaker("GetUpBelly", 2.2f, false)
          .Keys({{0, LyingOnBelly()}, {0.8f, kneel}, {1.4f, Crouched()}, {2.2f, Standing()}})
          .Event(0, "nomove")
          .Event(2.1f, "move")
          .Done();
  Pose buckle{
      {{B::Hips, {-30, 0, 0}}, {B::LeftLowerLeg, {50, 0, 0}}, {B::RightLowerLeg, {40, 0, 0}}},
      {0, -0.3f, 0}};
  Clip die = ClipMaker("Die", 1.2f, false)
                 .Keys({{0, Standing()}, {0.5f, buckle}, {1.2f, LyingOnBack()}})
                 .Done();
  // Each event sits on the key where an arm is fully out: left at 0.3, right at 0.65, left at
  // 0.95. If a key moves, its event must move with it, or the blow won't match the picture.
  Clip punch = ClipMaker("Punch", 1.3f, false)
                   .Keys({{0, Standing()},
                          {0.15f, Guard()},
                          {0.3f, Guard(20, B::LeftUpperArm, 90)},
                          {0.45f, Guard()},
                          {0.65f, Guard(-25, B::RightUpperArm, 105)},
                          {0.8f, Guard()},
                          {0.95f, Guard(20, B::LeftUpperArm, 105)},
                          {1.1f, Guard()},
                          {1.3f, Standing()}})
                   .Event(0.3f, "uppunch")
                   .Event(0.65f, "Rpunch")
                   .Event(0.95f, "Lpunch")
                   .Done();

  AnimatorControllerLayer base;
  base.name = "Base Layer";
  base.ikPass = true;
  AnimatorState groundState("Grounded");
  groundState.tree = ground;
  groundState.transitions = {
      When("Jump", {{M::If, "jumping"}}, 0.05f),  When("Fall", {{M::IfNot, "isgrounded"}}, 0.2f),
      When("Slide", {{M::If, "sliding"}}, 0.2f),  When("Roll", {{M::If, "roll"}}, 0.05f),
      When("Punch", {{M::If, "punch"}}, 0.1f),    When("ArmedMove", {{M::If, "armed"}}, 0.2f),
      When("Crouch", {{M::If, "crouched"}}, 0.2f)};
  AnimatorState armedState("ArmedMove");
  armedState.tree = armed;
  armedState.transitions = {
      When("Jump", {{M::If, "jumping"}}, 0.05f),     When("Fall", {{M::IfNot, "isgrounded"}}, 0.2f),
      When("Slide", {{M::If, "sliding"}}, 0.2f),     When("Roll", {{M::If, "roll"}}, 0.05f),
      When("Grounded", {{M::IfNot, "armed"}}, 0.2f), When("Crouch", {{M::If, "crouched"}}, 0.2f)};
  AnimatorState crouchState("Crouch");
  crouchState.tree = crouch;
  // There is no way straight to ArmedMove. An armed character leaves the crouch for Grounded,
  // whose "armed" transition then takes it on; Land and Roll return the same way.
  crouchState.transitions = {
      When("Jump", {{M::If, "jumping"}}, 0.05f), When("Fall", {{M::IfNot, "isgrounded"}}, 0.2f),
      When("Roll", {{M::If, "roll"}}, 0.05f), When("Grounded", {{M::IfNot, "crouched"}}, 0.2f)};
  // Jump waits for "jumping" to be over as well as for the ground, or it could go to Land while
  // still standing at take-off. Slide has two exits split by "isgrounded", so one of them fits
  // whenever sliding ends. No transition leads to the two get-up states, so they have to be played
  // by name, and Die has no exit of its own. The states are copied in here, so later edits to
  // groundState and the others have no effect.
  base.states = {
      groundState,
      armedState,
      crouchState,
      State("Jump", jump,
            {When("Land", {{M::If, "isgrounded"}, {M::IfNot, "jumping"}}, 0.05f), AtEnd("Fall")}),
      State("Fall", fall,
            {When("Slide", {{M::If, "sliding"}}, 0.2f),
             When("Land", {{M::If, "isgrounded"}}, 0.05f)}),
      State("Land", land, {AtEnd("Grounded", 0.1f)}),
      State("Roll", roll, {AtEnd("Grounded", 0.15f)}),
      State("Slide", Held("Slide", slide, 1),
            {When("Grounded", {{M::IfNot, "sliding"}, {M::If, "isgrounded"}}, 0.2f),
             When("Fall", {{M::IfNot, "sliding"}, {M::IfNot, "isgrounded"}}, 0.2f)}),
      State("Punch", punch, {AtEnd("Grounded", 0.15f)}),
      State("Die", die),
      State(kGetUpFromBackState, upBack, {AtEnd("Grounded", 0.2f)}),
      State(kGetUpFromBellyState, upBelly, {AtEnd("Grounded", 0.2f)}),
      State("Drive", Held("Drive", Sitting()), {When("Grounded", {{M::IfNot, "driving"}}, 0.2f)}),
  };
  // These can cut into whichever base state is playing. "die" is a trigger, a single request,
  // while "driving" is a bool that also holds the Drive state, whose own exit waits for it to turn
  // false.
  base.anyStateTransitions = {When("Die", {{M::If, "die"}}, 0.1f),
                              When("Drive", {{M::If, "driving"}}, 0.2f)};
  c->layers.push_back(base);

  // Layer 1: the armed upper body, weighted by the character's IsArmedWeight.
  AnimatorControllerLayer upper;
  upper.name = "Armed";
  upper.ikPass = true;
  // Hips and legs are left out, so the base layer keeps them walking or crouching while the arms
  // hold the weapon.
  upper.mask = {B::Spine,         B::Chest,         B::UpperChest,   B::Neck,
                B::Head,          B::LeftUpperArm,  B::LeftLowerArm, B::LeftHand,
                B::RightUpperArm, B::RightLowerArm, B::RightHand};
  // Arms bent so the hands rest near the weapons' grip and fore-end even without IK (while a
  // reload lets go of the IK, the weapon stays in the hands).
  Pose aim{{{B::RightUpperArm, {-15, -20, 0}},
            {B::RightLowerArm, {-95, 0, 0}},
            {B::LeftUpperArm, {-30, 30, 0}},
            {B::LeftLowerArm, {-60, 0, 0}},
            {B::Spine, {0, 12, 0}},
            {B::Neck, {0, -12, 0}}},
           {}};
  // A copy of aim, so whatever isn't changed stays put, including the spine's 12 degrees and the
  // neck's -12, which cancel and keep the head facing ahead. Only the left arm moves here;
  // boltBack moves only the right forearm, from -95 to -70.
  Pose reloadLow = aim;
  for (auto& [b, e] : reloadLow.bones) {
    if (b == B::LeftUpperArm) e = {-20, 0, 0};
    if (b == B::LeftLowerArm) e = {-70, 0, 0};
  }
  Pose boltBack = aim;
  for (auto& [b, e] : boltBack.bones)
    if (b == B::RightLowerArm) e = {-70, 0, 0};
  // Reload and PullBolt start only from ArmedIdle, so neither can cut into the other. "noik" at 0
  // and "ik" at 1.3 s enclose the reload, and its events all fall before the clip's end at 1.4 s.
  upper.states = {
      State("ArmedIdle", Held("ArmedIdle", aim, 1),
            {When("Reload", {{M::If, "reload"}}, 0.1f),
             When("PullBolt", {{M::If, "pullbolt"}}, 0.1f)}),
      State("Reload",
            ClipMaker("Reload", 1.4f, false)
                .Keys({{0, aim}, {0.5f, reloadLow}, {0.9f, reloadLow}, {1.4f, aim}})
                .Event(0, "noik")
                .Event(1.2f, "reload")
                .Event(1.3f, "ik")
                .Done(),
            {AtEnd("ArmedIdle", 0.1f)}),
      State(
          "PullBolt",
          ClipMaker("PullBolt", 0.6f, false).Keys({{0, aim}, {0.3f, boltBack}, {0.6f, aim}}).Done(),
          {AtEnd("ArmedIdle", 0.1f)}),
  };
  c->layers.push_back(upper);
  return c;
}

}  // namespace

// The static is built on the first call, and the language ensures this happens once even with
// several threads. All callers get the same object; it is const because a change would show in
// every character using it.
std::shared_ptr<const AnimatorController> CharacterAnimatorController() {
  static const std::shared_ptr<const AnimatorController> controller = Build();
  return controller;
}

}  // namespace carcity
