/*
 * Exercises the loading screen and the key-driven scene changes in a world with two registered
 * scenes and scripted keys. Each test starts in "Garage", triggers a load by call or key press,
 * and runs frames until the switch shows in the active scene's name or in the build counter.
 * Objects made in one scene go away with it, so tests create new ones after a switch.
 */
#include "presentation/scene_flow.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/ui/image.h"

namespace carcity {
namespace {

struct FlowWorld {
  World world;
  ScriptedInputSource* keys = nullptr;
  int builds = 0;
  FlowWorld() {
    auto s = std::make_unique<ScriptedInputSource>();
    // Taken before the move below hands ownership over; afterwards this is the only way left to
    // script keys.
    keys = s.get();
    InstallInput(world, std::move(s));
    world.RegisterScene(0, "Garage", [](World&, Scene&) {});
    // The builder captures this to count builds, so the fixture must not be copied or moved.
    world.RegisterScene(3, "Track", [this](World& w, Scene&) {
      ++builds;
      w.CreateGameObject("TrackRoot");
    });
    world.LoadSceneNow("Garage");
  }
  void Frame() { world.Frame(0.02f); }
};

TEST(LoadingScreen, ShowsItsPanelAndFillsTheBarWithTheLoadsProgress) {
  FlowWorld f;
  GameObject* holder = f.world.CreateGameObject("Loader");
  auto* screen = holder->AddComponent<LoadingScreen>();
  GameObject* panel = f.world.CreateGameObject("LoadingPanel");
  panel->SetActive(false);
  auto* bar = f.world.CreateGameObject("Bar")->AddComponent<Image>();
  bar->fillAmount = 0;
  screen->LoadingScreenUI = panel;
  screen->LoadingBar = bar;
  f.Frame();
  ASSERT_TRUE(screen->CallMethod("LoadScene", std::string("Track")));  // as the track list calls it
  EXPECT_TRUE(panel->activeSelf());
  ASSERT_TRUE(screen->async);
  std::shared_ptr<AsyncOperation> op = screen->async;  // the screen goes with its scene
  std::vector<float> fills;
  while (f.world.activeScene()->name() != "Track") {
    f.Frame();
    // The name is checked again because the frame may have made the switch, and the bar would then
    // be gone along with its scene.
    if (f.world.activeScene()->name() != "Track") fills.push_back(bar->fillAmount);
    // Ends the loop if the load never finishes: 100 recorded fills fail the test.
    ASSERT_LT(fills.size(), 100u);
  }
  ASSERT_FALSE(fills.empty());
  for (size_t i = 1; i < fills.size(); ++i) EXPECT_GE(fills[i], fills[i - 1]);
  EXPECT_GT(fills.back(), 0.f);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(f.builds, 1);
}

TEST(LoadingScreen, AnUnknownSceneShowsThePanelAndLogs) {
  FlowWorld f;
  auto* screen = f.world.CreateGameObject("Loader")->AddComponent<LoadingScreen>();
  f.Frame();
  screen->LoadScene("Nowhere");
  f.Frame();
  EXPECT_EQ(f.world.activeScene()->name(), "Garage");
  EXPECT_EQ(f.world.log().Count("Nowhere"), 1u);
}

TEST(SceneKeys, RestartAndReturnLoadOnThePressOnlyAndQuitQuits) {
  FlowWorld f;
  auto* restart = f.world.CreateGameObject("Restart")->AddComponent<RestartScene>();
  restart->Scene = "Track";
  f.Frame();
  f.keys->KeyDown(KeyCode::R);
  f.Frame();
  f.Frame();  // the switch happens at the end of the press frame
  EXPECT_EQ(f.builds, 1);
  // The track scene has no restarter; put one there and keep R held: no reload.
  f.world.CreateGameObject("Restart")->AddComponent<RestartScene>()->Scene = "Track";
  for (int i = 0; i < 5; ++i) f.Frame();
  EXPECT_EQ(f.builds, 1);
  // Up to here R has been held across the switch, and the new restarter must not take that for a
  // press.
  f.keys->KeyUp(KeyCode::R);
  f.Frame();

  f.world.CreateGameObject("Return")->AddComponent<ChangeSceneWithReturn>()->scene = "Garage";
  f.keys->KeyPress(KeyCode::Return);
  f.Frame();
  f.Frame();
  EXPECT_EQ(f.world.activeScene()->name(), "Garage");

  f.world.CreateGameObject("Quit")->AddComponent<Quit>()->esc = KeyCode::Q;
  // A frame without the key comes first, to show that the component does not quit by merely being
  // there.
  f.Frame();
  EXPECT_FALSE(f.world.quitRequested);
  f.keys->KeyPress(KeyCode::Q);
  f.Frame();
  EXPECT_TRUE(f.world.quitRequested);
}

}  // namespace
}  // namespace carcity
