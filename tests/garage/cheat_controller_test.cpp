/*
 * Opens the cheat console with its key chord, submits codes and checks the balance, the menu
 * canvas and the stored settings. Console registers a scene whose builder makes the selector,
 * panel, field and controller anew on each load, while the settings store belongs to the world and
 * outlives a reload. Tests therefore store values and load the scene again when the selector has
 * to read them. A code goes in through Submit once Chord has opened the console.
 */
#include "garage/cheat_controller.h"

#include <gtest/gtest.h>

#include "garage/car_selector.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/ui/input_field.h"
#include "profile/prefs.h"

namespace carcity {
namespace {

constexpr float kDt = 0.02f;

// A scene with the console, its field and a menu canvas; also a car selector, to see what a
// fresh install looks like after the erase code reloads the scene.
struct Console {
  World world;
  ScriptedInputSource* keys = nullptr;
  // Counts scene loads: 1 after the constructor, one more for each reload.
  int builds = 0;

  Console() {
    auto source = std::make_unique<ScriptedInputSource>();
    keys = source.get();
    InstallInput(world, std::move(source));
    world.RegisterScene(0, "TuningScene", [this](World& w, Scene&) {
      ++builds;
      GameObject* manager = w.CreateGameObject("CarManager");
      auto* sel = manager->AddComponent<CarSelector>();
      // The selector ignores the keyboard, so key events sent to the console cannot change the
      // car.
      sel->CanKeyboardChange = false;
      for (int i = 0; i < 2; ++i) sel->car.push_back({"Car" + std::to_string(i), nullptr, 1000});
      GameObject* ui = w.CreateGameObject("CheatPanel");
      // The field is a child of the panel, so it is hidden and shown along with it.
      auto* field = w.CreateGameObject("CheatField", ui->transform())->AddComponent<InputField>();
      ui->SetActive(false);
      GameObject* menu = w.CreateGameObject("CheatMenuCanvas");
      menu->SetActive(false);
      auto* cheat = w.CreateGameObject("Cheats")->AddComponent<CheatController>();
      cheat->CheatUI = ui;
      cheat->CheatField = field;
      cheat->MenuCanvas = menu;
    });
    world.LoadSceneNow("TuningScene");
    Frame();
  }

  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) world.Frame(kDt);
  }
  // Looked up on each call, because a scene reload replaces the objects and a kept pointer would
  // outlive its target.
  CheatController* cheat() { return world.FindObjectOfType<CheatController>(); }
  CarSelector* selector() { return world.FindObjectOfType<CarSelector>(); }
  // The argument includes inactive objects; without it the field could not be found while the
  // panel is closed.
  InputField* field() { return world.FindObjectOfType<InputField>(true); }
  GameObject* panel() { return cheat()->CheatUI.get(); }
  GameObject* menu() { return cheat()->MenuCanvas.get(); }
  SettingsStore& prefs() { return Prefs(world); }

  // Left Control held, Backslash pressed.
  void Chord() {
    keys->KeyDown(KeyCode::LeftControl);
    keys->KeyPress(KeyCode::Backslash);
    Frame();
    // Control is released and a frame run, so the next chord starts with the keys up.
    keys->KeyUp(KeyCode::LeftControl);
    Frame();
  }
  // Types a code into the open console and submits it with Return.
  void Submit(const std::string& code) {
    field()->SetText(code);
    keys->KeyPress(KeyCode::Return);
    // The second frame lets the release of Return pass before another code is submitted.
    Frame(2);
  }
};

TEST(CheatController, ControlBackslashOpensConsoleAndMenuCanvas) {
  Console c;
  c.keys->KeyPress(KeyCode::Backslash);
  c.Frame(2);
  EXPECT_FALSE(c.cheat()->Enabled) << "Backslash alone does nothing";
  c.keys->KeyDown(KeyCode::LeftControl);
  c.Frame(3);
  EXPECT_FALSE(c.cheat()->Enabled) << "Control alone does nothing";
  c.keys->KeyUp(KeyCode::LeftControl);
  c.Frame();

  c.Chord();
  EXPECT_TRUE(c.cheat()->Enabled);
  EXPECT_TRUE(c.panel()->activeSelf());
  EXPECT_TRUE(c.menu()->activeSelf()) << "the first chord opens the menu canvas too";
  EXPECT_TRUE(c.cheat()->CanvasEnabled);

  c.Chord();
  EXPECT_FALSE(c.cheat()->Enabled);
  EXPECT_FALSE(c.panel()->activeSelf());
  EXPECT_TRUE(c.menu()->activeSelf()) << "closing the console leaves the menu canvas";
}

