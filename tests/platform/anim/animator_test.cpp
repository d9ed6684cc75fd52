/*
 * Plays small hand-made controllers on a fixture skeleton and reads the result back from bone
 * angles, state names and recorded callbacks. Most clips hold one constant pitch, so a bone's
 * angle tells which state is playing or how far a blend has gone. Parameters are set between
 * frames, and the next World frame evaluates transitions, layers, events and root motion.
 * Locomotion supplies the shared state machine, which some tests extend before handing it to
 * SetController. Recorder and MoveHandler receive the calls the animator makes by method name.
 */
#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/world.h"
#include "platform/math/mathf.h"
#include "skeleton_fixture.h"

namespace carcity {
namespace {

using testing::MakeSkeleton;
using B = HumanBodyBones;
using Mode = AnimatorConditionMode;
using PT = AnimatorControllerParameterType;

// One key at time 0 makes the pose constant over the whole clip, so the angle does not depend on
// the playing time. Length and loop then matter only for exit times, events and clips that end.
std::shared_ptr<AnimationClip> PoseClip(std::string name, B bone, float degreesX, float length = 1,
                                        bool loop = true) {
  auto c = std::make_shared<AnimationClip>();
  c->name = std::move(name);
  c->length = length;
  c->loop = loop;
  c->SetRotationKeys(bone, {{0, Quaternion::Euler(degreesX, 0, 0)}});
  return c;
}

// Maps angles above 180 to negative ones, so that a bone pitched by -10 and read as 350 compares
// as -10.
float PitchOf(Transform* t) {
  float x = t->localEulerAngles().x;
  return x > 180 ? x - 360 : x;
}

// Records the animation events and animator callbacks it gets, with the clip moment.
class Recorder : public Component {
  CARCITY_COMPONENT(Recorder)
 public:
  // Method name and frame number of each call, in the order of arrival, so a test can check both
  // the order and the frame of an event.
  std::vector<std::pair<std::string, long>> calls;
  std::vector<int> ikLayers;
  int moves = 0;
  void Step() { calls.emplace_back("Step", world().time().frameCount); }
  void Land() { calls.emplace_back("Land", world().time().frameCount); }
  void Hit(int n) { calls.emplace_back("Hit" + std::to_string(n), world().time().frameCount); }
  // Recorder does not register this method or OnAnimatorIK in its table below; MoveHandler does.
  // That keeps a plain Recorder an event receiver that leaves root motion to the animator.
  void OnAnimatorMove() { ++moves; }
  void OnAnimatorIK(int layer) { ikLayers.push_back(layer); }
};
CARCITY_METHODS(
    Recorder, .Add("Step", &Recorder::Step).Add("Land", &Recorder::Land).Add("Hit", &Recorder::Hit))

// A recorder that also takes root motion.
class MoveHandler : public Recorder {
  CARCITY_COMPONENT(MoveHandler)
};
// Inherit brings in Step, Land and Hit, so a MoveHandler still receives animation events besides
// the two animator callbacks.
CARCITY_METHODS(MoveHandler, .Inherit(Recorder::MethodsOf())
                                 .Add("OnAnimatorMove", &MoveHandler::OnAnimatorMove)
                                 .Add("OnAnimatorIK", &MoveHandler::OnAnimatorIK))

std::shared_ptr<AnimatorController> Locomotion() {
  // Builds a new controller on each call, so a test may add layers, parameters or transitions
  // without touching another test's copy.
  auto c = std::make_shared<AnimatorController>();
  c->parameters = {{"velocity", PT::Float},
                   {"running", PT::Bool},
                   {"roll", PT::Trigger},
                   {"die", PT::Trigger},
                   {"weapon", PT::Int}};
  AnimatorControllerLayer base;
  base.name = "Base";
  AnimatorState idle{"Idle", PoseClip("idle", B::Spine, 0)};
  // Velocity has to be above 0.1 to walk and below 0.1 to stop; at exactly 0.1 neither condition
  // holds and the state stays. Both directions fade over 0.2 s.
  idle.transitions.push_back({"Walk", {{Mode::Greater, "velocity", 0.1f}}, false, 1, 0.2f});
  idle.transitions.push_back({"Roll", {{Mode::If, "roll"}}, false, 1, 0});
  AnimatorState walk{"Walk", PoseClip("walk", B::Spine, 20)};
  walk.transitions.push_back({"Idle", {{Mode::Less, "velocity", 0.1f}}, false, 1, 0.2f});
  // Run is reached from Walk and left to Walk, so getting from Idle to Run takes two transitions
  // unless a test adds a shortcut.
  walk.transitions.push_back({"Run", {{Mode::If, "running"}}, false, 1, 0});
  AnimatorState run{"Run", PoseClip("run", B::Spine, 40)};
  run.transitions.push_back({"Walk", {{Mode::IfNot, "running"}}, false, 1, 0});
  AnimatorState roll{"Roll", PoseClip("roll", B::Spine, 90, 0.5f, false)};
  // Has no condition and leaves on exit time alone: at 1, the end of the 0.5 s clip, it returns to
  // Idle.
  roll.transitions.push_back({"Idle", {}, true, 1, 0});
  AnimatorState armed{"Armed", PoseClip("armed", B::Spine, -10)};
  AnimatorState dead{"Dead", PoseClip("dead", B::Spine, 80, 1, false)};
  // The states are copied here, so their transitions must be complete by now. Idle comes first and
  // is the state the layer starts in.
  base.states = {idle, walk, run, roll, armed, dead};
  // Any-state transitions apply whatever state is current, which is why Armed and Dead are not
  // named in the transitions of the single states.
  base.anyStateTransitions.push_back({"Dead", {{Mode::If, "die"}}, false, 1, 0});
  base.anyStateTransitions.push_back({"Armed", {{Mode::Equals, "weapon", 2}}, false, 1, 0});
  c->layers.push_back(base);
  return c;
}

TEST(Animator, TransitionsFollowParametersAndCrossFade) {
  World w;
  auto s = MakeSkeleton(w);
  s.animator->SetController(Locomotion());
  Transform* spine = s.animator->GetBoneTransform(B::Spine);
  w.Frame(0.1f);
  EXPECT_EQ(s.animator->GetCurrentAnimatorStateInfo(0).name, "Idle");

  s.animator->SetFloat("velocity", 0.5f);
  w.Frame(0.1f);  // the cross-fade of 0.2 s is half done
  EXPECT_TRUE(s.animator->IsInTransition(0));
  EXPECT_EQ(s.animator->GetNextAnimatorStateInfo(0).name, "Walk");
  // Halfway between Idle at 0 and Walk at 20.
  EXPECT_NEAR(PitchOf(spine), 10, 0.1f);
  w.Frame(0.1f);
  EXPECT_FALSE(s.animator->IsInTransition(0));
  EXPECT_EQ(s.animator->GetCurrentAnimatorStateInfo(0).name, "Walk");
  EXPECT_NEAR(PitchOf(spine), 20, 0.1f);

  s.animator->SetBool("running", true);
  // This transition has a duration of 0, so the new state and its full pose show in the same
  // frame, with no blend.
  w.Frame(0.1f);
  EXPECT_EQ(s.animator->GetCurrentAnimatorStateInfo(0).name, "Run");
  EXPECT_NEAR(PitchOf(spine), 40, 0.1f);
  s.animator->SetBool("running", false);
  s.animator->SetFloat("velocity", 0);
  w.Frame(0.1f);  // Run -> Walk at once; Walk -> Idle only from the next evaluation
  EXPECT_EQ(s.animator->GetCurrentAnimatorStateInfo(0).name, "Walk");
  // One frame longer than the 0.2 s fade, so Walk to Idle starts and finishes here.
  w.Frame(0.3f);
  w.Frame(0.1f);
  EXPECT_EQ(s.animator->GetCurrentAnimatorStateInfo(0).name, "Idle");

  // Any-state transitions on an int; not into the state it already is in.
  s.animator->SetInteger("weapon", 2);
  w.Frame(0.1f);
  EXPECT_EQ(s.animator->GetCurrentAnimatorStateInfo(0).name, "Armed");
  // The weapon parameter stays at 2, so the condition holds again in the next frame. Entering
  // Armed anew would set its time back, and the time could not have grown.
  float t = s.animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
  w.Frame(0.1f);
  EXPECT_EQ(s.animator->GetCurrentAnimatorStateInfo(0).name, "Armed");
  EXPECT_GT(s.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, t);  // not restarted
}

TEST(Animator, TriggerIsConsumedOnceAndWaitsUntilUsed) {
  World w;
  auto s = MakeSkeleton(w);
  s.animator->SetController(Locomotion());
  w.Frame(0.1f);
  s.animator->SetTrigger("roll");
  // GetBool also reads a trigger: true while it is waiting, false once a transition has used it.
  EXPECT_TRUE(s.animator->GetBool("roll"));
  w.Frame(0.1f);
  EXPECT_EQ(s.animator->GetCurrentAnimatorStateInfo(0).name, "Roll");
  EXPECT_FALSE(s.animator->GetBool("roll"));
  // The roll clip ends (0.5 s, exit time 1) and goes back to idle, and does not roll again.
  for (int i = 0; i < 6; ++i) w.Frame(0.1f);
  EXPECT_EQ(s.animator->GetCurrentAnimatorStateInfo(0).name, "Idle");
  // Another half second in Idle, where a trigger left set would have started Roll again.
  for (int i = 0; i < 5; ++i) w.Frame(0.1f);
  EXPECT_EQ(s.animator->GetCurrentAnimatorStateInfo(0).name, "Idle");

  // A trigger with no transition out of the current state stays set until a state uses it.
  s.animator->SetFloat("velocity", 1);
  w.Frame(0.3f);
  w.Frame(0.1f);
  ASSERT_EQ(s.animator->GetCurrentAnimatorStateInfo(0).name, "Walk");
  // Walk has no transition on roll, so nothing uses the trigger until Idle is current again.
  s.animator->SetTrigger("roll");
  w.Frame(0.1f);
  EXPECT_EQ(s.animator->GetCurrentAnimatorStateInfo(0).name, "Walk");
  EXPECT_TRUE(s.animator->GetBool("roll"));
  s.animator->SetFloat("velocity", 0);
  w.Frame(0.3f);  // into idle
  w.Frame(0.1f);  // idle takes the waiting trigger
  EXPECT_EQ(s.animator->GetCurrentAnimatorStateInfo(0).name, "Roll");
  EXPECT_FALSE(s.animator->GetBool("roll"));
}

TEST(Animator, UnknownParametersAndStatesLogOnceAndChangeNothing) {
  World w;
  auto s = MakeSkeleton(w);
  s.animator->SetController(Locomotion());
  // Three lines are expected from four bad calls: one for the unknown name although it is set
  // twice, one for the float written to a bool, and one for the missing state.
  size_t before = w.log().Lines().size();
  s.animator->SetFloat("nope", 1);
  s.animator->SetFloat("nope", 2);
  s.animator->SetFloat("running", 1);  // a bool
  EXPECT_FALSE(s.animator->Play("Swim"));
  EXPECT_EQ(w.log().Lines().size(), before + 3);
  EXPECT_FALSE(s.animator->GetBool("running"));
  w.Frame(0.1f);
  EXPECT_EQ(s.animator->GetCurrentAnimatorStateInfo(0).name, "Idle");
}

TEST(Animator, LayerWeightBlendsOnlyTheMaskedBones) {
  World w;
  auto s = MakeSkeleton(w);
  auto c = Locomotion();
  AnimatorControllerLayer armed;
  armed.name = "Armed";
  // The spine is driven by both layers and the arm only by this one, so the test covers blending
  // over an animated bone as well as over one at rest.
  armed.mask = {B::RightUpperArm, B::Spine};
  auto aim = std::make_shared<AnimationClip>();
  aim->SetRotationKeys(B::RightUpperArm, {{0, Quaternion::Euler(-80, 0, 0)}});
  aim->SetRotationKeys(B::Spine, {{0, Quaternion::Euler(-20, 0, 0)}});
  aim->SetRotationKeys(B::LeftUpperLeg, {{0, Quaternion::Euler(-60, 0, 0)}});  // outside the mask
  armed.states = {{"Aim", aim}};
  c->layers.push_back(armed);
  s.animator->SetController(c);
  ASSERT_EQ(s.animator->GetLayerIndex("Armed"), 1);
  Transform* arm = s.animator->GetBoneTransform(B::RightUpperArm);
  Transform* spine = s.animator->GetBoneTransform(B::Spine);
  Transform* leg = s.animator->GetBoneTransform(B::LeftUpperLeg);

  struct Case {
    float weight, arm, spine;
  };
  // The expected angle is the weight times the clip's angle, since the base layer's Idle holds the
  // spine at 0 and the arm rests at 0. Weight 0.5 gives -40 and -10; weight 3 counts as 1. The leg
  // stays at 0 throughout, although the clip has a key for it.
  for (Case k : {Case{0, 0, 0}, Case{0.5f, -40, -10}, Case{1, -80, -20}, Case{3, -80, -20}}) {
    s.animator->SetLayerWeight(1, k.weight);
    w.Frame(0.05f);
    EXPECT_NEAR(PitchOf(arm), k.arm, 0.1f) << k.weight;
    EXPECT_NEAR(PitchOf(spine), k.spine, 0.1f) << k.weight;
    EXPECT_NEAR(PitchOf(leg), 0, 0.1f) << k.weight;
  }
  s.animator->SetLayerWeight(0, 0);  // the base layer always plays fully
  EXPECT_EQ(s.animator->GetLayerWeight(0), 1.f);
}

// A layer at weight 0 adds nothing to the pose but plays on: a cross-fade started there finishes
// unseen, and raising the weight shows the state it reached, not the one it left.
TEST(Animator, LayerAtWeightZeroKeepsPlayingUnseen) {
  World w;
  auto s = MakeSkeleton(w);
  auto c = Locomotion();
  c->parameters.push_back({"aiming", PT::Bool});
  AnimatorControllerLayer upper;
  upper.name = "Upper";
  upper.mask = {B::Spine};
  // The two poses lie on opposite sides of 0, so Lowered, Aim and the base layer's Idle cannot be
  // mistaken for one another.
  AnimatorState lowered{"Lowered", PoseClip("lowered", B::Spine, 30)};
  lowered.transitions.push_back({"Aim", {{Mode::If, "aiming"}}, false, 1, 0.3f});
  upper.states = {lowered, {"Aim", PoseClip("aim", B::Spine, -30)}};
  c->layers.push_back(upper);
  s.animator->SetController(c);
  Transform* spine = s.animator->GetBoneTransform(B::Spine);
  s.animator->SetLayerWeight(1, 0);
  s.animator->SetBool("aiming", true);
  w.Frame(0.1f);
  // 0.1 s into a fade of 0.3 s; the next frame brings it to 0.4 s and so past the end.
  EXPECT_TRUE(s.animator->IsInTransition(1));
  EXPECT_NEAR(PitchOf(spine), 0, 0.1f);  // the base layer's idle alone
  w.Frame(0.3f);
  EXPECT_FALSE(s.animator->IsInTransition(1));
  EXPECT_EQ(s.animator->GetCurrentAnimatorStateInfo(1).name, "Aim");
  EXPECT_NEAR(PitchOf(spine), 0, 0.1f);
  s.animator->SetLayerWeight(1, 1);
  w.Frame(0.05f);
  // A layer that stood still at weight 0 would show 30 or a pose in mid-fade here.
  EXPECT_NEAR(PitchOf(spine), -30, 0.1f);
}

TEST(Animator, EventsFireOnceAtTheirMomentsAcrossLoops) {
  World w;
  auto s = MakeSkeleton(w);
  auto* rec = s.root->AddComponent<Recorder>();
  auto c = std::make_shared<AnimatorController>();
  auto walk = PoseClip("walk", B::Spine, 10);  // 1 s loop
  // Steps of 0.25 s land exactly on these moments, which tests the borders: an event on the end of
  // one frame must not fire again at the start of the next.
  walk->events = {{0, "Step", {}}, {0.5f, "Step", {}}, {0.75f, "Hit", 3}};
  auto land = PoseClip("land", B::Spine, 0, 0.4f, false);
  land->events = {{0.4f, "Land", {}}, {0.2f, "NoSuchMethod", {}}};
  AnimatorControllerLayer base;
  base.states = {{"Walk", walk}, {"Land", land}};
  c->layers.push_back(base);
  c->parameters = {{"x", PT::Float}};
  s.animator->SetController(c);

  for (int i = 0; i < 10; ++i) w.Frame(0.25f);  // 2.5 s: frames 1..10 end at 0.25, 0.5, ...
  // The Step at 0 fires in frame 1, and again in frames 4 and 8, which end at 1.0 and 2.0 s where
  // the loop starts over. Frames 5 and 9 end at 1.25 and 2.25 s and pass no event.
  std::vector<std::pair<std::string, long>> want = {{"Step", 1}, {"Step", 2}, {"Hit3", 3},
                                                    {"Step", 4}, {"Step", 6}, {"Hit3", 7},
                                                    {"Step", 8}, {"Step", 10}};
  EXPECT_EQ(rec->calls, want);

  rec->calls.clear();
  size_t logBefore = w.log().Lines().size();
  ASSERT_TRUE(s.animator->Play("Land"));
  for (int i = 0; i < 6; ++i) w.Frame(0.1f);  // holds its last frame after 0.4 s
  // Play comes after frame 10, so the clip reaches 0.4 s in frame 14. Holding the last pose
  // through frames 15 and 16 does not fire the event again.
  want = {{"Land", 14}};
  EXPECT_EQ(rec->calls, want);
  EXPECT_EQ(w.log().Lines().size(), logBefore + 1);  // the receiver-less event, once

  // A layer at weight 0 fires no events.
  rec->calls.clear();
  // With fireEvents off, the single 0.6 s frame passes the Step at 0.5 s and the recorder hears
  // nothing.
  s.animator->fireEvents = false;
  ASSERT_TRUE(s.animator->Play("Walk"));
  w.Frame(0.6f);
  EXPECT_TRUE(rec->calls.empty());
}

TEST(Animator, RootMotionGoesToTheHandlerOrMovesTheObject) {
  auto clip = std::make_shared<AnimationClip>();
  clip->length = 1;
  // Over one loop the path goes 2 m forward and turns 90 degrees, so a step of 0.1 s is worth 0.2
  // m and 9 degrees.
  clip->SetRootMotion({{0, {0, 0, 0}}, {1, {0, 0, 2}}}, {{0, 0}, {1, 90}});
  auto c = std::make_shared<AnimatorController>();
  AnimatorControllerLayer base;
  base.states = {{"Walk", clip}};
  c->layers.push_back(base);

  {
    World w;
    auto s = MakeSkeleton(w);
    auto* h = s.root->AddComponent<MoveHandler>();
    s.root->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // facing +X
    s.animator->SetController(c);
    s.animator->applyRootMotion = true;
    w.Frame(0.8f);
    // The figures below belong to this frame alone: 0.3 s of the path gives 0.6 m and 27 degrees,
    // and 0.6 m in 0.3 s is a velocity of 2. The forward path appears on x because the object
    // faces +X.
    w.Frame(0.3f);  // wraps the loop: 0.8 -> 1.1 still moves 0.3 of the path
    EXPECT_EQ(h->moves, 2);
    Vector3 d = s.animator->deltaPosition();
    EXPECT_NEAR(d.x, 0.6f, 1e-4f);
    EXPECT_NEAR(d.z, 0, 1e-4f);
    EXPECT_NEAR(s.animator->velocity().x, 2.f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), s.animator->deltaRotation()), 27, 0.05f);
    // The handler took the motion: the object stayed where it was.
    EXPECT_NEAR(s.root->transform()->position().x, 0, 1e-6f);
  }
  {
    World w;
    auto s = MakeSkeleton(w);
    s.animator->SetController(c);
    // This skeleton has no component with OnAnimatorMove, so the animator applies the motion to
    // the object itself.
    s.animator->applyRootMotion = true;
    for (int i = 0; i < 5; ++i) w.Frame(0.1f);
    // Each step moves along the facing it starts with: 0.2 m per step, turning 9 degrees a step.
    float z = 0;
    // The sum is about 0.928 m, less than the 1 m of a straight walk, because each step after the
    // first is turned away from z. The last step starts at 36 degrees and ends at 45.
    for (int i = 0; i < 5; ++i) z += 0.2f * std::cos(9.f * i * Mathf::Deg2Rad);
    EXPECT_NEAR(s.root->transform()->position().z, z, 1e-3f);
    EXPECT_NEAR(s.root->transform()->eulerAngles().y, 45, 0.1f);
  }
}

