/*
 * Checks the scene props: a sliding door, a moving target, timed spawning and removal, a message
 * zone, a level gate and a frame-rate display. The props are set up by hand in a KitWorld, and the
 * character either stands as the reference point or walks into a trigger. Timed checks fall
 * between the expected events, so a frame of drift does not change the result. The frame-rate part
 * uses a bare World, since it has to choose its own frame lengths.
 */
#include <gtest/gtest.h>

#include "character/world_props.h"
#include "kit_world.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builders.h"

namespace carcity {
namespace {

using testing::KitWorld;

TEST(Props, DoorOpensOnlyWhenTheCharacterIsStrictlyCloser) {
  KitWorld k;
  GameObject* door = k.w.CreateGameObject("Door");
  GameObject* left = k.w.CreateGameObject("Left", door->transform());
  GameObject* right = k.w.CreateGameObject("Right", door->transform());
  left->transform()->SetLocalPosition({-0.5f, 1, 0});
  right->transform()->SetLocalPosition({0.5f, 1, 0});
  // Moving the parent takes both door halves along, so they keep x = -0.5 and 0.5.
  door->transform()->SetPosition(k.Pos() + Vector3{0, 0, 5});  // exactly 5 away
  auto* d = door->AddComponent<SciFiDoor>();
  d->LeftDoor = left->transform();
  d->RightDoor = right->transform();
  k.Seconds(1);
  EXPECT_NEAR(right->transform()->position().x, 0.5f, 1e-4f);  // stays closed
  door->transform()->SetPosition(k.Pos() + Vector3{0, 0, 4.9f});
  // Run again by hand because the positions recorded earlier belong to the old place, 0.1 further
  // away.
  d->Start();  // the doors' start positions at the new place
  k.Seconds(1);
  // Each half slides 2 outwards: 0.5 to 2.5 and -0.5 to -2.5.
  EXPECT_NEAR(right->transform()->position().x, 2.5f, 0.01f);
  EXPECT_NEAR(left->transform()->position().x, -2.5f, 0.01f);
}

TEST(Props, TargetRunsBetweenWallsAndKeepsItsWayWhenBothAreNear) {
  KitWorld k;
  k.Box("WallL", {-3, 1, 10}, {0.2f, 2, 2});
  k.Box("WallR", {3, 1, 10}, {0.2f, 2, 2});
  GameObject* t = k.w.CreateGameObject("Target");
  t->transform()->SetPosition({0, 0, 10});
  auto* m = t->AddComponent<ShootTargetMovement>();
  m->rightmovement = true;
  // Both start beyond the walls on the wrong side, so the first frame replaces them.
  float maxX = -10, minX = 10;
  for (int i = 0; i < 300; ++i) {
    k.Frames(1);
    maxX = std::max(maxX, t->transform()->position().x);
    minX = std::min(minX, t->transform()->position().x);
  }
  // The wall's inner face is at 3 - 0.1 = 2.9, less 0.5 gives 2.4.
  EXPECT_NEAR(maxX, 2.4f, 0.1f);  // turned 0.5 before the right wall
  EXPECT_NEAR(minX, -2.4f, 0.1f);
  // Walls closer than 0.5 on both sides: two flips a frame, so it keeps going.
  k.Box("TightL", {-0.3f, 1, 20}, {0.2f, 2, 2});
  k.Box("TightR", {0.3f, 1, 20}, {0.2f, 2, 2});
  t->transform()->SetPosition({0, 0, 20});
  m->rightmovement = true;
  // An odd number of frames: with a single flip per frame the direction would end up reversed.
  k.Frames(3);
  EXPECT_TRUE(m->rightmovement);
}

TEST(Props, TimedSpawnsDisablesAndDestroys) {
  KitWorld k;
  auto prefab = std::make_shared<Prefab>();
  prefab->name = "Crate";
  prefab->build = [](World& w) { return w.CreateGameObject("Crate"); };
  // Counts live objects by name and skips destroyed ones that may still be in the list.
  auto count = [&] {
    int n = 0;
    for (auto& go : k.w.objects())
      if (!go->destroyed() && go->name == "Crate") ++n;
    return n;
  };
  auto* once = k.w.CreateGameObject("Spawner")->AddComponent<AutoInstantiate>();
  once->Prefab = prefab;
  once->TimeToSpawn = 0.5f;
  auto* again = k.w.CreateGameObject("Spawner2")->AddComponent<AutoInstantiate>();
  again->Prefab = prefab;
  again->TimeToSpawn = 0.5f;
  again->Repeat = true;
  again->RepeatingTime = 1;
  // A Ref, because it can be tested after the object is destroyed; a raw pointer would dangle.
  Ref<GameObject> gone = k.w.CreateGameObject("Gone");
  gone->AddComponent<AutoDestroy>()->SecondsToDestroy = 1;
  GameObject* off = k.w.CreateGameObject("Off");
  off->AddComponent<AutoDisable>()->SecondsToDisable = 1;
  k.Seconds(0.4f);
  EXPECT_EQ(count(), 0);
  k.Seconds(1.2f);  // 1.6 s: once at 0.5, repeating at 0.5 and 1.5
  EXPECT_EQ(count(), 3);
  EXPECT_FALSE(off->activeSelf());
  EXPECT_FALSE(gone);  // destroyed
  // Now at 3.6 s: the repeating spawner has added crates at 2.5 and 3.5, the single one none.
  k.Seconds(2);
  EXPECT_EQ(count(), 5);
}

TEST(Props, MessageTriggerShowsItsTextWhileThePlayerIsInside) {
  KitWorld k;
  Canvas* c = CreateCanvas(k.w, "Messages");
  Image* panel = CreateImage(k.w, c->transform(), "MenssagesPanel");
  CreateText(k.w, panel->transform(), "Text", "");
  panel->gameObject()->SetActive(false);
  GameObject* zone = k.Box("Sign", {0, 1, 3}, {3, 2, 1}, 0, Quaternion::identity(), nullptr, true);
  auto* m = zone->AddComponent<UIMenssengerTrigger>();
  // Only the message is set here; the test leaves TextTarget unassigned and reads it back below.
  m->TextToShow = "Stairs ahead";
  k.Frames(1);
  k.in->HoldAxis("Vertical", 1);
  for (int i = 0; i < 200 && !panel->gameObject()->activeSelf(); ++i) k.Frames(1);
  ASSERT_TRUE(panel->gameObject()->activeSelf());
  EXPECT_EQ(m->TextTarget->text(), "Stairs ahead");
  // About 4.5 m at walking pace, well past a zone only 1 m deep.
  k.Seconds(3);  // walked through and out
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  EXPECT_EQ(m->TextTarget->text(), "");
}

TEST(Props, LevelTransitionAndFrameRate) {
  KitWorld k;
  bool loaded = false;
  k.w.RegisterScene(7, "Hub", [&](World&, Scene&) { loaded = true; });
  GameObject* gate = k.Box("Gate", {0, 1, 2}, {3, 2, 1}, 0, Quaternion::identity(), nullptr, true);
  // The gate keeps its default settings, so the test passes only if those lead to the scene
  // registered above.
  gate->AddComponent<SimpleLevelTransition>();
  k.in->HoldAxis("Vertical", 1);
  for (int i = 0; i < 200 && !loaded; ++i) k.Frames(1);
  EXPECT_TRUE(loaded);

  World w;
  Text* t = w.CreateGameObject("Fps")->AddComponent<Text>();
  auto* f = w.CreateGameObject("Counter")->AddComponent<FPSCounter>();
  f->FPSText = t;
  f->RefreshRate = 0.5f;
  w.Frame(1.f / 32);
  EXPECT_EQ(t->text(), "32FPS");
  // 20 frames of 1/16 s make 1.25 s, more than two refresh periods of 0.5 s, so the old reading
  // has been replaced.
  for (int i = 0; i < 20; ++i) w.Frame(1.f / 16);
  EXPECT_EQ(t->text(), "16FPS");
  // The colour goes from red to green with the rate as a share of 60: 16 / 60 gives green 0.267
  // and red 0.733.
  EXPECT_NEAR(t->color.g, 16.f / 60, 1e-4f);
  EXPECT_NEAR(t->color.r, 1 - 16.f / 60, 1e-4f);
}

}  // namespace
}  // namespace carcity
