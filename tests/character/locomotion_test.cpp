/*
 * Plays the character and its camera through scripted input and checks the motion that results.
 * Each test builds its own KitWorld, so no pose, speed or time scale carries over. A held axis or
 * key stays in force until the test releases it, so the order of input calls and frame steps
 * decides what is measured. Expected values follow from the geometry and speeds set up in the
 * test, with tolerances for physics settling.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kit_world.h"
#include "platform/math/mathf.h"

namespace carcity {
namespace {

using testing::KitWorld;

TEST(Locomotion, StandsOnTheGroundAtRest) {
  KitWorld k;
  k.Seconds(1);
  EXPECT_TRUE(k.tpc->IsGrounded);
  EXPECT_FALSE(k.tpc->IsMoving);
  EXPECT_NEAR(k.Pos().y, 0, 0.05f);
  EXPECT_LT(k.FlatSpeed(), 0.01f);
  EXPECT_EQ(k.Anim()->GetCurrentAnimatorStateInfo(0).name, "Grounded");
}

TEST(Locomotion, WalkAndRunApproachTheirSpeeds) {
  KitWorld k;
  k.in->HoldAxis("Vertical", 1);
  k.Seconds(2);
  EXPECT_NEAR(k.tpc->VelocityMultiplier, 0.5f, 0.01f);
  EXPECT_NEAR(k.FlatSpeed(), 1.5f, 0.1f);  // Speed 3 x 0.5
  EXPECT_GT(k.Pos().z, 2.0f);              // camera-relative: the camera looks along +z
  k.src->KeyDown(KeyCode::LeftShift);
  k.Seconds(2);
  EXPECT_TRUE(k.tpc->IsRunning);
  EXPECT_NEAR(k.tpc->VelocityMultiplier, 1.5f, 0.02f);
  // The same speed of 3, now x 1.5.
  EXPECT_NEAR(k.FlatSpeed(), 4.5f, 0.2f);
  k.src->KeyUp(KeyCode::LeftShift);
  k.in->HoldAxis("Vertical", 0);
  k.Seconds(2);
  EXPECT_LT(k.tpc->VelocityMultiplier, 0.01f);
  EXPECT_FALSE(k.tpc->IsMoving);
}

TEST(Locomotion, SteerTurnsTheBodyAndLeansIntoTheTurn) {
  KitWorld k;
  k.in->HoldAxis("Vertical", 1);
  k.Seconds(1);
  k.in->HoldAxis("Vertical", 0);
  k.in->HoldAxis("Horizontal", 1);  // to the camera's right: +x
  // The lean is read early, while the body is still turning; the heading is read only after three
  // more seconds.
  k.Frames(5);
  EXPECT_GT(k.tpc->BodyRotation, 0.01f);  // leaning right
  k.Seconds(3);
  Vector3 f = k.pc.root->transform()->forward();
  // The x part of a unit vector: above 0.95 means within about 18 degrees of +x.
  EXPECT_GT(f.x, 0.95f);
}

TEST(Locomotion, CrouchLowersTheBodyAndAJumpEndsIt) {
  KitWorld k;
  // The root stays at the feet, so the head bone is what shows the lowered pose.
  Transform* head = k.Anim()->GetBoneTransform(HumanBodyBones::Head);
  k.Seconds(0.5f);
  float standing = head->position().y;
  k.src->KeyPress(KeyCode::C);
  k.Seconds(1);
  EXPECT_TRUE(k.tpc->IsCrouched);
  EXPECT_LT(head->position().y, standing - 0.2f);
  // Crouching does not block a jump, and the jump clears it.
  k.src->KeyPress(KeyCode::Space);
  k.Frames(2);
  EXPECT_TRUE(k.tpc->IsJumping);
  EXPECT_FALSE(k.tpc->IsCrouched);
}

TEST(Locomotion, AJumpLeavesTheGroundAndComesBack) {
  KitWorld k;
  k.Seconds(0.5f);
  k.src->KeyPress(KeyCode::Space);
  // With the step inside the loop, two frames pass before the first grounded check. A check made
  // before take-off would end the loop at once with no flight measured.
  k.Frames(1);
  float peak = 0;
  int airborne = 0;
  for (int i = 0; i < 150; ++i) {
    k.Frames(1);
    peak = std::max(peak, k.Pos().y);
    if (k.tpc->IsGrounded) break;
    ++airborne;
  }
  // 5 m/s up, pulled down by gravity and the airborne push: about 0.8 s and 0.9 m.
  EXPECT_GT(peak, 0.6f);
  EXPECT_LT(peak, 1.4f);
  // Counted in frames of 0.02 s: more than 25 and fewer than 60.
  EXPECT_GT(airborne * 0.02f, 0.5f);
  EXPECT_LT(airborne * 0.02f, 1.2f);
  EXPECT_TRUE(k.tpc->IsGrounded);
}

TEST(Locomotion, SteepGroundSlidesOneStepLateGentleGroundSlowsTheRun) {
  {
    KitWorld k(false, {0, 3.2f, 0});
    // A 55-degree slope rising towards +z under the character.
    k.Box("Steep", {0, 0, 0}, {6, 0.4f, 12}, layers::Terrain, Quaternion::Euler(-55, 0, 0));
    k.Seconds(0.3f);
    float y0 = k.Pos().y;
    bool slid = false;
    // Allows up to 50 frames, one second, for the slide to begin.
    for (int i = 0; i < 50 && !slid; ++i) {
      k.Frames(1);
      slid = k.tpc->IsSliding;
    }
    EXPECT_TRUE(slid);
    EXPECT_GT(k.tpc->GroundAngle, 45);
    k.Seconds(0.5f);
    EXPECT_LT(k.Pos().y, y0 - 0.3f);
  }
  {
    KitWorld k(false, {0, 1.5f, -2});
    k.Box("Gentle", {0, 0, 0}, {10, 0.4f, 40}, layers::Terrain, Quaternion::Euler(-20, 0, 0));
    k.Seconds(0.5f);
    k.in->HoldAxis("Vertical", 1);
    k.src->KeyDown(KeyCode::LeftShift);
    // Even at the full 4.5 m/s this covers about 11 m from z = -2, so the run ends on the slab,
    // which reaches to about z = 19.
    k.Seconds(2.5f);
    EXPECT_NEAR(k.tpc->GroundAngle, 20, 1);
    EXPECT_NEAR(k.tpc->VelocityMultiplier, 1.0f, 0.05f);  // 1.5 - 20/40
    EXPECT_FALSE(k.tpc->IsSliding);
  }
}

TEST(Locomotion, ClimbsASmallStep) {
  KitWorld k;
  k.Box("Step", {0, 0.1f, 3.5f}, {4, 0.2f, 3});  // top at 0.2, front edge at z = 2
  k.in->HoldAxis("Vertical", 1);
  // At 1.5 m/s this is at most about 4.5 m, which ends on the step (z = 2 to 5) and not beyond it.
  k.Seconds(3);
  EXPECT_GT(k.Pos().z, 2.5f);
  EXPECT_NEAR(k.Pos().y, 0.2f, 0.08f);
  EXPECT_FALSE(k.tpc->AdjustHeight);
}

TEST(Locomotion, ADeadZoneKillsAndDropsTheRagdoll) {
  KitWorld k;
  // A trigger, so the body walks into it instead of being stopped; its near side is at z = 2.
  k.Box("Pit", {0, 0.5f, 2.5f}, {3, 1, 1}, 0, Quaternion::identity(), "DeadZone", true);
  k.in->HoldAxis("Vertical", 1);
  bool dead = false;
  for (int i = 0; i < 200 && !dead; ++i) {
    k.Frames(1);
    // Stops in the first frame that reports death, so the checks below see the state right after
    // it.
    dead = k.tpc->IsDead;
  }
  ASSERT_TRUE(dead);
  EXPECT_EQ(k.tpc->Health, 0);
  EXPECT_EQ(k.Ragdoll()->State, RagdollState::Ragdolled);
  EXPECT_LT(k.w.time().timeScale, 0.5f);  // slow motion on death
  k.Seconds(0.5f);
  EXPECT_TRUE(k.Ragdoll()->RagdollEnabled);
  EXPECT_FALSE(k.Anim()->enabled());
}

TEST(CameraRig, FollowsBehindAndPullsInFrontOfAWall) {
  KitWorld k;
  k.Seconds(1);
  Transform* cam = k.rig->mCamera->transform();
  Vector3 pivot = k.rig->transform()->position();
  float free = Vector3::Distance(cam->position(), pivot);
  EXPECT_GT(free, 2.5f);
  EXPECT_LT(cam->position().z, k.Pos().z - 2);  // behind the character
  // A wall 1 m behind the character.
  GameObject* wall = k.Box("Wall", {0, 1.5f, -1.2f}, {6, 3, 0.2f}, layers::Walls);
  k.Frames(2);
  // The wall's near face is at -1.2 + 0.1 = -1.1, and the camera stays 0.05 in front of it.
  EXPECT_NEAR(cam->position().z, -1.1f + 0.05f, 0.02f);
  EXPECT_LT(Vector3::Distance(cam->position(), k.rig->transform()->position()), 1.6f);
  k.w.DestroyImmediate(wall);
  k.Frames(2);
  EXPECT_GT(Vector3::Distance(cam->position(), k.rig->transform()->position()), 2.5f);
  // Pitch input stops at the limits.
  k.in->HoldAxis("Mouse Y", -1);
  // Long enough for the pitch to reach its limit and be held there.
  k.Seconds(3);
  EXPECT_NEAR(k.rig->rotxtarget, 80, 1e-3f);
}

TEST(CameraRig, SlowMotionEndsAtFortyPercentOfItsLength) {
  KitWorld k;
  k.rig->DoSlowMotion(0.1f, 4);
  EXPECT_FLOAT_EQ(k.w.time().timeScale, 0.1f);
  // The physics step shrinks with the time scale, 0.02 x 0.1, so a slowed frame still gets its
  // physics step.
  EXPECT_FLOAT_EQ(k.w.time().fixedDeltaTime, 0.002f);
  // 40 % of 4 is 1.6, so the loop below runs to 1.7, just past the end.
  double start = k.w.time().time;
  while (k.w.time().time - start < 1.7) k.Frames(1);
  EXPECT_FLOAT_EQ(k.w.time().timeScale, 1.f);
  EXPECT_FLOAT_EQ(k.w.time().fixedDeltaTime, 0.02f);
  k.rig->DoSlowMotion(0.1f, 0);  // no length: ends at once, no division by zero
  k.Frames(2);
  EXPECT_FLOAT_EQ(k.w.time().timeScale, 1.f);
}

}  // namespace
}  // namespace carcity
