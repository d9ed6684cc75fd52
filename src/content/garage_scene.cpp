/*
 * Builds the garage in one pass. BuildStage lays down the camera, the lights, the round room and
 * the turntable; BuildTuningScene then adds the profile store, the cars and a CarSelector with its
 * sounds, labels and buttons. What the later panels need is gathered in a GarageParts on the way,
 * so the panel builders run last, when the selector, the cars and the canvas are all in it.
 * Buttons reach the selector through method names given as strings.
 */
#include "content/garage_scene.h"

#include <cmath>

#include "content/car_models.h"
#include "content/garage_data.h"
#include "content/garage_parts.h"
#include "content/livery_panel.h"
#include "content/paint_panels.h"
#include "content/presentation_panels.h"
#include "content/race_panels.h"
#include "content/tuning_panels.h"
#include "content/ui_factory.h"
#include "garage/car_selector.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_synth.h"
#include "platform/core/tags_layers.h"
#include "platform/render/loft_mesh.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/scene_render.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "profile/save_manager.h"

namespace carcity {

namespace {

void BuildStage(World& world) {
  // A photo studio's soft boxes are what the paint reflects.
  if (auto* rs = world.service<RenderSystem>()) rs->settings.studioLight = 1.f;
  GameObject* cam = world.CreateGameObject("Main Camera");
  cam->tag = std::string(tags::MainCamera);
  auto* c = cam->AddComponent<Camera>();
  c->fieldOfView = 50;
  c->backgroundColor = {0.11f, 0.12f, 0.15f, 1};
  cam->transform()->SetPosition({4.6f, 2.1f, 5.8f});
  // The aim is worked out from where the camera stands, so the position has to be set first. The
  // target lies 0.6 m above the floor, about the middle of a car's side, not at its wheels.
  cam->transform()->LookAt({0, 0.6f, 0});

  GameObject* sun = world.CreateGameObject("Directional Light");
  auto* l = sun->AddComponent<Light>();
  l->intensity = 1.1f;
  l->color = {1, 0.96f, 0.9f, 1};
  l->shadows = true;
  sun->transform()->SetRotation(Quaternion::Euler(50, -30, 0));

  GameObject* fill = world.CreateGameObject("Fill Light");
  auto* fl = fill->AddComponent<Light>();
  fl->type = LightType::Point;
  fl->intensity = 1.5f;
  fl->range = 14;
  fl->color = {0.6f, 0.7f, 1, 1};
  fill->transform()->SetPosition({-3, 3.5f, -2});

  // The room: a cyclorama, the floor sweeping up into the wall with no edge anywhere, so the
  // car stands in an even grey space; light strips run up the wall.
  auto floorMat = std::make_shared<Material>("Standard");
  floorMat->name = "ShowroomFloor";
  floorMat->SetColor("_Color", {0.22f, 0.23f, 0.26f, 1});
  floorMat->SetFloat("_Glossiness", 0.6f);
  GameObject* floor = world.CreateGameObject("Floor");
  {
    // cove is the radius of the curve between floor and wall: the flat floor reaches out to 12 - 3
    // = 9 m, and the wall stands upright from a height of 3 m up to 9 m.
    const float radius = 12.f, cove = 3.f, height = 9.f, thick = 0.05f;
    std::vector<Vector2> outline;  // (height, distance from the middle), inside surface first
    outline.push_back({0.f, 0.05f});
    // The flat floor. The factor (1 - cove / radius) scales 12 m down to 9 m, so the five points
    // lie 0.05, 2.3, 4.55, 6.8 and 9.05 m from the middle. The 0.05 keeps the first ring off the
    // axis.
    for (int i = 0; i <= 4; ++i)
      outline.push_back({0.f, radius * i / 4.f * (1 - cove / radius) + 0.05f});
    // A quarter circle about the point 3 m up and 9 m out. It starts at 1 because the floor's last
    // point already stands at its foot. At i = 4 the angle is 45 degrees, giving a height of 0.88
    // m and a distance of 11.12 m; at i = 8 it ends at (3, 12), where the wall goes on upright.
    for (int i = 1; i <= 8; ++i) {
      float a = Mathf::PI / 2 * i / 8;
      outline.push_back({cove - cove * std::cos(a), radius - cove + cove * std::sin(a)});
    }
    outline.push_back({height, radius});
    outline.push_back({height, radius + thick});
    outline.push_back({cove, radius + thick});
    outline.push_back({-thick, radius - cove});
    outline.push_back({-thick, 0.05f});
    Mesh room = meshes::Lathe(outline, 64);
    room.MarkChanged();
    floor->AddComponent<MeshFilter>()->mesh = std::make_shared<Mesh>(std::move(room));
    floor->AddComponent<MeshRenderer>()->material = floorMat;
    // The quarter turn about Z carries +X to +Y, so the first number of each outline point becomes
    // a height above the floor. With the opposite sign the room would hang below it.
    floor->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));  // the lathe's axis is X
    auto strip = std::make_shared<Material>("Unlit");
    strip->name = "ShowroomLightStrip";
    strip->SetColor("_Color", {2.6f, 2.6f, 2.5f, 1});  // bright enough to glow
    // Tall light panels on the wall, all round the room.
    const int strips = 8;
    for (int i = 0; i < strips; ++i) {
      // Eight strips stand 45 degrees apart. The half step of 22.5 turns the first one off the Z
      // axis, so the angles run 22.5, 67.5 and so on to 337.5.
      float a = 360.f * i / strips + 22.5f;
      // The strip becomes a sibling of the floor, not its child: the floor object is tipped by 90
      // degrees, and a child would be tipped with it.
      GameObject* go =
          world.CreateGameObject("LightStrip" + std::to_string(i), floor->transform()->parent());
      Mesh bar = meshes::Box({0.7f, height - cove - 0.8f, 0.04f});
      bar.MarkChanged();
      go->AddComponent<MeshFilter>()->mesh = std::make_shared<Mesh>(std::move(bar));
      auto* mr = go->AddComponent<MeshRenderer>();
      mr->material = strip;
      mr->castShadows = false;
      Quaternion q = Quaternion::Euler(0, a, 0);
      // A strip is 9 - 3 - 0.8 = 5.2 m tall and its centre lies at 3 + 0.2 + 2.6 = 5.8 m, so it
      // spans 3.2 to 8.4 m, clear of the cove and of the wall's top. The 0.06 leaves the 4 cm
      // thick box just in front of the wall.
      go->transform()->SetLocalPosition(
          q * Vector3{0, cove + 0.2f + (height - cove - 0.8f) / 2, radius - 0.06f});
      go->transform()->SetLocalRotation(q);
    }
  }

