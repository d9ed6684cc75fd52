#include <gtest/gtest.h>

#include "character/humanoid_clips.h"
#include "character/vehicle.h"
#include "character/virtual_controls.h"
#include "content/combat_models.h"
#include "kit_world.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/physics.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace carcity {
namespace {

using testing::KitWorld;

Rigidbody* ChestBody(KitWorld& k) {
  return k.Anim()->GetBoneTransform(HumanBodyBones::Chest)->gameObject()->GetComponent<Rigidbody>();
}

// The line from `from` to `to` along the ground.
Vector3 Flat(Vector3 from, Vector3 to) {
  Vector3 d = to - from;
  d.y = 0;
  return d.normalized();
}

TEST(Ragdoll, ZoneDropsTheBodyTheRootFollowsAndItGetsUpFromItsBack) {
  KitWorld k;
  GameObject* zone =
      k.Box("Zone", {0, 0.5f, 2.5f}, {3, 1, 1}, 0, Quaternion::identity(), "RagdollZone", true);
  k.in->HoldAxis("Vertical", 1);
  auto* r = k.Ragdoll();
  for (int i = 0; i < 200 && r->State != RagdollState::Ragdolled; ++i) k.Frames(1);
  ASSERT_EQ(r->State, RagdollState::Ragdolled);
  k.in->HoldAxis("Vertical", 0);
  // A hit from the front topples it backwards, whatever its own tip.
  k.Frames(1);
  ChestBody(k)->AddForce(Vector3{0, 0, -80}, ForceMode::Impulse);
  k.Seconds(3);
  EXPECT_TRUE(r->RagdollEnabled);
  EXPECT_TRUE(k.tpc->DisableAllMove);
  EXPECT_EQ(r->Hips->parent(), nullptr);
  EXPECT_LT(Vector3::Distance(k.Pos(), r->Hips->position()), 1e-3f);  // the root follows
  EXPECT_LT(r->Head->position().y, 0.6f);                             // lying down
  EXPECT_FALSE(r->GetUpFromBelly);
  Vector3 headToHips = Flat(r->Head->position(), r->Hips->position());
  EXPECT_GT(headToHips.z, 0.7f);  // lying with its head towards -z
  // It lies at the zone's edge: standing up there would drop it again.
  k.w.Destroy(zone);

  r->State = RagdollState::WaitStablePosition;
  k.Frames(1);
  EXPECT_EQ(r->State, RagdollState::BlendToAnim);
  EXPECT_EQ(k.Anim()->GetCurrentAnimatorStateInfo(0).name, kGetUpFromBackState);
  EXPECT_EQ(r->Hips->parent(), r->HipsParent.get());
  // It faces along the line from its head to its hips.
  EXPECT_GT(Vector3::Dot(k.pc.root->transform()->forward(), headToHips), 0.99f);
  k.Seconds(0.6f);
  EXPECT_EQ(r->State, RagdollState::Animated);
  k.Seconds(3);
  EXPECT_EQ(k.Anim()->GetCurrentAnimatorStateInfo(0).name, "Grounded");
  EXPECT_FALSE(k.tpc->DisableAllMove);
  EXPECT_GT(r->Head->position().y, k.Pos().y + 1.4f);  // standing again
}

TEST(Ragdoll, FaceDownGetsUpFromTheBelly) {
  KitWorld k;
  auto* r = k.Ragdoll();
  r->State = RagdollState::Ragdolled;
  k.Frames(1);
  ChestBody(k)->AddForce(Vector3{0, 0, 80}, ForceMode::Impulse);  // from behind
  k.Seconds(3);
  EXPECT_TRUE(r->GetUpFromBelly);
  Vector3 hipsToHead = Flat(r->Hips->position(), r->Head->position());
  EXPECT_GT(hipsToHead.z, 0.7f);  // lying with its head towards +z
  r->SetWaitStablePositionInvoked();
  k.Frames(1);
  EXPECT_EQ(k.Anim()->GetCurrentAnimatorStateInfo(0).name, kGetUpFromBellyState);
  // Facing along the line from its hips to its head.
  EXPECT_GT(Vector3::Dot(k.pc.root->transform()->forward(), hipsToHead), 0.99f);
  // Dead stays down.
  r->State = RagdollState::Animated;
  k.Seconds(3);
  r->State = RagdollState::Dead;
  k.Seconds(1);
  EXPECT_TRUE(r->RagdollEnabled);
  EXPECT_EQ(r->State, RagdollState::Dead);
}

TEST(Ragdoll, AwayFromARoomALivingBodyGetsUpOnceItLiesStill) {
  KitWorld k;
  auto* r = k.Ragdoll();
  r->State = RagdollState::Ragdolled;
  k.Seconds(2);  // falling and settling
  EXPECT_EQ(r->State, RagdollState::Ragdolled);
  k.Seconds(3.5f);  // TimeToGetUp (3 s) of lying still
  EXPECT_NE(r->State, RagdollState::Ragdolled);
  k.Seconds(3);
  EXPECT_EQ(r->State, RagdollState::Animated);
  EXPECT_FALSE(k.tpc->DisableAllMove);
  // A dead body does not get up by itself.
  k.tpc->Health = 0;
  k.Seconds(8);
  EXPECT_EQ(r->State, RagdollState::Ragdolled);
}

// Ragdolled, every limb is a free body held to its parent by its joint: the figure folds onto
// the floor without coming apart, and back in the animation every limb follows its bone again.
TEST(Ragdoll, LimbsFoldOntoTheFloorOnTheirJointsAndGoBackToTheAnimation) {
  KitWorld k;
  auto* r = k.Ragdoll();
  ASSERT_GE(r->RagdollBones.size(), 11u);  // hips, chest, head, two arms and two legs of two
  for (auto& b : r->RagdollBones) EXPECT_TRUE(b->isKinematic);
  r->State = RagdollState::Ragdolled;
  k.Seconds(3);
  for (auto& b : r->RagdollBones) {
    SCOPED_TRACE(b->gameObject()->name);
    EXPECT_FALSE(b->isKinematic);
    EXPECT_LT(b->transform()->position().y, 0.45f);   // down on the floor
    EXPECT_GT(b->transform()->position().y, -0.05f);  // and not through it
    if (auto* j = b->gameObject()->GetComponent<CharacterJoint>()) {
      EXPECT_TRUE(j->active());
      EXPECT_LT(
          Vector3::Distance(j->transform()->TransformPoint(j->anchorPoint),
                            j->connectedBody->transform()->TransformPoint(j->connectedAnchor())),
          0.03f);
    }
  }
  r->State = RagdollState::WaitStablePosition;
  k.Seconds(4);
  ASSERT_EQ(r->State, RagdollState::Animated);
  for (auto& b : r->RagdollBones) EXPECT_TRUE(b->isKinematic);
  // Walking on, the limbs' colliders are where the animated bones are.
  k.in->HoldAxis("Vertical", 1);
  k.Seconds(1);
  Transform* chest = k.Anim()->GetBoneTransform(HumanBodyBones::Chest);
  Vector3 front = chest->position() + chest->up() * 0.19f + k.pc.root->transform()->forward();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(k.w, front, -k.pc.root->transform()->forward(), hit, 2,
                               1 << chest->gameObject()->layer));
  EXPECT_EQ(hit.transform, chest);
  EXPECT_NEAR(hit.distance, 1 - 0.11f, 0.03f);
}

