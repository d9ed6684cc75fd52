#include "presentation/object_clicker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../platform/store/temp_folder.h"
#include "garage/change_player.h"
#include "platform/core/screen.h"
#include "platform/core/tags_layers.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/physics/collider.h"
#include "platform/render/scene_render.h"
#include "profile/save_manager.h"

namespace carcity {
namespace {

constexpr float kDt = 0.02f;

// A camera looking along +Z at a row of click targets 6 m away, one per mouse number (and a
// spare number 7 whose collider is on a child), with a plain box beside them and the shop they
// page: 4 head entries and 3 colours, all owned.
struct ClickScene {
  test::TempFolder folder;
  World world;
  ScriptedInputSource* input = nullptr;
  Camera* camera = nullptr;
  ChangePlayer* shop = nullptr;
  std::vector<ObjectClicker*> targets;
  GameObject* plainBox = nullptr;

  ClickScene() {
    world.dataFolder = folder.path();
    auto* screen = world.SetService(std::make_shared<Screen>());
    screen->width = 1280;
    screen->height = 720;
    auto source = std::make_unique<ScriptedInputSource>();
    input = source.get();
    InstallInput(world, std::move(source));
    world.CreateGameObject("SaveManager")->AddComponent<SaveManager>();
    GameObject* cam = world.CreateGameObject("Main Camera");
    cam->tag = std::string(tags::MainCamera);
    camera = cam->AddComponent<Camera>();
    GameObject* panel = world.CreateGameObject("ShopPanel");
    shop = panel->AddComponent<ChangePlayer>();
    shop->HeadElements.emplace_back(nullptr);
    for (int i = 1; i < 4; ++i) {
      GameObject* item = world.CreateGameObject("Item" + std::to_string(i));
      item->SetActive(false);
      shop->HeadElements.emplace_back(item);
    }
    shop->colorMas = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    shop->priceHeadElements = {0, 1, 1, 1};
    shop->priceColorElements = {0, 1, 1};
    for (int number : {1, 2, 3, 4, 7}) {
      GameObject* go = world.CreateGameObject("Target" + std::to_string(number));
      go->transform()->SetPosition({-4.f + 1.5f * static_cast<float>(targets.size()), 0, 6});
      // Number 7's collider sits on a child of the target: that counts as the target's own.
      GameObject* holder = number == 7 ? world.CreateGameObject("Shape", go->transform()) : go;
      holder->AddComponent<BoxCollider>()->size = {0.8f, 0.8f, 0.8f};
      auto* clicker = go->AddComponent<ObjectClicker>();
      clicker->changePlayer = shop;
      clicker->mouseNumber = number;
      targets.push_back(clicker);
    }
    plainBox = world.CreateGameObject("PlainBox");
    plainBox->transform()->SetPosition({4, 0, 6});
    plainBox->AddComponent<BoxCollider>()->size = {0.8f, 0.8f, 0.8f};
    world.Frame(kDt);
    SaveManager* s = SaveManager::instance(world);
    s->customHeadUnlocked = std::vector<bool>(4, true);
    s->customBodyUnlocked = std::vector<bool>(3, true);
  }
  void ClickAt(Vector3 worldPoint) {
    Vector3 p = camera->WorldToScreenPoint(worldPoint, 1280, 720);
    input->Click({p.x, p.y});
    for (int i = 0; i < 3; ++i) world.Frame(kDt);
  }
  void Click(GameObject* go) { ClickAt(go->transform()->position()); }
};

TEST(ObjectClicker, EachTargetPagesTheShopByItsNumber) {
  ClickScene s;
  struct Case {
    int target;  // index in targets: numbers 1, 2, 3, 4, 7
    int head, colour;
  };
  // From head 0 and colour 0, in this order.
  const Case cases[] = {{1, 1, 0}, {1, 2, 0}, {0, 1, 0}, {0, 0, 0}, {0, 3, 0},
                        {3, 3, 1}, {2, 3, 0}, {2, 3, 2}, {4, 3, 2}};
  for (const Case& c : cases) {
    s.Click(s.targets[static_cast<size_t>(c.target)]->gameObject());
    EXPECT_EQ(s.shop->iHead, c.head) << "after target " << c.target;
    EXPECT_EQ(s.shop->iColor, c.colour) << "after target " << c.target;
  }
  EXPECT_EQ(s.targets[4]->clicks, 1) << "number 7 was hit but does nothing";
  EXPECT_EQ(SaveManager::instance(s.world)->customHead, 3) << "paging wears owned entries";
}

TEST(ObjectClicker, OnlyAClickOnTheTargetsOwnColliderCounts) {
  ClickScene s;
  s.Click(s.plainBox);
  s.ClickAt({0, 3, 6});  // nothing there
  for (ObjectClicker* t : s.targets) EXPECT_EQ(t->clicks, 0) << t->mouseNumber;
  EXPECT_EQ(s.shop->iHead, 0);
  EXPECT_EQ(s.shop->iColor, 0);

  // Beyond the reach of 100 m nothing is hit.
  GameObject* far = s.targets[1]->gameObject();
  far->transform()->SetPosition({-2.5f, 0, 120});
  s.Click(far);
  EXPECT_EQ(s.targets[1]->clicks, 0);

  // A pointer held down is one click, not one per frame.
  GameObject* next = s.targets[3]->gameObject();
  Vector3 p = s.camera->WorldToScreenPoint(next->transform()->position(), 1280, 720);
  s.input->MouseMove({p.x, p.y});
  s.input->MouseDown(0);
  for (int i = 0; i < 5; ++i) s.world.Frame(kDt);
  s.input->MouseUp(0);
  s.world.Frame(kDt);
  EXPECT_EQ(s.shop->iColor, 1);
}

TEST(ObjectClicker, AClosedShopIsNotPaged) {
  ClickScene s;
  s.shop->gameObject()->SetActive(false);
  s.Click(s.targets[1]->gameObject());
  EXPECT_EQ(s.targets[1]->clicks, 1);
  EXPECT_EQ(s.shop->iHead, 0);
  s.shop->gameObject()->SetActive(true);
  s.world.Frame(kDt);
  s.Click(s.targets[1]->gameObject());
  EXPECT_EQ(s.shop->iHead, 1);
}

}  // namespace
}  // namespace carcity
