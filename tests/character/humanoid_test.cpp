/*
 * Builds the humanoid in a World and checks its rest mesh and weights, then its skinning when a
 * joint turns, then its animator states and clip events over simulated frames. The first two tests
 * work on BuildHumanoidBody's result directly, while the clip tests share Rig, which adds a
 * controller and an EventLog to the same kind of body. Parameters set on the animator are judged
 * only after Run has stepped the world. Clip events pile up in EventLog::seen, which is compared
 * as a whole ordered list, so a test clears it before checking a later action.
 */
#include <gtest/gtest.h>

#include "character/humanoid_body.h"
#include "character/humanoid_clips.h"
#include "platform/core/world.h"

namespace carcity {
namespace {

using B = HumanBodyBones;

TEST(Humanoid, SkeletonHasEveryHumanBoneAndTheSkinIsSmooth) {
  World w;
  GameObject* root = w.CreateGameObject("Player");
  HumanoidBody body = BuildHumanoidBody(root);
  for (int b = 0; b < kHumanBoneCount; ++b)
    EXPECT_NE(body.animator->GetBoneTransform(static_cast<B>(b)), nullptr)
        << HumanBoneName(static_cast<B>(b));
  const SkinnedMesh& skin = *body.renderer->sharedMesh;
  EXPECT_EQ(skin.mesh.Problem(), "");
  ASSERT_EQ(skin.weights.size(), skin.mesh.positions.size());
  EXPECT_EQ(skin.bindposes.size(), static_cast<size_t>(kHumanBoneCount));
  size_t shared = 0;
  for (const BoneWeight& bw : skin.weights) {
    float sum = bw.weight[0] + bw.weight[1] + bw.weight[2] + bw.weight[3];
    EXPECT_NEAR(sum, 1, 1e-5f);
    // A vertex counts as blended when its first slot holds less than 0.99. With 1000 vertices,
    // more than 200 must be blended.
    if (bw.weight[0] < 0.99f) ++shared;
  }
  EXPECT_GT(shared, skin.weights.size() / 5);  // joints blend between bones
  Bounds b = skin.mesh.bounds();
  EXPECT_NEAR(b.max.y, 1.78f, 0.06f);
  EXPECT_NEAR(b.min.y, 0.0f, 0.03f);
  EXPECT_LT(b.size().x, 0.7f);
  // Faces point outwards: the normal at the top of the head points up.
  size_t top = 0;
  // The strict comparison keeps the first of several equally high vertices.
  for (size_t i = 0; i < skin.mesh.positions.size(); ++i)
    if (skin.mesh.positions[i].y > skin.mesh.positions[top].y) top = i;
  EXPECT_GT(skin.mesh.normals[top].y, 0.9f);
}

TEST(Humanoid, SkinningFollowsTheBones) {
  World w;
  GameObject* root = w.CreateGameObject("Player");
  // Off the origin, so a skin that stayed in world space would miss the rest pose by about 7
  // units.
  root->transform()->SetPosition({5, 0, 5});
  HumanoidBody body = BuildHumanoidBody(root);
  const SkinnedMesh& skin = *body.renderer->sharedMesh;
  // No bone has moved yet, so skinning must give back the rest positions. This reference is
  // finished with before Skin() runs again; later checks compare with skin.mesh, so they hold even
  // if both calls share a buffer.
  const Mesh& rest = body.renderer->Skin();
  for (size_t i = 0; i < rest.positions.size(); ++i)
    ASSERT_LT(Vector3::Distance(rest.positions[i], skin.mesh.positions[i]), 1e-4f);

  // Bend the right elbow by 90 degrees: hand vertices move rigidly with the hand, vertices at the
  // elbow move part of the way, the left side stays put.
  Transform* elbow = body.animator->GetBoneTransform(B::RightLowerArm);
  Transform* hand = body.animator->GetBoneTransform(B::RightHand);
  Matrix4x4 toBody = body.renderer->transform()->worldToLocalMatrix();
  // Both "before" matrices must be taken ahead of the rotation, or the expected motion would come
  // out as zero.
  Matrix4x4 handBefore = toBody * hand->localToWorldMatrix();
  Matrix4x4 forearmBefore = toBody * elbow->localToWorldMatrix();
  elbow->SetLocalRotation(Quaternion::Euler(-90, 0, 0));
  Matrix4x4 handAfter = toBody * hand->localToWorldMatrix();
  Matrix4x4 forearmAfter = toBody * elbow->localToWorldMatrix();
  const Mesh& bent = body.renderer->Skin();
  int handVerts = 0, partial = 0;
  for (size_t i = 0; i < skin.weights.size(); ++i) {
    const BoneWeight& bw = skin.weights[i];
    Vector3 p0 = skin.mesh.positions[i];
    if (bw.bone[0] == BoneIndex(B::RightHand) && bw.weight[0] == 1) {
      // The old hand matrix, inverted, takes the vertex into the hand's own space, and the new one
      // brings it back to body space: the path of a point fixed to the hand.
      Vector3 want = handAfter.MultiplyPoint3x4(handBefore.inverse().MultiplyPoint3x4(p0));
      EXPECT_LT(Vector3::Distance(bent.positions[i], want), 1e-4f);
      ++handVerts;
    } else if (bw.bone[0] == BoneIndex(B::RightLowerArm) && bw.weight[1] > 0.2f &&
               bw.bone[1] == BoneIndex(B::RightUpperArm)) {
      // Shared with the upper arm, which did not move: part of the forearm's motion.
      float moved = Vector3::Distance(bent.positions[i], p0);
      // How far the vertex would go if it belonged wholly to the forearm.
      float rigid = Vector3::Distance(
          forearmAfter.MultiplyPoint3x4(forearmBefore.inverse().MultiplyPoint3x4(p0)), p0);
      // Here both distances are close to zero, and the ratio bounds below would only compare
      // rounding noise.
      if (rigid < 1e-3f) continue;  // on the elbow's hinge line
      // For a rigid distance of 0.05, the vertex must move between 0.005 and 0.045.
      EXPECT_GT(moved, 0.1f * rigid);
      EXPECT_LT(moved, 0.9f * rigid);
      ++partial;
    } else if (bw.bone[0] == BoneIndex(B::LeftHand)) {
      EXPECT_LT(Vector3::Distance(bent.positions[i], p0), 1e-5f);
    }
  }
  // Without these counts the test would pass even if no vertex matched the branches above.
  EXPECT_GT(handVerts, 10);
  EXPECT_GT(partial, 5);
}

// Answers the clips' events so the test can see them.
class EventLog : public Component {
  CARCITY_COMPONENT(EventLog)
 public:
  // Names in call order, repeats included.
  std::vector<std::string> seen;
  void Note(std::string n) { seen.push_back(std::move(n)); }
  void roll() { Note("roll"); }
  void rollout() { Note("rollout"); }
  void nomove() { Note("nomove"); }
  void move() { Note("move"); }
  void noik() { Note("noik"); }
  void ik() { Note("ik"); }
  void uppunch() { Note("uppunch"); }
  void Rpunch() { Note("Rpunch"); }
  void Lpunch() { Note("Lpunch"); }
};
// A new event needs its method and an entry here under the name the clip uses.
CARCITY_METHODS(EventLog, .Add("roll", &EventLog::roll)
                              .Add("rollout", &EventLog::rollout)
                              .Add("nomove", &EventLog::nomove)
                              .Add("move", &EventLog::move)
                              .Add("noik", &EventLog::noik)
                              .Add("ik", &EventLog::ik)
                              .Add("uppunch", &EventLog::uppunch)
                              .Add("Rpunch", &EventLog::Rpunch)
                              .Add("Lpunch", &EventLog::Lpunch))

struct Rig {
  // Declared first, so it is destroyed after the other members, which refer to objects created in
  // it.
  World w;
  GameObject* root = nullptr;
  HumanoidBody body;
  EventLog* log = nullptr;
  Rig() {
    root = w.CreateGameObject("Player");
    body = BuildHumanoidBody(root);
    log = root->AddComponent<EventLog>();
    body.animator->SetController(CharacterAnimatorController());
  }
  Animator& a() { return *body.animator; }
  std::string State() { return a().GetCurrentAnimatorStateInfo(0).name; }
  void Run(float seconds) {
    // The small margin stops rounding in t from adding a frame: Run(0.1f) makes five steps of
    // 0.02, not six.
    for (float t = 0; t < seconds - 1e-4f; t += 0.02f) w.Frame(0.02f);
  }
  float HeadHeight() { return a().GetBoneTransform(B::Head)->position().y; }
};

TEST(CharacterClips, LocomotionStatesFollowTheParameters) {
  Rig r;
  r.Run(0.1f);
  EXPECT_EQ(r.State(), "Grounded");
  float standing = r.HeadHeight();

  r.a().SetBool("crouched", true);
  r.Run(0.5f);
  EXPECT_EQ(r.State(), "Crouch");
  EXPECT_LT(r.HeadHeight(), standing - 0.2f);
  r.a().SetBool("crouched", false);
  r.Run(0.5f);
  EXPECT_EQ(r.State(), "Grounded");

  // Jump, fall while airborne, land (with its movement block), back on the ground.
  r.a().SetBool("jumping", true);
  r.a().SetBool("isgrounded", false);
  r.Run(0.1f);
  EXPECT_EQ(r.State(), "Jump");
  // No parameter changes here; Jump gives way to Fall with time alone.
  r.Run(0.6f);
  EXPECT_EQ(r.State(), "Fall");
  r.a().SetBool("jumping", false);
  r.a().SetBool("isgrounded", true);
  r.Run(0.1f);
  EXPECT_EQ(r.State(), "Land");
  r.Run(0.5f);
  EXPECT_EQ(r.State(), "Grounded");
  // The log has not been cleared since the start, so this also shows that crouching, jumping and
  // falling raised no events.
  EXPECT_EQ(r.log->seen, (std::vector<std::string>{"nomove", "move"}));

  // A roll calls roll() as it starts and rollout() as it ends, once each.
  r.log->seen.clear();
  r.a().SetTrigger("roll");
  r.Run(1.3f);
  EXPECT_EQ(r.log->seen, (std::vector<std::string>{"roll", "rollout"}));
  EXPECT_EQ(r.State(), "Grounded");

  r.a().SetBool("sliding", true);
  r.Run(0.3f);
  EXPECT_EQ(r.State(), "Slide");
  r.a().SetBool("sliding", false);
  r.Run(0.3f);
  EXPECT_EQ(r.State(), "Grounded");

  // Running leans into a turn: the lean clips tilt the spine to the side of the turn.
  r.a().SetFloat("velocity", 1.5f);
  r.a().SetFloat("bodyrotation", 0.4f);
  r.Run(0.5f);
  Transform* chest = r.a().GetBoneTransform(B::UpperChest);
  Transform* hips = r.a().GetBoneTransform(B::Hips);
  // Measured against the hips, so a sideways shift of the whole body does not count as a lean.
  EXPECT_GT(chest->position().x - hips->position().x, 0.03f);
  r.a().SetFloat("bodyrotation", -0.4f);
  r.Run(0.5f);
  EXPECT_LT(chest->position().x - hips->position().x, -0.03f);
}

TEST(CharacterClips, PunchDeathAndGetUps) {
  Rig r;
  r.Run(0.1f);
  r.a().SetTrigger("punch");
  r.Run(1.6f);
  EXPECT_EQ(r.log->seen, (std::vector<std::string>{"uppunch", "Rpunch", "Lpunch"}));
  EXPECT_EQ(r.State(), "Grounded");

  r.a().SetTrigger("die");
  r.Run(1.5f);
  // Unlike the punch, death does not return to Grounded by itself.
  EXPECT_EQ(r.State(), "Die");
  EXPECT_LT(r.a().GetBoneTransform(B::Head)->position().y, 0.4f);  // lying down

  for (const char* getUp : {kGetUpFromBackState, kGetUpFromBellyState}) {
    r.log->seen.clear();
    ASSERT_TRUE(r.a().Play(getUp));
    r.Run(0.1f);
    // The second pass begins from standing, so a low head shows that the clip itself starts on the
    // ground.
    EXPECT_LT(r.HeadHeight(), 0.5f) << getUp;
    r.Run(2.4f);
    EXPECT_EQ(r.State(), "Grounded") << getUp;
    EXPECT_GT(r.HeadHeight(), 1.5f) << getUp;
    EXPECT_EQ(r.log->seen, (std::vector<std::string>{"nomove", "move"})) << getUp;
  }
}

TEST(CharacterClips, ArmedLayerMovesTheUpperBodyOnlyByItsWeight) {
  Rig r;
  r.Run(0.1f);
  Transform* arm = r.a().GetBoneTransform(B::RightHand);
  Transform* foot = r.a().GetBoneTransform(B::RightFoot);
  // Copies of the positions, taken while the armed layer has not yet been raised.
  Vector3 handDown = arm->position(), footRest = foot->position();
  r.a().SetLayerWeight(1, 1);
  r.Run(0.1f);
  EXPECT_GT(arm->position().y, handDown.y + 0.3f);  // held up in front
  EXPECT_GT(arm->position().z, handDown.z + 0.2f);  // at a weapon held before the chest
  EXPECT_LT(Vector3::Distance(foot->position(), footRest), 0.02f);
  r.a().SetTrigger("reload");
  r.Run(1.6f);
  EXPECT_EQ(r.log->seen, (std::vector<std::string>{"noik", "ik"}));
  // The reload plays on layer 1, so State(), which reads layer 0, would not show it.
  EXPECT_EQ(r.a().GetCurrentAnimatorStateInfo(1).name, "ArmedIdle");
}

}  // namespace
}  // namespace carcity