TEST(CheatController, AnswersTheTestCodeAndWrongCodes) {
  Console c;
  c.Chord();
  c.Submit("BravoSpell ;)");
  EXPECT_EQ(c.field()->text(), "Ok, This Works.");
  EXPECT_TRUE(c.cheat()->Enabled);
  // A code must match exactly: other letter case or a trailing space makes it wrong. A wrong code
  // leaves the console open and creates no balance.
  for (const char* wrong : {"goldneedmore", "GoldNeedMore ", "nonsense"}) {
    c.Submit(wrong);
    EXPECT_EQ(c.field()->text(), "Not Lucky :(") << wrong;
    EXPECT_TRUE(c.panel()->activeSelf());
  }
  EXPECT_FALSE(c.prefs().HasKey("Money"));
}

// The first use adds 5000 and the second doubles the balance: 1000 becomes 6000, then 12000. A
// missing key counts as 0 here, not as the selector's start money, so it gives 5000, then 10000.
TEST(CheatController, AddMoneyCodeDoublesOnRepeatedUse) {
  struct Case {
    int stored;  // -1: no Money key
    int first, second;
  };
  for (Case k : {Case{1000, 6000, 12000}, Case{-1, 5000, 10000}}) {
    SCOPED_TRACE(k.stored);
    Console c;
    if (k.stored >= 0) c.prefs().SetInt("Money", k.stored);
    c.Chord();
    c.Submit("GoldNeedMore");
    EXPECT_EQ(c.prefs().GetInt("Money"), k.first);
    EXPECT_FALSE(c.cheat()->Enabled) << "the code closes the console";
    EXPECT_FALSE(c.panel()->activeSelf());
    EXPECT_EQ(c.field()->text(), "");
    c.Chord();
    c.Submit("GoldNeedMore");
    EXPECT_EQ(c.prefs().GetInt("Money"), k.second);
  }
}

// The first use gives 2000005000. Doubling that would be 4000010000, past the largest int, so the
// balance stops at INT32_MAX.
TEST(CheatController, AddMoneyStopsAtTheLargestBalance) {
  Console c;
  c.prefs().SetInt("Money", 2000000000);
  c.Chord();
  c.Submit("GoldNeedMore");
  c.Chord();
  c.Submit("GoldNeedMore");
  EXPECT_EQ(c.prefs().GetInt("Money"), INT32_MAX);
}

TEST(CheatController, EraseCodeLeavesAFreshInstall) {
  Console c;
  c.prefs().SetInt("Money", 30000);
  c.prefs().SetInt("1CarUnlocked", 1);
  c.prefs().SetInt("CarSelected", 1);
  c.prefs().SetFloat("Car1_FrontCamber", 4);
  // Reloads so that the selector reads the stored purchase; the assertion below proves that there
  // is something to erase.
  c.world.LoadSceneNow("TuningScene");
  c.Frame();
  ASSERT_TRUE(c.selector()->car[1].Unlocked);
  ASSERT_EQ(c.builds, 2);

  c.Chord();
  c.Submit("WipeMyDataClearAll");
  EXPECT_EQ(c.builds, 3) << "the scene was loaded again";
  // An empty store after the reload also means that the new scene writes no defaults while
  // starting.
  EXPECT_TRUE(c.prefs().All().empty());
  // Fetched after the erase code has run, since the reload replaced the earlier selector.
  CarSelector* sel = c.selector();
  EXPECT_EQ(sel->Money, 50000) << "the selector's start money";
  EXPECT_EQ(sel->CarSelected, 0);
  EXPECT_FALSE(sel->car[0].Unlocked);
  EXPECT_FALSE(sel->car[1].Unlocked);
  EXPECT_FALSE(c.cheat()->Enabled);
  EXPECT_FALSE(c.cheat()->CanvasEnabled) << "a new scene starts from the defaults";
}

// The chord has already shown the canvas, so the first use of the code hides it. The console stays
// open after the code, so the second use needs no chord.
TEST(CheatController, MenuCanvasCodeTogglesTheCanvas) {
  Console c;
  c.Chord();
  ASSERT_TRUE(c.menu()->activeSelf());
  c.Submit("ShowMePanels");
  EXPECT_FALSE(c.menu()->activeSelf());
  EXPECT_FALSE(c.cheat()->CanvasEnabled);
  c.Submit("ShowMePanels");
  EXPECT_TRUE(c.menu()->activeSelf());
  EXPECT_TRUE(c.cheat()->CanvasEnabled);
}

}  // namespace
}  // namespace carcity
