#include <gtest/gtest.h>

#include "character/humanoid_clips.h"
#include "character/vehicle.h"
#include "content/combat_models.h"
#include "kit_world.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace carcity {
namespace {

using testing::KitWorld;

TEST(Ragdoll, ZoneDropsTheBodyTheRootFollowsAndItGetsUpFromItsBack) {
  KitWorld k;
  k.Box("Zone", {0, 0.5f, 2.5f}, {3, 1, 1}, 0, Quaternion::identity(), "RagdollZone", true);
  k.in->HoldAxis("Vertical", 1);
  auto* r = k.Ragdoll();
  for (int i = 0; i < 200 && r->State != RagdollState::Ragdolled; ++i) k.Frames(1);
  ASSERT_EQ(r->State, RagdollState::Ragdolled);
  k.in->HoldAxis("Vertical", 0);
  // A hit from the front topples it backwards, whatever its own tip.
  k.Frames(1);
  r->HipsRigidbody->AddForceAtPosition(Vector3{0, 0, -150}, r->Head->position(),
                                       ForceMode::Impulse);
  k.Seconds(3);
  EXPECT_TRUE(r->RagdollEnabled);
  EXPECT_TRUE(k.tpc->DisableAllMove);
  EXPECT_EQ(r->Hips->parent(), nullptr);
  EXPECT_LT(Vector3::Distance(k.Pos(), r->Hips->position()), 1e-3f);  // the root follows
  EXPECT_LT(r->Head->position().y, 0.6f);                             // lying down
  EXPECT_FALSE(r->GetUpFromBelly);

  r->State = RagdollState::WaitStablePosition;
  k.Frames(1);
  EXPECT_EQ(r->State, RagdollState::BlendToAnim);
  EXPECT_EQ(k.Anim()->GetCurrentAnimatorStateInfo(0).name, kGetUpFromBackState);
  EXPECT_EQ(r->Hips->parent(), r->HipsParent.get());
  // Knocked backwards (head towards -z), it faces along the line from its head to its hips.
  Vector3 f = k.pc.root->transform()->forward();
  EXPECT_GT(f.z, 0.8f);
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
  r->HipsRigidbody->AddForceAtPosition(Vector3{0, 0, 150}, r->Head->position(),
                                       ForceMode::Impulse);  // from behind
  k.Seconds(3);
  EXPECT_TRUE(r->GetUpFromBelly);
  r->SetWaitStablePositionInvoked();
  k.Frames(1);
  EXPECT_EQ(k.Anim()->GetCurrentAnimatorStateInfo(0).name, kGetUpFromBellyState);
  Vector3 f = k.pc.root->transform()->forward();
  EXPECT_GT(f.z, 0.8f);  // facing along the line from its hips to its head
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

}  // namespace
}  // namespace carcity
