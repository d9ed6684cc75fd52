// The look shop and the work clicker as a player meets them: the "LookShop" and "Work" scenes
// with their cameras, click targets, work zone and UI, driven by pointer and axis input.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../platform/store/temp_folder.h"
#include "content/look_shop_scene.h"
#include "garage/change_player.h"
#include "garage/clicker.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/render/scene_render.h"
#include "platform/ui/ui_automation.h"
#include "platform/ui/ui_system.h"
#include "profile/player_data_codec.h"
#include "profile/profile_file.h"
#include "profile/save_manager.h"

namespace carcity {
namespace {

// At this step fifty frames make one simulated second, so the frame counts in the tests read as
// time: 200 frames are four seconds.
constexpr float kDt = 0.02f;

// Loads one of the two scenes by name and plays it from outside, through clicks and held axes. The
// folder is declared before the world, so it is destroyed after it and still exists while the
// world is torn down.
struct Played {
  test::TempFolder folder;
  World world;
  ScriptedInputSource* input = nullptr;
  Input* in = nullptr;

  explicit Played(const char* scene) {
    world.dataFolder = folder.path();
    auto* screen = world.SetService(std::make_shared<Screen>());
    screen->width = 1280;
    screen->height = 720;
    auto source = std::make_unique<ScriptedInputSource>();
    // The raw pointer is taken before the move, since source no longer holds the object
    // afterwards. Played does not own it.
    input = source.get();
    in = InstallInput(world, std::move(source));
    InstallUi(world);
    world.RegisterScene(kLookShopBuildIndex, kLookShopSceneName, BuildLookShopScene);
    world.RegisterScene(kWorkBuildIndex, kWorkSceneName, BuildWorkScene);
    world.LoadSceneNow(scene);
    Frames(5);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kDt);
  }
  void ClickScreen(Vector2 at) {
    // The frames that follow let the click be handled, so a caller can check its effect as soon as
    // this returns.
    input->Click(at);
    Frames(3);
  }
  // The ASSERT macros return from this helper only. A missing button marks the test as failed, but
  // the calling test carries on with its next line.
  void ClickUi(const char* name) {
    GameObject* go = world.Find(name);
    ASSERT_NE(go, nullptr) << name << " is not shown";
    Vector2 at;
    ASSERT_TRUE(ScreenCenterOf(world, go, at)) << name;
    ClickScreen(at);
  }
  // Clicks an object that stands in the world by projecting its position through the main camera.
  // The 1280 by 720 here must match the Screen size set in the constructor, or the click lands
  // beside the target.
  void ClickInScene(const char* name) {
    GameObject* go = world.Find(name);
    ASSERT_NE(go, nullptr) << name;
    Vector3 p = Camera::main(world)->WorldToScreenPoint(go->transform()->position(), 1280, 720);
    ClickScreen({p.x, p.y});
  }
  SaveManager& profile() { return *SaveManager::instance(world); }
  // Reads the file afresh on each call, so a matching value shows that it was saved and not merely
  // changed in memory. The result is empty when the file cannot be read.
  std::optional<PlayerDataStorage> Stored() const {
    auto bytes = ReadWholeFile(world.dataFolder + "/playerInfo.dat", kMaxProfileFileBytes, nullptr);
    if (!bytes) return std::nullopt;
    return DecodeProfileNrbf(*bytes).profile;
  }
};

TEST(LookShopScene, TheArrowsBesideThePreviewPageItsHeadsAndColours) {
  Played p(kLookShopSceneName);
  auto* shop = p.world.FindObjectOfType<ChangePlayer>();
  ASSERT_NE(shop, nullptr);
  EXPECT_TRUE(p.Stored()) << "opening the shop saved the profile";
  // The length includes entry 0, so the head index runs from 0 to 6.
  EXPECT_EQ(shop->lenHead, 7);
  EXPECT_EQ(shop->lenColor, 6);

  struct Step {
    const char* target;
    int head, colour;
  };
  // The steps build on each other, starting from head 0 and colour 0. Going back from 0 wraps to
  // the last entry, 6 for heads and 5 for colours. Each row gives both numbers, so an arrow that
  // moved the wrong list would fail.
  const Step steps[] = {{"LookHeadNext", 1, 0},       {"LookHeadNext", 2, 0},
                        {"LookHeadPrevious", 1, 0},   {"LookHeadPrevious", 0, 0},
                        {"LookHeadPrevious", 6, 0},   {"LookColourNext", 6, 1},
                        {"LookColourPrevious", 6, 0}, {"LookColourPrevious", 6, 5}};
  for (const Step& s : steps) {
    p.ClickInScene(s.target);
    EXPECT_EQ(shop->iHead, s.head) << s.target;
    EXPECT_EQ(shop->iColor, s.colour) << s.target;
  }
  // Head 6 (the mask) is on the preview, and only it.
  int shown = 0;
  for (size_t i = 1; i < shop->HeadElements.size(); ++i)
    shown += shop->HeadElements[i]->activeSelf() ? static_cast<int>(i) * 10 : 0;
  EXPECT_EQ(shown, 60);
}

TEST(LookShopScene, BuyingWithTheBalanceLeavesZeroAndTheNextItemIsRefused) {
  Played p(kLookShopSceneName);
  auto* shop = p.world.FindObjectOfType<ChangePlayer>();
  const int price = shop->priceHeadElements[1];
  // The price comes from the scene itself, so the balance is an exact match whatever the item
  // costs.
  p.profile().money = price;
  p.ClickUi("LookShopHeadNext");
  ASSERT_EQ(shop->iHead, 1);
  p.ClickUi("LookShopHeadBuy");
  EXPECT_EQ(p.profile().money, 0);
  EXPECT_EQ(p.profile().customHead, 1);
  EXPECT_EQ(p.Stored()->money, 0);
  EXPECT_EQ(p.world.Find("LookShopHeadBuy"), nullptr) << "owned: no buy button";

  // One short of the next price. ClickUi fails if its target is not found, so the buy button must
  // have come back for this item, which is not owned.
  p.profile().money = shop->priceHeadElements[2] - 1;
  p.ClickUi("LookShopHeadNext");
  p.ClickUi("LookShopHeadBuy");
  EXPECT_EQ(p.profile().money, shop->priceHeadElements[2] - 1);
  EXPECT_EQ(p.profile().customHead, 1) << "still wearing the owned item";
  EXPECT_FALSE((*p.profile().customHeadUnlocked)[2]);
}

TEST(WorkScene, WalkingIntoTheZoneShowsTheButtonThatPaysAndWalkingOutHidesIt) {
  Played p(kWorkSceneName);
  EXPECT_EQ(p.world.Find("WorkButton"), nullptr);
  // The axis stays held across frames until it is set back to 0.
  p.in->HoldAxis("Vertical", 1);
  p.Frames(200);  // four seconds of walking reaches the zone
  p.in->HoldAxis("Vertical", 0);
  p.Frames(10);
  ASSERT_NE(p.world.Find("WorkButton"), nullptr);
  p.ClickUi("WorkButton");
  p.ClickUi("UpgradeButton");
  p.ClickUi("WorkButton");
  // The first click pays 10, the upgrade adds 5, and the second click pays 15, which makes 25.
  EXPECT_EQ(p.profile().money, 25);
  EXPECT_EQ(p.Stored()->money, 25);
  auto* clicker = p.world.FindObjectOfType<Clicker>();
  EXPECT_EQ(clicker->Score, 25);
  // Two paid clicks are counted. The upgrade between them does not add to the count.
  EXPECT_EQ(clicker->AdScore, 2);
  p.in->HoldAxis("Vertical", -1);
  // Five seconds back against four seconds forward, so the walk ends outside the zone.
  p.Frames(250);
  p.in->HoldAxis("Vertical", 0);
  p.Frames(5);
  EXPECT_EQ(p.world.Find("WorkButton"), nullptr);
}

}  // namespace
}  // namespace carcity