TEST(Animator, BlendTreeWeights) {
  BlendTree t1;
  // The weights depend on thresholds or positions alone, so the children need no clips.
  t1.children = {{nullptr, 0}, {nullptr, 0.5f}, {nullptr, 1.5f}};
  struct Case {
    float x;
    std::vector<float> w;
  };
  // Outside the thresholds the nearest child takes the full weight, as at -1 and 9. Between two
  // thresholds the weight is shared by distance: 0.25 lies midway from 0 to 0.5, and 1 midway from
  // 0.5 to 1.5.
  for (const Case& k : std::vector<Case>{
           {-1, {1, 0, 0}}, {0.25f, {0.5f, 0.5f, 0}}, {1, {0, 0.5f, 0.5f}}, {9, {0, 0, 1}}}) {
    auto w = BlendTreeWeights(t1, k.x, 0);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(w[i], k.w[i], 1e-5f) << k.x;
  }
  BlendTree t2;
  t2.type = BlendTree::Type::Cartesian2D;
  t2.children = {{nullptr, 0, {0, 0}}, {nullptr, 0, {0, 1}}, {nullptr, 0, {1, 0}}};
  // A point exactly on a child gives it the whole weight.
  auto at = BlendTreeWeights(t2, 0, 1);
  EXPECT_EQ(at, (std::vector<float>{0, 1, 0}));
  // This point is equally far from the second and third child, so their weights must match; the
  // first child's share is left open, as long as the sum is 1.
  auto mid = BlendTreeWeights(t2, 0.5f, 0.5f);
  EXPECT_NEAR(mid[0] + mid[1] + mid[2], 1, 1e-5f);
  EXPECT_NEAR(mid[1], mid[2], 1e-5f);
}