  auto standMat = std::make_shared<Material>("Standard");
  standMat->SetColor("_Color", {0.35f, 0.36f, 0.4f, 1});
  standMat->SetFloat("_Glossiness", 0.5f);
  standMat->SetFloat("_Metallic", 0.6f);
  GameObject* disc = world.CreateGameObject("Turntable");
  Mesh cyl = meshes::Cylinder(3.2f, 0.06f, 48);
  cyl.MarkChanged();
  disc->AddComponent<MeshFilter>()->mesh = std::make_shared<Mesh>(std::move(cyl));
  disc->AddComponent<MeshRenderer>()->material = standMat;
  disc->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));  // the cylinder's axis is X
  // Raised by half its thickness, the disc fills the height from 0 to 0.06 m. The car stand is set
  // at 0.06 to match, so a change of thickness has to be made in both places.
  disc->transform()->SetLocalPosition({0, 0.03f, 0});
}

}  // namespace

void BuildTuningScene(World& world, Scene&) {
  BuildStage(world);

  // The profile store of the online side lives from the first scene on.
  world.CreateGameObject("SaveManager")->AddComponent<SaveManager>();

  // The stand with the garage cars.
  GameObject* stand = world.CreateGameObject("CarStand");
  stand->transform()->SetLocalPosition({0, 0.06f, 0});
  auto cars = garage_data::Cars();

  // The selector with its UI.
  GameObject* manager = world.CreateGameObject("CarManager");
  auto* audio = manager->AddComponent<AudioSource>();
  audio->playOnAwake = false;
  auto* sel = manager->AddComponent<CarSelector>();
  sel->StartMoney = garage_data::kStartMoney;
  sel->LatencyTime = garage_data::kLatencyTime;
  sel->CanKeyboardChange = true;
  sel->ButtonSound = synth::MakeClick();
  sel->BuySound = synth::MakeBuyChime();
  sel->NotMoneySound = synth::MakeRefusalBuzz();
  GarageParts parts;
  parts.selector = sel;
  parts.manager = manager;
  // Each pass adds one entry to parts.cars, parts.data and the selector's list, so one car number
  // fits all three. Skipping a car in only one of them would pair cars with the wrong price or
  // data.
  for (auto& gc : cars) {
    BuiltCar built = BuildCar(world, gc.style, stand->transform());
    parts.cars.push_back(built);
    parts.data.push_back(gc);
    Cars entry;
    entry.name = gc.style.shownName();
    entry.carObj = built.root;
    entry.price = gc.price;
    entry.Torque = gc.torque;
    entry.HorsePower = gc.horsePower;
    entry.BrakeTorque = gc.brakeTorque;
    sel->car.push_back(entry);
  }

  using ui::Anchor;
  ui::EventSystemObject(world);
  GameObject* canvas = ui::Canvas(world, "GarageCanvas");
  Transform* ct = canvas->transform();
  parts.canvas = ct;
  sel->MoneyText = ui::Label(world, ct, "MoneyText", {Anchor::TopRight, {-230, -60}, {420, 70}}, "",
                             44, {0.5f, 1, 0.5f, 1}, 5);
  sel->CarName = ui::Label(world, ct, "CarName", {Anchor::Top, {0, -80}, {900, 90}}, "", 72);
  // The room's light strips may stand behind the title as the camera turns.
  sel->CarName->outline = {0.04f, 0.045f, 0.06f, 0.85f};
  sel->Locked = ui::Label(world, ct, "Locked", {Anchor::Top, {0, -160}, {600, 60}}, "", 40,
                          {1, 0.85f, 0.3f, 1});
  sel->CarPrice = ui::Label(world, ct, "CarPrice", {Anchor::Top, {0, -220}, {600, 60}}, "", 44);

  Button* prev =
      ui::MakeButton(world, ct, "PreviousButton", {Anchor::Left, {110, 0}, {140, 140}}, "<");
  // The method is named by a string, so renaming it in CarSelector compiles without a change here,
  // and the name has to be carried over by hand.
  ui::Bind(prev, sel, "Previous");
  Button* next =
      ui::MakeButton(world, ct, "NextButton", {Anchor::Right, {-110, 0}, {140, 140}}, ">");
  ui::Bind(next, sel, "Next");

  // Buy and Select have the same place and size, so only one of them can sensibly show at a time.
  // The selector is given both objects for that.
  Button* buy = ui::MakeButton(world, ct, "BuyButton", {Anchor::Bottom, {0, 110}, {360, 110}},
                               "Buy", {0.1f, 0.45f, 0.15f, 0.95f});
  ui::Bind(buy, sel, "BuyFunc");
  sel->Buy = buy->gameObject();
  Button* select = ui::MakeButton(world, ct, "SelectButton", {Anchor::Bottom, {0, 110}, {360, 110}},
                                  "Select", {0.15f, 0.3f, 0.6f, 0.95f});
  ui::Bind(select, sel, "SelectFunc");
  sel->Select = select->gameObject();
  Button* back = ui::MakeButton(world, ct, "BackButton",
                                {Anchor::BottomRight, {-200, 110}, {300, 100}}, "Back");
  ui::Bind(back, sel, "BackFunc");

  // Stat bars with their captions, bottom left.
  const char* captions[3] = {"Torque", "Horsepower", "Brake"};
  const garage_data::StatBarMaxima range = garage_data::StatBarRanges();
  // captions, maxima, names and bars share one order: torque, horsepower, brake. The three rows
  // stand at y = 250, 180 and 110.
  float maxima[3] = {range.torque, range.horsePower, range.brakeTorque};
  const char* names[3] = {"CarTorqueUI", "CarHpUI", "CarBrakeUI"};
  Slider* bars[3];
  for (int i = 0; i < 3; ++i) {
    float y = 250.f - 70.f * i;
    ui::Label(world, ct, std::string(names[i]) + "Caption",
              {Anchor::BottomLeft, {170, y}, {260, 50}}, captions[i], 32, Color::white(), 3);
    bars[i] = ui::StatBar(world, ct, names[i], {Anchor::BottomLeft, {520, y}, {420, 26}}, maxima[i],
                          {0.95f, 0.55f, 0.1f, 1});
  }
  sel->CarTorqueUI = bars[0];
  sel->CarHpUI = bars[1];
  sel->CarBrakeUI = bars[2];

  // Not enough money.
  GameObject* panel = ui::Panel(world, ct, "NotMoneyPanel", {Anchor::Center, {0, 0}, {760, 380}},
                                {0.05f, 0.05f, 0.07f, 0.94f});
  ui::Label(world, panel->transform(), "NotMoneyText", {Anchor::Center, {0, 60}, {700, 120}},
            "Not enough money", 52, {1, 0.4f, 0.35f, 1});
  Button* ok = ui::MakeButton(world, panel->transform(), "NotMoneyOk",
                              {Anchor::Center, {0, -100}, {260, 100}}, "OK");
  ui::Bind(ok, sel, "NotMoneyBack");
  // OK has two effects: the selector's NotMoneyBack is called and the panel is hidden.
  ui::BindActive(ok, panel, false);
  panel->SetActive(false);
  sel->NotMoney = panel;
  BuildTuningPanels(world, parts);
  // The livery painter needs the paint shop built here, since it puts its own opening button into
  // that shop's panel.
  ChangeColor* paintShop = BuildPaintPanels(world, parts);
  BuildLiveryPainter(world, parts, paintShop);
  BuildPresentationPanels(world, parts);
  BuildRacePanels(world, parts);
  // The options panel is drawn over the shop buttons built after it (Tracks stood over its top).
  if (Transform* options = ct->Find("OptionsPanel")) options->SetAsLastSibling();
}

}  // namespace carcity
