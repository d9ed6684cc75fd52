/*
 * Builds the stage around the preview character and then hands the interaction to the shop. The
 * lights, floor and camera come first, then the canvas, because BuildLookShop hangs its panel
 * under it and returns the preview that carries LookShopStand. Two more buttons go on the same
 * canvas: one asks RewardedAds for an ad whose reward calls MoneyAdd, the other loads the menu.
 * The panel is opened last, once everything is wired.
 */
#include "content/look_shop_scene.h"

#include "content/look_shop.h"
#include "content/ui_factory.h"
#include "garage/load_level.h"
#include "garage/money_add.h"
#include "platform/ads/rewarded_ads.h"
#include "platform/core/tags_layers.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/scene_render.h"
#include "platform/ui/button.h"
#include "profile/save_manager.h"

namespace carcity {

namespace {

using A = ui::Anchor;

// The stage's numbers in one place.
constexpr Vector3 kStand{0, 0.25f, 0};
// The camera stands on the +z side and looks back at the stand, so a character with identity
// facing shows its front.
constexpr Vector3 kCamera{0, 1.45f, 3.6f};
constexpr Vector3 kLookAt{0, 1.3f, 0};

// The cylinder mesh lies along x, so a quarter turn about z stands it upright; `at` is the disc's
// centre, not its top.
GameObject* Disc(World& w, const char* name, Vector3 at, float radius, float height, Color c) {
  GameObject* go = w.CreateGameObject(name);
  go->transform()->SetPosition(at);
  go->transform()->SetRotation(Quaternion::Euler(0, 0, 90));
  auto mesh = std::make_shared<Mesh>(meshes::Cylinder(radius, height, 48));
  mesh->MarkChanged();
  go->AddComponent<MeshFilter>()->mesh = mesh;
  auto mat = std::make_shared<Material>();
  mat->SetColor("_Color", c);
  mat->SetFloat("_Glossiness", 0.6f);
  go->AddComponent<MeshRenderer>()->material = mat;
  return go;
}

}  // namespace

void BuildLookShopScene(World& w, Scene&) {
  w.CreateGameObject("SaveManager")->AddComponent<SaveManager>();
  GameObject* sun = w.CreateGameObject("Directional Light");
  auto* l = sun->AddComponent<Light>();
  l->intensity = 1.2f;
  sun->transform()->SetRotation(Quaternion::Euler(35, 150, 0));
  GameObject* fill = w.CreateGameObject("Fill Light");
  auto* f = fill->AddComponent<Light>();
  f->intensity = 0.45f;
  fill->transform()->SetRotation(Quaternion::Euler(20, -120, 0));

  // The floor's top is at -0.05 + 0.1 / 2 = 0 and the stage's at 0.125 + 0.25 / 2 = 0.25. The
  // latter must equal kStand.y, or the character floats or sinks.
  Disc(w, "Floor", {0, -0.05f, 0}, 12, 0.1f, {0.16f, 0.17f, 0.2f, 1});
  Disc(w, "Stage", {0, 0.125f, 0}, 1.1f, 0.25f, {0.55f, 0.45f, 0.3f, 1});

  GameObject* cam = w.CreateGameObject("Main Camera");
  cam->tag = std::string(tags::MainCamera);
  auto* c = cam->AddComponent<Camera>();
  c->fieldOfView = 40;
  c->backgroundColor = {0.1f, 0.11f, 0.14f, 1};
  cam->transform()->SetPosition(kCamera);
  cam->transform()->LookAt(kLookAt);

  ui::EventSystemObject(w);
  GameObject* canvas = ui::Canvas(w, "LookShopCanvas");
  GameObject* preview = BuildLookShop(w, kStand, Quaternion::identity(), canvas);
  auto* stand = preview->GetComponent<LookShopStand>();

  // Earning here too, so the shop can be tried from a fresh profile.
  GameObject* extras = w.CreateGameObject("LookShopExtras");
  auto* reward = extras->AddComponent<MoneyAdd>();
  auto* ads = extras->AddComponent<RewardedAds>();
  // The method is bound by its name as a string, so renaming it means changing this line too.
  ads->onRewarded.AddCall(reward, "VideoAdMoney");
  Transform* ct = canvas->transform();
  Button* coin = ui::MakeButton(w, ct, "CoinAdButton", {A::TopRight, {-250, -230}, {420, 80}},
                                "Watch an ad: +5000₽", {0.55f, 0.35f, 0.05f, 0.92f});
  coin->onClick.AddCall(ads, "ShowRewarded", MethodArg(std::string(MoneyAdd::kCoinPlacement)));
  ads->buttons.emplace_back(coin, MoneyAdd::kCoinPlacement);
  Button* back =
      ui::MakeButton(w, ct, "LookShopBackButton", {A::TopLeft, {170, -60}, {260, 80}}, "Back");
  auto* loader = back->gameObject()->AddComponent<LoadLevel>();
  // 1 is the menu's build index.
  ui::Bind(back, loader, "LoadLevelNumber", 1);
  stand->Open();
}

}  // namespace carcity