TEST(Animator, BlendTreeStateMixesItsClipsByParameter) {
  World w;
  auto s = MakeSkeleton(w);
  auto c = std::make_shared<AnimatorController>();
  c->parameters = {{"velocity", PT::Float}};
  auto tree = std::make_shared<BlendTree>();
  tree->parameter = "velocity";
  tree->children = {{PoseClip("idle", B::Spine, 0), 0},
                    {PoseClip("walk", B::Spine, 20), 0.5f},
                    {PoseClip("run", B::Spine, 60), 1.5f}};
  AnimatorControllerLayer base;
  AnimatorState moving{"Move"};
  moving.tree = tree;
  base.states = {moving};
  c->layers.push_back(base);
  s.animator->SetController(c);
  Transform* spine = s.animator->GetBoneTransform(B::Spine);
  // The pitch is the weighted mean of the clips: 0.25 mixes 0 and 20 evenly to 10, and 1 mixes 20
  // and 60 evenly to 40.
  for (auto [v, pitch] : {std::pair{0.f, 0.f}, {0.25f, 10.f}, {1.f, 40.f}, {1.5f, 60.f}}) {
    s.animator->SetFloat("velocity", v);
    w.Frame(0.1f);
    EXPECT_NEAR(PitchOf(spine), pitch, 0.2f) << v;
  }
}