TEST(Ragdoll, WaitStableWhileAnimatedReplaysTheGetUp) {
  KitWorld k;
  auto* r = k.Ragdoll();
  r->State = RagdollState::WaitStablePosition;
  k.Frames(1);
  EXPECT_EQ(r->State, RagdollState::BlendToAnim);
  EXPECT_NEAR(r->BlendAmount, 1 - 2 * 0.02f, 1e-4f);
  k.Seconds(0.5f);
  EXPECT_EQ(r->State, RagdollState::Animated);
}

TEST(Hud, PromptsHealthAndTheDeathPanelWithRespawn) {
  KitWorld k;
  GameManagerAndUI* g = k.hud.game;
  k.Frames(1);
  EXPECT_EQ(g->InteractText->text(), "");
  // A weapon pick-up where the camera looks.
  Transform* cam = k.tpc->MyCamera->transform();
  GameObject* pick = BuildWeaponPickup(k.w, kRifleId, cam->position() + cam->forward() * 2.5f);
  k.Frames(1);
  EXPECT_EQ(g->InteractText->text(), "Press [F] to pick up weapon");
  k.tpc->ToEnterVehicle = true;  // both: the vehicle wins
  k.Frames(1);
  EXPECT_EQ(g->InteractText->text(), "Press [F] to drive the vehicle");
  k.w.Destroy(pick);
  k.tpc->ToEnterVehicle = false;

  k.tpc->Health = 40;
  k.Seconds(1);
  EXPECT_NEAR(g->HealthBar->fillAmount, 0.4f, 0.01f);
  EXPECT_EQ(g->deathPanel->tag, "deathPanelLocal");
  k.tpc->Health = 0;
  k.Seconds(1);
  EXPECT_TRUE(k.tpc->IsDead);
  EXPECT_FALSE(g->deathPanel->activeSelf());
  k.Seconds(3);  // slow motion stretches the panel's delay
  EXPECT_TRUE(g->deathPanel->activeSelf());
  g->Respawn();
  EXPECT_FALSE(g->deathPanel->activeSelf());
  EXPECT_EQ(k.tpc->Health, 100);
  EXPECT_FALSE(k.tpc->IsDead);
  k.Seconds(3.5f);
  EXPECT_EQ(k.Ragdoll()->State, RagdollState::Animated);
  k.in->HoldAxis("Vertical", 1);
  Vector3 before = k.Pos();
  k.Seconds(1);
  EXPECT_EQ(k.Anim()->GetCurrentAnimatorStateInfo(0).name, "Grounded");
  EXPECT_GT(Vector3::Distance(k.Pos(), before), 0.5f);  // walks again
}

