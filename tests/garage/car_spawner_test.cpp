/*
 * Checks that a CarSpawner creates the car stored as CarSelected at the spawner's own position and
 * rotation, and that Escape toggles the pause panel. SpawnScene installs the scripted input at
 * once but leaves the spawner to Build, so a test can store the choice first and then run the
 * frame after which the car is expected.
 */
#include "garage/car_spawner.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "profile/prefs.h"

namespace carcity {
namespace {

struct SpawnScene {
  World world;
  ScriptedInputSource* keys = nullptr;
  CarSpawner* spawner = nullptr;
  GameObject* pause = nullptr;
  SpawnScene() {
    auto s = std::make_unique<ScriptedInputSource>();
    keys = s.get();
    InstallInput(world, std::move(s));
  }
  void Build(int templates) {
    GameObject* go = world.CreateGameObject("CarSpawner");
    go->transform()->SetPosition({10, 1, -5});
    go->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    spawner = go->AddComponent<CarSpawner>();
    for (int i = 0; i < templates; ++i) {
      auto p = std::make_shared<Prefab>();
      p->name = "Car" + std::to_string(i);
      // The name is copied into the function. Capturing p instead would make the prefab own itself
      // and never be freed.
      p->build = [name = p->name](World& w) { return w.CreateGameObject(name); };
      spawner->ObjSelected.push_back(p);
    }
    pause = world.CreateGameObject("PausePanel");
    pause->SetActive(false);
    spawner->PauseUI = pause;
  }
  void Frame() { world.Frame(0.02f); }
};

// With three templates the valid choices are 0 to 2; both 3 and -1 fall back to car 0 and leave
// one log line.
TEST(CarSpawner, CreatesTheChosenCarAtItsOwnPose) {
  struct Case {
    bool stored;
    int carSelected;
    const char* expected;
    size_t logLines;
  };
  const Case cases[] = {
      {false, 0, "Car0", 0},  // nothing stored yet
      {true, 2, "Car2", 0},
      {true, 3, "Car0", 1},  // outside the list: car 0, one log line
      {true, -1, "Car0", 1},
  };
  for (const Case& c : cases) {
    SpawnScene s;
    // Stored before Build, so the choice is in place when the spawner is created.
    if (c.stored) Prefs(s.world).SetInt("CarSelected", c.carSelected);
    s.Build(3);
    s.Frame();
    ASSERT_TRUE(s.spawner->spawned) << c.carSelected;
    GameObject* car = s.spawner->spawned.get();
    EXPECT_EQ(car->name, c.expected);
    EXPECT_NEAR((car->transform()->position() - Vector3{10, 1, -5}).magnitude(), 0, 1e-5);
    EXPECT_NEAR(car->transform()->eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(s.world.log().Count("spawning car 0"), c.logLines);
    // The count also shows that just one of the three templates was built.
    EXPECT_EQ(s.world.FindObjectsOfType<Transform>().size(),
              2u);  // the spawner and one car (the panel is hidden)
  }
}

TEST(CarSpawner, ThePauseKeyTogglesThePanelButNotTime) {
  SpawnScene s;
  s.Build(1);
  s.Frame();
  s.keys->KeyPress(KeyCode::Escape);
  s.Frame();
  EXPECT_TRUE(s.spawner->IsGamePaused);
  EXPECT_TRUE(s.pause->activeSelf());
  // Pausing here shows the panel but leaves the world running at full speed.
  EXPECT_EQ(s.world.time().timeScale, 1.f);
  s.Frame();  // the release
  s.keys->KeyPress(KeyCode::Escape);
  s.Frame();
  EXPECT_FALSE(s.spawner->IsGamePaused);
  EXPECT_FALSE(s.pause->activeSelf());
  // Holding the key does not toggle again.
  s.keys->KeyDown(KeyCode::Escape);
  for (int i = 0; i < 5; ++i) s.Frame();
  EXPECT_TRUE(s.spawner->IsGamePaused);
}

}  // namespace
}  // namespace carcity