// Update sets a parameter; the animation step of the same frame acts on it before LateUpdate,
// and asks for IK goals per layer with an IK pass.
class Driver : public Component {
  CARCITY_COMPONENT_NO_METHODS(Driver)
 public:
  Ref<Animator> animator;
  std::string seenInLateUpdate;
  void Update() override { animator->SetBool("running", true); }
  void LateUpdate() override { seenInLateUpdate = animator->GetCurrentAnimatorStateInfo(0).name; }
};

TEST(Animator, EvaluatedInTheFramesAnimationStep) {
  World w;
  auto s = MakeSkeleton(w);
  auto c = Locomotion();
  c->layers[0].ikPass = true;
  // A direct way from Idle to Run with no fade, so the bool set in Update can show as a finished
  // state change within one frame.
  c->layers[0].states[0].transitions.push_back({"Run", {{Mode::If, "running"}}, false, 1, 0});
  AnimatorControllerLayer upper;
  upper.ikPass = true;
  upper.states = {{"Hold", PoseClip("hold", B::RightUpperArm, -30)}};
  c->layers.push_back(upper);
  auto* h = s.root->AddComponent<MoveHandler>();
  auto* d = s.root->AddComponent<Driver>();
  d->animator = s.animator;
  s.animator->SetController(c);
  w.Frame(0.1f);
  EXPECT_EQ(d->seenInLateUpdate, "Run");
  EXPECT_EQ(h->ikLayers, std::vector<int>{0});  // layer 1 has weight 0
  s.animator->SetLayerWeight(1, 1);
  w.Frame(0.1f);
  // The list grows by both layers in this frame, lower index first, after the single 0 of the
  // frame before.
  EXPECT_EQ(h->ikLayers, (std::vector<int>{0, 0, 1}));
  // A disabled animator is not evaluated.
  s.animator->SetEnabled(false);
  w.Frame(0.1f);
  EXPECT_EQ(h->ikLayers.size(), 3u);
}