TEST(Hud, PhonePanelsFollowTheLayoutAndDriving) {
  {
    KitWorld k;  // desktop: the phone controls stay hidden
    k.Seconds(0.2f);
    EXPECT_FALSE(k.hud.game->MobileUIPanel->activeInHierarchy());
  }
  KitWorld k(true, {0, 0.02f, 0}, true);
  k.Seconds(0.2f);
  GameManagerAndUI* g = k.hud.game;
  EXPECT_TRUE(g->MobileUIPanel->activeInHierarchy());
  EXPECT_TRUE(g->MobileButtonsPanel->activeInHierarchy());
  EXPECT_FALSE(g->MobileButtonsDrivingPanel->activeInHierarchy());
  k.tpc->VehicleInArea = BuildKitCar(k.w, {20, 0.05f, 20});
  k.tpc->IsDriving = true;
  k.Frames(1);
  EXPECT_FALSE(g->MobileButtonsPanel->activeInHierarchy());
  EXPECT_TRUE(g->MobileButtonsDrivingPanel->activeInHierarchy());
}

TEST(Hud, PixelQualityDividesTheScreen) {
  KitWorld k;
  auto* pq = k.w.CreateGameObject("Quality")->AddComponent<PixelQualityScale>();
  pq->ResolutionQuality = 2;
  pq->SetRenderResolutionQuality(2400, 1080);
  Screen* s = k.w.service<Screen>();
  EXPECT_EQ(s->width, 1200);
  EXPECT_EQ(s->height, 540);
  EXPECT_EQ(k.w.log().Count("Resolution: Width: 1200Height: 540"), 1u);
}

