/*
 * Checks how an Animator bends a small humanoid's limbs towards goals and turns its head towards a
 * point. Each test builds a World and a skeleton and gives the animator a controller that holds
 * one still pose. It then sets goals and weights on the animator and runs a frame before reading
 * the bones, because the pose is worked out within the frame.
 */
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/core/world.h"
#include "skeleton_fixture.h"

namespace carcity {
namespace {

using testing::MakeSkeleton;
using B = HumanBodyBones;

std::shared_ptr<AnimatorController> StandStill() {
  auto clip = std::make_shared<AnimationClip>();
  // The one key, at time 0, is on the spine, so the limbs keep the positions the fixture gave them
  // and any movement comes from the goals.
  clip->SetRotationKeys(B::Spine, {{0, Quaternion::identity()}});
  auto c = std::make_shared<AnimatorController>();
  AnimatorControllerLayer base;
  base.states = {{"Idle", clip}};
  c->layers.push_back(base);
  return c;
}

TEST(AnimatorIK, FeetAndHandsReachTheirGoalsByWeight) {
  World w;
  auto s = MakeSkeleton(w);
  // Goals are given in world space. With the body moved and turned by 30 degrees, a goal taken as
  // local to the body would miss.
  s.root->transform()->SetPosition({3, 0, -2});
  s.root->transform()->SetRotation(Quaternion::Euler(0, 30, 0));
  s.animator->SetController(StandStill());
  w.Frame(0.02f);
  Transform* foot = s.animator->GetBoneTransform(B::LeftFoot);
  Transform* knee = s.animator->GetBoneTransform(B::LeftLowerLeg);
  Transform* hand = s.animator->GetBoneTransform(B::RightHand);
  // These are copies of the positions, taken before a goal is set. The pointers above follow the
  // bones, so they could not serve as the rest pose later.
  Vector3 footRest = foot->position();
  Vector3 handRest = hand->position();

  // A step up onto a 0.25 high ledge, a little ahead: the knee bends forward, not backward.
  Vector3 goal = footRest + Vector3{0, 0.25f, 0} + s.root->transform()->forward() * 0.1f;
  s.animator->SetIKPosition(AvatarIKGoal::LeftFoot, goal);
  s.animator->SetIKPositionWeight(AvatarIKGoal::LeftFoot, 1);
  Vector3 grip = handRest + Vector3{0, 0.3f, 0} + s.root->transform()->forward() * 0.25f;
  s.animator->SetIKPosition(AvatarIKGoal::RightHand, grip);
  s.animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 0.5f);
  Quaternion footTurn = Quaternion::Euler(0, 80, 0);
  s.animator->SetIKRotation(AvatarIKGoal::LeftFoot, footTurn);
  s.animator->SetIKRotationWeight(AvatarIKGoal::LeftFoot, 1);
  w.Frame(0.02f);
  EXPECT_LT(Vector3::Distance(foot->position(), goal), 1e-3f);
  // The goal is about 0.66 from the hip and the leg about 0.9 long, so the knee must bend. Bent
  // forward it lies about 0.35 ahead of the hip, bent backward about 0.25 behind.
  float kneeAhead =
      Vector3::Dot(knee->position() - s.animator->GetBoneTransform(B::LeftUpperLeg)->position(),
                   s.root->transform()->forward());
  EXPECT_GT(kneeAhead, 0.05f);
  EXPECT_LT(Quaternion::Angle(foot->rotation(), footTurn), 0.1f);
  EXPECT_LT(Vector3::Distance(hand->position(), Vector3::Lerp(handRest, grip, 0.5f)), 1e-3f);

  // Out of reach: the leg stretches towards it and stops at its length.
  Transform* hip = s.animator->GetBoneTransform(B::LeftUpperLeg);
  // 5 down is far beyond the leg's two bones of about 0.45 each, hence the 0.9 expected below.
  Vector3 far = hip->position() + Vector3{0, -5, 0};
  s.animator->SetIKPosition(AvatarIKGoal::LeftFoot, far);
  w.Frame(0.02f);
  EXPECT_NEAR(Vector3::Distance(hip->position(), foot->position()), 0.9f, 2e-3f);
  EXPECT_GT(Vector3::Dot((foot->position() - hip->position()).normalized(), Vector3::down()),
            0.999f);

  // Weight 0 again: the animated pose, untouched.
  s.animator->SetIKPositionWeight(AvatarIKGoal::LeftFoot, 0);
  s.animator->SetIKRotationWeight(AvatarIKGoal::LeftFoot, 0);
  s.animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 0);
  w.Frame(0.02f);
  EXPECT_LT(Vector3::Distance(foot->position(), footRest), 1e-4f);
  EXPECT_LT(Vector3::Distance(hand->position(), handRest), 1e-4f);
}

TEST(AnimatorIK, LookAtTurnsTheHeadWithinItsLimit) {
  World w;
  auto s = MakeSkeleton(w);
  s.animator->SetController(StandStill());
  Transform* head = s.animator->GetBoneTransform(B::Head);
  w.Frame(0.02f);
  Vector3 target = head->position() + Vector3{2, 1, 2};
  s.animator->SetLookAtPosition(target);
  s.animator->SetLookAtWeight(1);
  w.Frame(0.02f);
  EXPECT_LT(Vector3::Angle(head->forward(), target - head->position()), 0.5f);
  s.animator->SetLookAtWeight(0.5f);
  w.Frame(0.02f);
  float half = Vector3::Angle(head->forward(), target - head->position());
  // The body is unturned here, so +Z is the head's rest direction. The offset (2, 1, 2) is about
  // 48 degrees from it, which leaves about 24 at half weight.
  EXPECT_NEAR(half, Vector3::Angle(Vector3::forward(), target - head->position()) / 2, 1.f);
  // Straight behind: no more than 80 degrees of turn.
  s.animator->SetLookAtPosition(head->position() + Vector3{0.01f, 0, -3});
  s.animator->SetLookAtWeight(1);
  w.Frame(0.02f);
  EXPECT_NEAR(Vector3::Angle(head->forward(), Vector3::forward()), 80, 0.5f);
}

}  // namespace
}  // namespace carcity