// Animators that come and go: one on an object shown only later starts playing then, one
// destroyed stops with its object, and the others go on.
TEST(Animator, AnimatorsOfObjectsShownLaterOrDestroyedArePlayedWhileTheyLive) {
  World w;
  auto a = MakeSkeleton(w);
  auto b = MakeSkeleton(w);
  b.root->SetActive(false);
  for (auto* s : {&a, &b}) {
    s->animator->SetController(Locomotion());
    // Parameters set on the hidden animator are kept: it starts to walk from this value once its
    // object is shown.
    s->animator->SetFloat("velocity", 1);
  }
  Transform* spineA = a.animator->GetBoneTransform(B::Spine);
  Transform* spineB = b.animator->GetBoneTransform(B::Spine);
  // A single frame of 0.5 s covers the whole 0.2 s fade to Walk, so the full 20 degrees are
  // expected.
  w.Frame(0.5f);
  EXPECT_NEAR(PitchOf(spineA), 20, 0.1f);  // walking
  EXPECT_NEAR(PitchOf(spineB), 0, 0.1f);   // hidden: not played
  b.root->SetActive(true);
  w.Frame(0.5f);
  EXPECT_NEAR(PitchOf(spineB), 20, 0.1f);
  // The frame after Destroy runs with one animator fewer, and the checks that follow show the
  // remaining one still takes parameters and changes state.
  w.Destroy(a.root);
  w.Frame(0.1f);
  b.animator->SetBool("running", true);
  w.Frame(0.1f);
  EXPECT_NEAR(PitchOf(spineB), 40, 0.1f);
}

}  // namespace
}  // namespace carcity