// Desktop: the rig locks and hides the cursor at start and sets the frame rate; the death panel
// frees the cursor (its button must be clickable) and locks it again once gone. The phone layout
// never locks it.
TEST(Hud, CursorLockedOnDesktopFreedForTheDeathPanel) {
  {
    KitWorld k;
    Screen* s = k.w.service<Screen>();
    std::vector<std::pair<bool, bool>> applied;
    s->applyCursor = [&](bool locked, bool visible) { applied.emplace_back(locked, visible); };
    EXPECT_TRUE(s->cursorLocked);
    EXPECT_FALSE(s->cursorVisible);
    EXPECT_EQ(s->targetFrameRate, 60);
    k.tpc->Health = 0;
    k.Seconds(4);
    ASSERT_TRUE(k.hud.game->deathPanel->activeSelf());
    EXPECT_FALSE(s->cursorLocked);
    EXPECT_TRUE(s->cursorVisible);
    k.hud.game->Respawn();
    k.Frames(1);
    EXPECT_TRUE(s->cursorLocked);
    EXPECT_EQ(applied, (std::vector<std::pair<bool, bool>>{{false, true}, {true, false}}));
    k.w.Destroy(k.rig->gameObject());  // leaving the level gives the pointer back
    k.Frames(1);
    EXPECT_FALSE(s->cursorLocked);
  }
  KitWorld phone(true, {0, 0.02f, 0}, true);
  EXPECT_FALSE(phone.w.service<Screen>()->cursorLocked);
}

// While a panel has freed the cursor the rig locked (a shop's buttons), moving the mouse to the
// panel leaves the camera where it looks; locked again, the mouse turns it as before.
TEST(Hud, TheMouseTurnsTheCameraOnlyWhileTheCursorIsLocked) {
  KitWorld k;
  Screen* s = k.w.service<Screen>();
  ASSERT_TRUE(s->cursorLocked);
  float x = 640;
  auto sweep = [&] {
    float before = k.rig->rotY;
    for (int i = 0; i < 10; ++i) {
      x += 20;
      k.src->MouseMove({x, 360});
      k.Frames(1);
    }
    return k.rig->rotY - before;
  };
  k.src->MouseMove({x, 360});
  k.Frames(1);
  EXPECT_GT(sweep(), 30.f);
  s->SetCursor(false, true);
  EXPECT_EQ(sweep(), 0.f);
  s->SetCursor(true, false);
  EXPECT_GT(sweep(), 30.f);
}

// A held phone button brightens and grows in real time; let go, it fades and shrinks back. The
// stick does the same while a finger is on it.
TEST(Hud, PhoneButtonsAnimateTheirPress) {
  KitWorld k(true, {0, 0.02f, 0}, true);
  auto* anim = k.hud.game->MobileUIPanel->GetComponent<MobileHUDAnimation>();
  ASSERT_NE(anim, nullptr);
  ASSERT_FALSE(anim->MobileButtons.empty());
  ButtonVirtual* jump = nullptr;
  for (auto& b : anim->MobileButtons)
    if (b->gameObject()->name == "JumpButton") jump = b.get();
  ASSERT_NE(jump, nullptr);
  Image* img = jump->gameObject()->GetComponent<Image>();
  k.Seconds(2);
  EXPECT_NEAR(img->color.a, 0.5f, 0.01f);
  jump->IsPressedVisual = true;
  k.Seconds(2);
  EXPECT_NEAR(img->color.a, 1.f, 0.01f);
  EXPECT_NEAR(img->transform()->localScale().x, 1.15f, 0.01f);
  jump->IsPressedVisual = false;
  k.Seconds(2);
  EXPECT_NEAR(img->color.a, 0.5f, 0.01f);
  EXPECT_NEAR(img->transform()->localScale().x, 1.f, 0.01f);
  // Slow motion does not slow the feedback: it runs on real time.
  k.w.time().timeScale = 0.1f;
  jump->IsPressedVisual = true;
  k.Seconds(2);
  EXPECT_NEAR(img->color.a, 1.f, 0.01f);
  k.w.time().timeScale = 1;

  Image* stick = anim->Joystick->JoystickImage.get();  // the knob
  anim->Joystick->IsPressed = true;
  k.Seconds(2);
  EXPECT_NEAR(stick->color.a, 1.f, 0.01f);
  EXPECT_NEAR(stick->transform()->localScale().y, 1.15f, 0.01f);
}

}  // namespace
}  // namespace carcity
