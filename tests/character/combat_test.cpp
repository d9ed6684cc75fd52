// Weapons, bullets, breakables, punches and the kit vehicles, in a headless kit World.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "character/bullet.h"
#include "character/damage_receiver.h"
#include "character/effect_pool.h"
#include "character/vehicle.h"
#include "character/weapon.h"
#include "content/combat_models.h"
#include "kit_world.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/headless_renderer.h"
#include "platform/ui/image.h"

namespace carcity {
namespace {
using testing::KitWorld;

// Stands in for the online city's networked player: records the damage reports it gets.
class DamageLog : public Component, public DamageReceiver {
  CARCITY_COMPONENT_NO_METHODS(DamageLog)
 public:
  std::vector<std::pair<float, std::string>> reports;
  void TakeDamage(float d, const std::string& who) override { reports.emplace_back(d, who); }
};

struct Armed : KitWorld {
  Armed() {
    BuildWeaponRack(w, tpc);
    Frames(2);
  }
  Weapon& Rack(int i) { return *tpc->Weapons[static_cast<size_t>(i)]; }
  void Unlock(std::initializer_list<int> ids) {
    for (int i : ids) Rack(i).Unlocked = true;
  }
  // Another player's character: a networked object with a body, standing `at`.
  GameObject* OtherPlayer(Vector3 at, DamageLog** log) {
    GameObject* g = Box("OtherPlayer", at, {0.6f, 1.8f, 0.6f}, 13);
    g->tag = "PlayerOther";
    g->AddComponent<NetworkView>()->viewID = 2001;
    *log = g->AddComponent<DamageLog>();
    return g;
  }
  void Tap(KeyCode k) {
    src->KeyDown(k);
    Frames(1);
    src->KeyUp(k);
    Frames(1);
  }
};

TEST(Weapons, PickupUnlocksTheRackWeaponAndAddsItsRounds) {
  Armed k;
  // The camera looks at the character from behind; a rifle pick-up on its line of sight.
  Transform* cam = k.tpc->MyCamera->transform();
  Vector3 at = cam->position() + cam->forward() * 2.5f;
  GameObject* pick = BuildWeaponPickup(k.w, kRifleId, at, 30);
  k.Frames(2);
  EXPECT_TRUE(k.tpc->ToPickupWeapon);
  k.Tap(KeyCode::F);
  EXPECT_TRUE(k.Rack(kRifleId).Unlocked);
  EXPECT_EQ(k.Rack(kRifleId).TotalBullets, 30);
  EXPECT_FALSE(k.Rack(kPistolId).Unlocked);
  EXPECT_EQ(k.w.Find("RiflePickup"), nullptr) << "the pick-up is gone";
  (void)pick;
  EXPECT_EQ(k.tpc->WeaponID, -1) << "picking up does not switch";

  // A pick-up for a slot the rack does not have is ignored.
  GameObject* odd = BuildWeaponPickup(k.w, kRifleId, at, 5);
  odd->GetComponent<Weapon>()->WeaponSwitchID = 7;
  k.Frames(2);
  k.Tap(KeyCode::F);
  EXPECT_NE(k.w.Find("RiflePickup"), nullptr);
  EXPECT_EQ(k.Rack(kRifleId).TotalBullets, 30);
  EXPECT_EQ(k.w.log().Count("no rack weapon for switch id 7"), 1);
}

TEST(Weapons, CyclingSkipsLockedSlotsAndEndsUnarmed) {
  struct Case {
    std::vector<int> unlocked;
    int start;
    std::vector<int> steps;  // +1 next, -1 previous
    int end;
  };
  const Case cases[] = {
      {{0, 2}, 0, {+1}, 2},       // over the locked slot 1
      {{0, 2}, 2, {-1}, 0},       // and back
      {{0, 2}, 2, {+1}, -1},      // past the last: unarmed
      {{0, 1, 2}, -1, {-1}, -1},  // previous from unarmed stays unarmed
      {{}, -1, {+1}, -1},         // nothing unlocked: one pass, unarmed
      {{}, -1, {-1, +1, +1}, -1}, {{1}, -1, {+1, +1}, -1}, {{1}, -1, {+1}, 1},
  };
  for (const Case& c : cases) {
    Armed k;
    for (int i : c.unlocked) k.Rack(i).Unlocked = true;
    k.tpc->WeaponID = c.start;
    for (int s : c.steps) s > 0 ? k.tpc->_NextWeapon() : k.tpc->_PreviousWeapon();
    k.Frames(1);
    EXPECT_EQ(k.tpc->WeaponID, c.end) << "from " << c.start;
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(k.Rack(i).gameObject()->activeSelf(), i == c.end) << "slot " << i;
    EXPECT_EQ(static_cast<bool>(k.tpc->WeaponInUse), c.end >= 0);
    EXPECT_EQ(k.tpc->IsArmed, c.end >= 0);
  }
  // While reloading, a switch only clears aiming.
  Armed k;
  k.Unlock({0});
  k.tpc->IsReloading = true;
  k.tpc->IsAiming = true;
  k.tpc->_NextWeapon();
  EXPECT_EQ(k.tpc->WeaponID, -1);
  EXPECT_FALSE(k.tpc->IsAiming);
}

TEST(Weapons, FireRateSemiAutoTapAndShotgunMagazine) {
  Armed k;
  k.Unlock({kPistolId, kRifleId, kShotgunId});
  k.tpc->_NextWeapon();  // pistol, semi-auto, 0.3 s
  k.Frames(30);          // hands up: WeightIK above 0.7
  Weapon& p = k.Rack(kPistolId);
  ASSERT_TRUE(p.CanShoot);
  k.src->KeyDown(KeyCode::LeftControl);
  k.Seconds(1.0f);  // held: 1 s at 0.3 s per shot fires 4 (t = 0, 0.3, 0.6, 0.9)
  k.src->KeyUp(KeyCode::LeftControl);
  k.Frames(1);
  EXPECT_EQ(p.shotsFired, 4);
  EXPECT_EQ(p.BulletsAmounts, 12 - 4);
  // A tap fires again 0.14 s after a shot, before the fire rate has run out.
  k.Frames(20);
  int before = p.shotsFired;
  k.Tap(KeyCode::LeftControl);  // shot
  k.Frames(5);                  // 0.14 s after it
  k.Tap(KeyCode::LeftControl);
  EXPECT_EQ(p.shotsFired, before + 2);

  k.tpc->_NextWeapon();
  k.tpc->_NextWeapon();  // shotgun
  k.Frames(30);
  Weapon& s = k.Rack(kShotgunId);
  auto bullets = [&] { return k.w.FindObjectsOfType<Bullet>().size(); };
  size_t b0 = bullets();
  s.PullTrigger();
  EXPECT_EQ(s.BulletsAmounts, 6 - 1) << "six pellets, one round";
  EXPECT_EQ(bullets(), b0 + 6);
}

TEST(Weapons, TheMuzzleFlashShowsForABlinkWhileItsObjectLivesOn) {
  Armed k;
  k.Unlock({kPistolId});
  k.tpc->_NextWeapon();
  k.Frames(30);
  k.Tap(KeyCode::LeftControl);
  auto flashes = k.w.FindObjectsOfType<BriefFlash>();
  ASSERT_EQ(flashes.size(), 1u);
  MeshRenderer* r = flashes[0]->gameObject()->GetComponent<MeshRenderer>();
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->enabled()) << "seen at the shot";
  k.Frames(5);  // 0.1 s
  EXPECT_FALSE(r->enabled()) << "gone from sight a moment later";
  EXPECT_EQ(EffectPool::Of(k.w).Alive("MuzzleFlash"), 1) << "the object stays its two seconds";
  // Reused for the next shot, it shows again.
  k.Frames(20);
  k.Tap(KeyCode::LeftControl);
  bool seen = false;
  for (BriefFlash* f : k.w.FindObjectsOfType<BriefFlash>())
    seen |= f->gameObject()->GetComponent<MeshRenderer>()->enabled();
  EXPECT_TRUE(seen);
}

TEST(Weapons, SpreadGrowsWithShotsAndRecovers) {
  Armed k;
  k.Unlock({kRifleId});
  k.tpc->_NextWeapon();
  k.Frames(30);
  Weapon& r = k.Rack(kRifleId);
  EXPECT_FLOAT_EQ(r.ShotErrorProbability, 0);
  float size0 = k.hud.game->CurrentSize;
  k.hud.game->ScaleCrosshairWithPrecision = true;
  k.src->KeyDown(KeyCode::LeftControl);
  k.Seconds(0.5f);
  k.src->KeyUp(KeyCode::LeftControl);
  float wide = r.ShotErrorProbability;
  EXPECT_GT(wide, 0.3f);
  k.Frames(1);
  EXPECT_GT(k.hud.game->CurrentSize, size0) << "the crosshair widens";
  k.Seconds(4);
  EXPECT_LT(r.ShotErrorProbability, wide * 0.2f);
}

TEST(Weapons, ReloadMovesRoundsFromTheReserve) {
  struct Case {
    int magazine, reserve, endMag, endReserve;
  };
  for (Case c : {Case{3, 150, 12, 138}, Case{3, 5, 5, 0}, Case{12, 40, 12, 40}}) {
    Armed k;
    k.Unlock({kPistolId});
    k.tpc->_NextWeapon();
    Weapon& p = k.Rack(kPistolId);
    p.BulletsAmounts = c.magazine;
    p.TotalBullets = c.reserve;
    k.Frames(2);
    k.Tap(KeyCode::R);
    EXPECT_EQ(k.tpc->IsReloading, c.magazine < 12);
    k.tpc->reload();  // the clip's event
    EXPECT_EQ(p.BulletsAmounts, c.endMag);
    EXPECT_EQ(p.TotalBullets, c.endReserve);
    EXPECT_FALSE(k.tpc->IsReloading);
  }
  // Holding fire on an empty magazine with a reserve starts exactly one reload.
  Armed k;
  k.Unlock({kPistolId});
  k.tpc->_NextWeapon();
  k.Rack(kPistolId).BulletsAmounts = 0;
  k.Rack(kPistolId).TotalBullets = 20;
  k.Frames(20);
  k.src->KeyDown(KeyCode::LeftControl);
  k.Frames(10);
  EXPECT_TRUE(k.tpc->IsReloading);
  k.tpc->reload();
  k.src->KeyUp(KeyCode::LeftControl);
  EXPECT_EQ(k.Rack(kPistolId).BulletsAmounts, 12);
  EXPECT_EQ(k.Rack(kPistolId).TotalBullets, 8);
}

// What a player hears: each weapon's own shot, the reload, a dry click on an empty weapon with
// nothing to reload, and the thud of a punch that lands (not of one that misses).
TEST(Weapons, ShotReloadEmptyAndPunchSounds) {
  auto heard = [](GameObject* g) {
    std::vector<std::string> names;
    std::vector<AudioSource::Sound> sounds;
    if (auto* a = g->GetComponent<AudioSource>()) a->CollectSounds(sounds);
    for (auto& s : sounds) names.push_back(s.clip ? s.clip->name : "");
    return names;
  };
  using ::testing::Contains;
  using ::testing::Not;
  Armed k;
  k.Unlock({kPistolId, kShotgunId});
  std::set<AudioClip*> shots;
  for (Weapon* w : {&k.Rack(kPistolId), &k.Rack(kRifleId), &k.Rack(kShotgunId)}) {
    ASSERT_TRUE(w->ShootAudio && w->ReloadAudio && w->EmptyAudio) << w->WeaponName;
    shots.insert(w->ShootAudio.get());
    float peak = 0, sum = 0;
    for (float v : w->ShootAudio->data) {
      peak = std::max(peak, std::fabs(v));
      sum += v * v;
    }
    EXPECT_LE(peak, 1.f) << w->WeaponName << " does not clip";
    EXPECT_GT(std::sqrt(sum / w->ShootAudio->data.size()), 0.05f) << w->WeaponName << " is heard";
  }
  EXPECT_EQ(shots.size(), 3u) << "each weapon sounds its own";
  k.tpc->_NextWeapon();  // the pistol
  k.Frames(30);
  Weapon& p = k.Rack(kPistolId);
  k.Tap(KeyCode::LeftControl);
  EXPECT_EQ(p.shotsFired, 1);
  EXPECT_THAT(heard(p.gameObject()), Contains("PistolShot"));
  EXPECT_THAT(heard(p.gameObject()), Not(Contains("EmptyClick")));
  // Empty, nothing in reserve: the trigger clicks, no reload starts.
  p.BulletsAmounts = 0;
  p.TotalBullets = 0;
  k.Frames(20);
  k.Tap(KeyCode::LeftControl);
  EXPECT_THAT(heard(p.gameObject()), Contains("EmptyClick"));
  EXPECT_FALSE(k.tpc->IsReloading);
  p.TotalBullets = 20;
  k.Tap(KeyCode::R);
  k.tpc->reload();
  EXPECT_THAT(heard(p.gameObject()), Contains("Reload"));
  // Unarmed: a blow that meets nobody is silent, one that lands thuds.
  k.tpc->_NextWeapon();  // the shotgun (the rifle is locked)
  k.tpc->_NextWeapon();  // past the last: unarmed
  ASSERT_EQ(k.tpc->WeaponID, -1);
  k.tpc->Rpunch();
  EXPECT_THAT(heard(k.pc.root), Not(Contains("PunchImpact")));
  DamageLog* log = nullptr;
  Transform* body = k.pc.root->transform();
  k.OtherPlayer(body->position() + body->forward() * 0.8f + Vector3{0, 1.2f, 0}, &log);
  k.Frames(1);
  k.tpc->Rpunch();
  EXPECT_EQ(log->reports.size(), 1u);
  EXPECT_THAT(heard(k.pc.root), Contains("PunchImpact"));
}

// Armed and settled, the right hand is on the weapon's grip and, for the two-handed weapons,
// the left on the fore-end; unarmed, the hands let go.
TEST(Weapons, HandsHoldTheGripAndTheForeEnd) {
  Armed k;
  k.Unlock({kPistolId, kRifleId});
  Animator* a = k.tpc->anim.get();
  auto gap = [&](HumanBodyBones bone, Transform* at) {
    return (a->GetBoneTransform(bone)->position() - at->position()).magnitude();
  };
  k.tpc->_NextWeapon();  // the pistol: one hand
  k.Seconds(1.5f);
  Weapon& p = k.Rack(kPistolId);
  EXPECT_LT(gap(HumanBodyBones::RightHand, p.IK_Position_RightHand.get()), 0.04f);
  EXPECT_FALSE(p.IK_Position_LeftHand);
  k.tpc->_NextWeapon();  // the rifle: both hands
  k.Seconds(1.5f);
  Weapon& r = k.Rack(kRifleId);
  EXPECT_LT(gap(HumanBodyBones::RightHand, r.IK_Position_RightHand.get()), 0.04f);
  EXPECT_LT(gap(HumanBodyBones::LeftHand, r.IK_Position_LeftHand.get()), 0.04f);
  // The grip's turn too: the palm's fingers run forward and down along the grip.
  Quaternion hand = a->GetBoneTransform(HumanBodyBones::RightHand)->rotation();
  EXPECT_GT(std::fabs(Quaternion::Dot(hand, r.IK_Position_RightHand->rotation())), 0.98f);
  // A reload lets go of the IK; the clip's own arms keep the right hand at the grip.
  r.BulletsAmounts = 3;
  r.TotalBullets = 30;
  k.Tap(KeyCode::R);
  k.Seconds(0.8f);
  ASSERT_TRUE(k.tpc->IsReloading);
  EXPECT_LT(k.tpc->WeightIK, 0.15f);
  EXPECT_LT(gap(HumanBodyBones::RightHand, r.IK_Position_RightHand.get()), 0.12f);
  k.Seconds(1.5f);
  EXPECT_EQ(r.BulletsAmounts, 30);
  k.tpc->_NextWeapon();  // past the last: unarmed
  k.Frames(2);
  EXPECT_EQ(a->GetIKPositionWeight(AvatarIKGoal::RightHand), 0);
  EXPECT_EQ(a->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0);
}

TEST(Weapons, AimingBringsTheCameraToEachWeaponAndNarrowsTheView) {
  Armed k;
  k.Unlock({kPistolId, kRifleId, kShotgunId});
  Camera* cam = k.rig->mCamera.get();
  for (int id : {kPistolId, kRifleId, kShotgunId}) {
    k.tpc->_NextWeapon();
    k.Seconds(1);
    Weapon& wpn = k.Rack(id);
    ASSERT_EQ(k.tpc->WeaponInUse.get(), &wpn);
    auto gap = [&] {
      return (cam->transform()->position() - wpn.transform()->position()).magnitude();
    };
    const float away = gap();
    k.tpc->IsAiming = true;
    k.Seconds(1);
    EXPECT_GT(away, 1.f) << wpn.WeaponName;
    if (wpn.AimMode == WeaponAimMode::Scope) {
      // Through the scope: just past the muzzle, so nothing of the rifle blocks the view.
      Vector3 fromMuzzle = cam->transform()->position() - wpn.Shoot_Position->position();
      EXPECT_GT(Vector3::Dot(fromMuzzle, wpn.transform()->forward()), 0) << wpn.WeaponName;
      EXPECT_LT(fromMuzzle.magnitude(), 0.3f) << wpn.WeaponName;
    } else {
      EXPECT_LT(gap(), 0.4f) << wpn.WeaponName << " was " << away << " away";
    }
    EXPECT_NEAR(cam->fieldOfView, wpn.CameraFOV, 1) << wpn.WeaponName;
    // The camera looks the way the weapon points.
    EXPECT_GT(Vector3::Dot(cam->transform()->forward(), wpn.transform()->forward()), 0.95f)
        << wpn.WeaponName;
    k.tpc->IsAiming = false;
    k.Seconds(1);
    EXPECT_NEAR(cam->fieldOfView, k.rig->StartCameraFOV, 1) << wpn.WeaponName;
  }
}

TEST(Weapons, TheScopeDarkensTheWholeScreenAroundItsCircle) {
  Armed k;
  Screen* screen = k.w.service<Screen>();
  screen->width = 320;  // the UI lays itself out for the renderer's size
  screen->height = 180;
  Font font(k.w.log());
  auto renderer = std::make_shared<HeadlessRenderer>(k.w.log(), font, 320, 180);
  RenderSystem* rs = InstallRenderer(k.w, renderer);
  InstallUi(k.w);
  k.Unlock({kRifleId});
  k.tpc->_NextWeapon();
  k.Seconds(1);
  k.tpc->IsAiming = true;
  k.Seconds(1);
  ASSERT_TRUE(k.hud.game->Scope->gameObject()->activeInHierarchy());
  auto draw = [&] {
    FrameData frame;
    rs->Collect(k.w, frame);
    renderer->Render(frame);
    return renderer->ReadPixels();
  };
  auto dark = [](Color32 c) { return c.r + c.g + c.b < 10; };
  // The scope image is a square in the middle; its clear circle has a radius of 81 pixels.
  Texture2D img = draw();
  for (Vector2 p : {Vector2{5, 90}, Vector2{40, 10}, Vector2{300, 170}, Vector2{80, 20}})
    EXPECT_TRUE(dark(img.GetPixel(p.x, p.y))) << "around the scope at " << p.x << "," << p.y;
  for (Vector2 p : {Vector2{190, 120}, Vector2{120, 60}})
    EXPECT_FALSE(dark(img.GetPixel(p.x, p.y))) << "through the scope at " << p.x << "," << p.y;
  // Beside the square only the dark surround covers the screen.
  GameObject* surround = k.w.Find("ScopeSurround");
  ASSERT_TRUE(surround);
  surround->SetActive(false);
  EXPECT_FALSE(dark(draw().GetPixel(5, 90)));
}

TEST(Weapons, AmmoBoxesRefill) {
  Armed k;
  k.Unlock({kPistolId});
  k.tpc->_NextWeapon();
  k.Frames(2);
  Weapon& p = k.Rack(kPistolId);
  // A box for every weapon refills on each visit and stays; a box for another weapon does
  // nothing; a box for this one refills and is gone.
  Ref<GameObject> any = BuildAmmoBox(k.w, {0, 0.2f, 2}, -1, 32);
  Ref<GameObject> other = BuildAmmoBox(k.w, {3, 0.2f, 2}, kRifleId, 50);
  Ref<GameObject> mine = BuildAmmoBox(k.w, {6, 0.2f, 2}, kPistolId, 7);
  auto visit = [&](Vector3 at) {
    k.pc.root->transform()->SetPosition(at);
    k.Frames(3);
    k.pc.root->transform()->SetPosition({-10, 0.02f, -10});
    k.Frames(3);
  };
  visit({0, 0.02f, 2});
  visit({0, 0.02f, 2});
  EXPECT_EQ(p.TotalBullets, 64);
  EXPECT_TRUE(any);
  visit({3, 0.02f, 2});
  EXPECT_EQ(p.TotalBullets, 64);
  EXPECT_TRUE(other);
  visit({6, 0.02f, 2});
  EXPECT_EQ(p.TotalBullets, 71);
  EXPECT_FALSE(mine) << "the box for this weapon is used up";
  EXPECT_TRUE(any);
}

TEST(Bullets, DamageOnlyForAnotherPlayersCharacter) {
  Armed k;
  DamageLog* log = nullptr;
  GameObject* other = k.OtherPlayer({0, 0.9f, 8}, &log);
  // A networked object that is not a character, and scenery: effects, no report.
  GameObject* wall = k.Box("Wall", {4, 1, 8}, {1, 2, 0.3f}, layers::Walls);
  auto fire = [&](Vector3 at) {
    auto p = k.w.resources().LoadPrefab("Bullet");
    GameObject* b = k.w.Instantiate(*p, {at.x, at.y, 1}, Quaternion::identity());
    b->GetComponent<Bullet>()->FinalPoint = at;
    k.Frames(3);
    return b;
  };
  fire({0, 1, 7.7f});
  ASSERT_EQ(log->reports.size(), 1u);
  EXPECT_EQ(log->reports[0].first, 15);
  EXPECT_EQ(log->reports[0].second, "Player");
  fire({4, 1, 7.85f});
  EXPECT_EQ(log->reports.size(), 1u);
  EXPECT_GE(wall->transform()->childCount(), 1) << "a hole sticks to the wall";
  // A miss flies straight along its forward until it touches something.
  auto p = k.w.resources().LoadPrefab("Bullet");
  Ref<GameObject> miss = k.w.Instantiate(*p, {0, 1, 1}, Quaternion::identity());
  k.Frames(5);
  EXPECT_FALSE(miss) << "it met the other player and is gone";
  EXPECT_EQ(log->reports.size(), 2u);
  // The report itself: another player's character takes it, the local player's own never.
  ReportDamage(k.w, other, nullptr, 1);
  EXPECT_EQ(log->reports.size(), 3u);
  EXPECT_FALSE(ReportDamage(k.w, k.pc.root, nullptr, 15)) << "never the local player's own";
}

// Holes, impacts, flashes and casings come from a pool: they go back when their time is up, the
// next shots reuse them, and past a template's cap the oldest moves to the new place.
TEST(Bullets, EffectsAreRecycledAndBounded) {
  Armed k;
  GameObject* wall = k.Box("Wall", {0, 1, 8}, {6, 3, 0.3f}, layers::Walls);
  EffectPool& pool = EffectPool::Of(k.w);
  pool.SetCap("BulletHole", 5);
  auto p = k.w.resources().LoadPrefab("Bullet");
  auto volley = [&](int n) {
    for (int i = 0; i < n; ++i) {
      GameObject* b = k.w.Instantiate(*p, {0.3f * i - 1, 1, 1}, Quaternion::identity());
      b->GetComponent<Bullet>()->FinalPoint = {0.3f * i - 1, 1, 7.85f};
      b->GetComponent<Bullet>()->DestroyBulletRotation = {0, 0, -1};
    }
    k.Frames(3);
  };
  auto holesOnWall = [&] {
    int n = 0;
    for (int i = 0; i < wall->transform()->childCount(); ++i)
      if (wall->transform()->GetChild(i)->gameObject()->activeSelf()) ++n;
    return n;
  };
  volley(3);
  EXPECT_EQ(holesOnWall(), 3);
  EXPECT_EQ(pool.Alive("BulletImpact"), 3);
  volley(4);
  EXPECT_EQ(holesOnWall(), 5) << "the cap: the oldest holes moved to the newest hits";
  EXPECT_EQ(pool.Made("BulletHole"), 5);
  // Past their 10 s the holes go back to the pool, and the next hits reuse them.
  k.Seconds(10.5f);
  EXPECT_EQ(holesOnWall(), 0);
  EXPECT_EQ(pool.Alive("BulletHole"), 0);
  volley(2);
  EXPECT_EQ(holesOnWall(), 2);
  EXPECT_EQ(pool.Made("BulletHole"), 5) << "no new objects for reused holes";
  // A hole goes with what it is in; the pool forgets it and makes a new one when needed.
  k.w.Destroy(wall);
  k.Frames(1);
  EXPECT_EQ(pool.Alive("BulletHole"), 0);
  EXPECT_TRUE(EffectPool::Of(k.w).Spawn("BulletHole", {}, Quaternion::identity(), 1));
  EXPECT_EQ(EffectPool::Of(k.w).Spawn("NoSuchEffect", {}, Quaternion::identity(), 1), nullptr);
}

// A bullet or a blow that has lost its shooter or its target does nothing (no damage, no
// effects) and writes one line, however many contacts it makes.
TEST(Bullets, HitsWithoutShooterOrTargetDoNothingWithOneLine) {
  Armed k;
  DamageLog* log = nullptr;
  GameObject* other = k.OtherPlayer({0, 0.9f, 8}, &log);
  Collider* body = other->GetComponent<Collider>();
  auto* mine = k.pc.root->AddComponent<NetworkView>();
  mine->viewID = 1001;
  k.tpc->tarnView = mine;
  auto p = k.w.resources().LoadPrefab("Bullet");
  EffectPool& pool = EffectPool::Of(k.w);
  auto effects = [&] { return pool.Alive("BulletImpact") + pool.Alive("BulletHole"); };
  auto bulletAt = [&](Vector3 at) {
    GameObject* g = k.w.Instantiate(*p, {at.x, at.y, 1}, Quaternion::identity());
    g->GetComponent<Bullet>()->FinalPoint = at;
    return g->GetComponent<Bullet>();
  };
  // The shooter's view went away after the shot (its player left): nothing.
  Bullet* orphan = bulletAt({0, 1, 7.7f});
  k.w.Destroy(mine);
  orphan->OnTriggerEnter(body);
  orphan->OnTriggerEnter(body);
  k.Frames(3);
  EXPECT_TRUE(log->reports.empty());
  EXPECT_EQ(effects(), 0);
  EXPECT_EQ(k.w.log().Count("Bullet hit nothing: the attacker has left the room"), 1);
  // The target is destroyed in the same frame as the hit: nothing, one line.
  Ref<Bullet> late = bulletAt({0, 1, 7.7f});
  k.w.Destroy(other);
  late->OnTriggerEnter(body);
  late->OnTriggerEnter(body);
  EXPECT_EQ(k.w.log().Count("Bullet hit nothing: its target is being destroyed"), 1);
  k.Frames(2);
  EXPECT_FALSE(late) << "the bullet is gone too";
  EXPECT_EQ(effects(), 0);
  EXPECT_EQ(VoidHitReason(nullptr, nullptr, false), std::string("its target is being destroyed"));

  // Blows: one that lands, one whose attacker's view goes away this frame (its player left),
  // one at a character that is going away this frame.
  k.tpc->PunchCollisionParticle = "PunchHit";
  Transform* me = k.pc.root->transform();
  GameObject* near =
      k.OtherPlayer(me->position() + me->forward() * 0.8f + Vector3{0, 1.2f, 0}, &log);
  k.Frames(1);
  k.tpc->Rpunch();
  ASSERT_EQ(log->reports.size(), 1u) << "within reach";
  auto* again = k.pc.root->AddComponent<NetworkView>();
  k.tpc->tarnView = again;
  k.w.Destroy(again);
  k.tpc->Rpunch();
  EXPECT_EQ(log->reports.size(), 1u);
  EXPECT_EQ(k.w.log().Count("Punch hit nothing: the attacker has left the room"), 1);
  k.Frames(1);
  k.w.Destroy(near);
  k.tpc->Rpunch();
  EXPECT_EQ(log->reports.size(), 1u);
  EXPECT_EQ(pool.Alive("PunchHit"), 1) << "only the blow that landed showed its hit";
  EXPECT_LE(k.w.log().Count("Punch hit nothing"), 2);
}

TEST(Destructibles, BreakOnceByBulletAndByAFastBody) {
  Armed k;
  Ref<GameObject> crate = BuildCrate(k.w, {0, 0, 6});
  auto p = k.w.resources().LoadPrefab("Bullet");
  for (int i = 0; i < 3; ++i) {
    GameObject* b = k.w.Instantiate(*p, {0, 0.5f, 1}, Quaternion::identity());
    b->GetComponent<Bullet>()->FinalPoint = {0, 0.5f, 5.5f};
  }
  k.Frames(3);
  EXPECT_FALSE(crate);
  int broken = 0;
  for (auto& o : k.w.objects())
    if (o && !o->destroyed() && o->name == "CrateBroken") ++broken;
  EXPECT_EQ(broken, 1) << "several bullets in one frame break it once";

  for (float speed : {6.f, 4.f}) {
    Ref<GameObject> c = BuildCrate(k.w, {20, 0, 0});
    GameObject* ball = k.Box("Ball", {20, 0.5f, -3}, {0.5f, 0.5f, 0.5f});
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->mass = 50;
    k.Frames(1);
    rb->SetVelocity({0, 0, speed});
    k.Seconds(1.2f);
    EXPECT_EQ(!c, speed > 5) << speed;
    k.w.Destroy(ball);
    if (c) k.w.Destroy(c.get());
    k.Frames(2);
  }
}

TEST(Punches, ForearmProbeHitsAnotherPlayerAndMissesScenery) {
  Armed k;
  DamageLog* log = nullptr;
  Transform* body = k.pc.root->transform();
  GameObject* other =
      k.OtherPlayer(body->position() + body->forward() * 0.8f + Vector3{0, 1.2f, 0}, &log);
  k.tpc->Rpunch();
  k.tpc->uppunch();
  ASSERT_EQ(log->reports.size(), 2u);
  EXPECT_EQ(log->reports[0].first, 10);
  EXPECT_TRUE(k.tpc->IsAttacking);
  EXPECT_EQ(k.w.log().Count("Attacked with a right punch"), 1);
  // Moved out of reach: a blow does nothing but lunge.
  other->transform()->SetPosition(body->position() + body->forward() * 3 + Vector3{0, 1.2f, 0});
  k.Frames(1);
  k.tpc->Lpunch();
  EXPECT_EQ(log->reports.size(), 2u);
  // Scenery without a network view: nothing.
  k.Box("Post", body->position() + body->forward() * 0.7f + Vector3{0, 1.2f, 0}, {0.3f, 2, 0.3f});
  k.Frames(1);
  k.tpc->Rpunch();
  EXPECT_EQ(log->reports.size(), 2u);
  // The attack ends 0.7 s after the last blow.
  k.Seconds(0.6f);
  EXPECT_TRUE(k.tpc->IsAttacking);
  k.Seconds(0.2f);
  EXPECT_FALSE(k.tpc->IsAttacking);
}

TEST(Toggles, BlockAndReleaseMovement) {
  KitWorld k;
  k.tpc->DisableLocomotionForTime(0.5f);
  k.src->KeyDown(KeyCode::W);
  k.Seconds(0.3f);
  EXPECT_TRUE(k.tpc->DisableAllMove);
  EXPECT_LT(k.FlatSpeed(), 0.05f);
  k.Seconds(0.6f);
  EXPECT_FALSE(k.tpc->DisableAllMove);
  k.Seconds(0.5f);
  EXPECT_GT(k.FlatSpeed(), 0.5f);
  k.src->KeyUp(KeyCode::W);
  k.tpc->noik();
  EXPECT_FALSE(k.tpc->InverseKinematics);
  k.tpc->roll();
  EXPECT_TRUE(k.tpc->IsRolling);
  k.tpc->rollout();
  EXPECT_TRUE(k.tpc->InverseKinematics && k.tpc->CanMove && !k.tpc->IsRolling);
}

TEST(KitVehicles, EnterDriveCapAndLeave) {
  for (bool bike : {false, true}) {
    Armed k;
    Vehicle* v =
        bike ? BuildKitMotorcycle(k.w, {0, 0.05f, 1.8f}) : BuildKitCar(k.w, {0, 0.05f, 2.5f});
    k.Seconds(1);
    EXPECT_TRUE(k.tpc->ToEnterVehicle);
    k.Tap(KeyCode::F);
    k.Frames(2);
    ASSERT_TRUE(k.tpc->IsDriving);
    EXPECT_TRUE(v->IsOn);
    EXPECT_LT((k.Pos() - v->PlayerLocation->position()).magnitude(), 0.2f) << "on the seat";
    EXPECT_NE(k.w.Find("[Mesh Collider Correct]"), nullptr);
    v->MaxVelocity = 8;
    k.src->KeyDown(KeyCode::W);
    k.Seconds(4);
    k.src->KeyUp(KeyCode::W);
    float speed = v->rb->velocity().magnitude();
    EXPECT_GT(speed, 3) << (bike ? "bike" : "car");
    EXPECT_LE(speed, 8.5f);
    k.Seconds(1);
    k.Tap(KeyCode::F);
    EXPECT_FALSE(k.tpc->IsDriving);
    Vector3 off = k.Pos() - v->transform()->position();
    EXPECT_NEAR(off.magnitude(), bike ? 0.5f : 1.2f, 0.15f);
    k.Frames(2);
    EXPECT_FALSE(v->IsOn);
    // The hands let go of the vehicle's targets.
    EXPECT_EQ(k.tpc->anim->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0);
    EXPECT_EQ(k.tpc->anim->GetIKPositionWeight(AvatarIKGoal::RightHand), 0);
  }
}

// Ridden, the kit motorcycle leans into a turn within its lean limit and stands up again when
// the steering is let go; it never rolls over on its own.
TEST(KitVehicles, MotorcycleLeansIntoTurnsAndRightsItself) {
  Armed k;
  Vehicle* v = BuildKitMotorcycle(k.w, {0, 0.05f, 1.8f});
  k.Seconds(1);
  k.Tap(KeyCode::F);
  ASSERT_TRUE(k.tpc->IsDriving);
  v->MaxVelocity = 10;
  k.src->KeyDown(KeyCode::W);
  k.Seconds(2);
  k.src->KeyDown(KeyCode::D);
  float worst = 0;
  for (int i = 0; i < 40; ++i) {
    k.Frames(1);
    worst = std::max(worst, std::fabs(v->Roll()));
  }
  EXPECT_GT(std::fabs(v->RotZ), 5) << "leaning into the turn";
  EXPECT_LT(worst, v->MotocycleAngleMax + 10) << "and no further";
  k.src->KeyUp(KeyCode::D);
  k.Seconds(2);
  k.src->KeyUp(KeyCode::W);
  for (int i = 0; i < 100; ++i) {
    k.Frames(1);
    worst = std::max(worst, std::fabs(v->Roll()));
  }
  EXPECT_LT(worst, v->MotocycleAngleMax + 10);
  EXPECT_LT(std::fabs(v->Roll()), 5) << "upright again";
  EXPECT_GT(v->transform()->up().y, 0.95f);
}

TEST(KitVehicles, OverturnedCarRightsItselfOnlyPast45Degrees) {
  for (float roll : {50.f, 40.f}) {
    Armed k;
    Vehicle* v = BuildKitCar(k.w, {10, 0.05f, 10});
    k.Frames(1);
    v->rb->isKinematic = true;  // held at the roll, so only the recovery turns it
    v->transform()->SetRotation(Quaternion::Euler(0, 0, roll));
    v->OverturnedCheckScale = {2, 2, 2};
    k.Frames(3);
    EXPECT_EQ(v->IsOverturned, roll > 45) << roll;
    k.Seconds(1);
    if (roll > 45)
      EXPECT_LT(std::fabs(v->Roll()), roll - 3) << "slowly upright again";
    else
      EXPECT_NEAR(std::fabs(v->Roll()), roll, 0.5f);
  }
}

}  // namespace
}  // namespace carcity

namespace carcity {
namespace {

TEST(KitVehicles, HittingAWallTooFastKillsTheDriver) {
  for (float speed : {35.f, 20.f}) {
    testing::KitWorld k;
    Vehicle* v = BuildKitCar(k.w, {30, 0.05f, 0});
    k.Box("Wall", {30, 1, 12}, {8, 2, 1}, layers::Walls);
    k.Frames(10);
    v->KillPlayerWhenHitsTooHard = true;
    v->IsOn = true;  // a driver at the wheel
    v->pl = k.tpc;
    v->rb->SetVelocity({0, 0, speed});
    k.Seconds(0.8f);
    EXPECT_EQ(k.tpc->Health <= 0, speed > 30) << speed;
  }
}

}  // namespace
}  // namespace carcity
