/*
 * Adds the body, performance, suspension and repair shop components to the garage's manager object
 * and builds the panels that drive them. For each car the model is first regrouped into movable
 * body and wheel nodes, then the shops receive its parts, scaled prices and stock positions, in
 * the same car order. Pictures and sounds follow, and only then the panels, because the
 * performance panel reads its shop's category pictures while it is built. The panels hand their
 * texts, images and buttons back to the shops, and clicks reach the shops through methods bound by
 * name. The menu bar comes after the panels because its buttons switch between them.
 */
#include "content/tuning_panels.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "content/tuning_data.h"
#include "content/ui_factory.h"
#include "garage/car_repair_system.h"
#include "garage/car_selector.h"
#include "platform/audio/audio_synth.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/scene_render.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/slider_readout.h"
#include "platform/ui/text.h"
#include "garage/cheat_controller.h"
#include "tuning/details_tuning1.h"
#include "tuning/performance_tuning.h"
#include "tuning/tuning_controller.h"

namespace carcity {

namespace {

using ui::Anchor;
using ui::Place;

// ---- category pictures: small flat pictograms drawn in code

constexpr int kIconSize = 96;
// Three colours serve both picture sets: base for the object, dark for details, accent for the
// piece that should catch the eye.
constexpr Color32 kIconBase{190, 194, 204, 255};
constexpr Color32 kIconDark{60, 62, 70, 255};
constexpr Color32 kIconAccent{245, 140, 25, 255};

// Paints straight into the texture it refers to, so a later shape covers an earlier one and the
// order of calls matters. In these pictures y grows downward: the car's roof lies at y 25 and its
// wheels at y 72. The painter borrows the texture and must not outlive it.
struct Painter {
  Texture2D& t;
  // The ends x1 and y1 are exclusive, so Box(10, 50, 86, 70) is 76 by 20 pixels. Nothing is
  // clipped here; callers keep their coordinates within 0 to kIconSize.
  void Box(int x0, int y0, int x1, int y1, Color32 c) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) t.SetPixel(x, y, c);
  }
  // Pixels whose centre lies between radii r0 and r1 around (cx, cy); r0 = 0 gives a disc.
  void Ring(float cx, float cy, float r0, float r1, Color32 c) {
    // Scans the whole picture and compares squared distances, which needs no square root. For a
    // disc of radius 11 around (70, 72), pixel (80, 72) has its centre 10.5 and 0.5 away, giving
    // 110.5, which is within 121; pixel (81, 72) gives 132.5 and stays unpainted.
    for (int y = 0; y < t.height(); ++y)
      for (int x = 0; x < t.width(); ++x) {
        float dx = x + 0.5f - cx, dy = y + 0.5f - cy, d2 = dx * dx + dy * dy;
        if (d2 >= r0 * r0 && d2 <= r1 * r1) t.SetPixel(x, y, c);
      }
  }
};

// Returns a square picture with its name and sampling set but nothing drawn; the caller paints it
// and then calls MarkChanged.
std::shared_ptr<Texture2D> NewIcon(const std::string& name) {
  auto t = std::make_shared<Texture2D>(kIconSize, kIconSize);
  t->name = name;
  t->filterMode = FilterMode::Bilinear;
  t->wrapMode = WrapMode::Clamp;
  return t;
}

// A car seen from the side, facing right, with the part of `category` in the accent colour.
std::shared_ptr<Texture2D> BodyIcon(int category) {
  auto t = NewIcon("BodyCategory" + std::to_string(category));
  Painter p{*t};
  p.Box(10, 50, 86, 70, kIconBase);
  p.Box(28, 32, 66, 50, kIconBase);
  // The wheels come after the body because they overlap its lower edge: the discs start at y 61
  // while the body reaches down to y 70.
  for (float x : {28.f, 70.f}) {
    p.Ring(x, 72, 0, 11, kIconDark);
    p.Ring(x, 72, 0, 4, kIconBase);
  }
  switch (category) {
    case TuningController::kFrontBumper:
      p.Box(80, 58, 92, 72, kIconAccent);
      break;
    case TuningController::kRearBumper:
      p.Box(4, 58, 16, 72, kIconAccent);
      break;
    case TuningController::kSideSkirt:
      p.Box(38, 68, 60, 76, kIconAccent);
      break;
    case TuningController::kHood:
      p.Box(66, 45, 86, 52, kIconAccent);
      break;
    case TuningController::kRoof:
      p.Box(30, 25, 64, 32, kIconAccent);
      break;
    case TuningController::kSpoiler:
      p.Box(4, 34, 26, 39, kIconAccent);
      p.Box(13, 39, 17, 50, kIconAccent);
      break;
    default:
      // The wheels category, and any number without a case of its own, lands here. The accent ring
      // from radius 6 to 11 recolours the tyre and leaves the light hub of radius 4 with a thin
      // dark band around it.
      for (float x : {28.f, 70.f}) p.Ring(x, 72, 6, 11, kIconAccent);
      break;
  }
  t->MarkChanged();
  return t;
}

// Engine, turbo, brake, clutch, nitrous.
std::shared_ptr<Texture2D> PerformanceIcon(int category) {
  auto t = NewIcon("PerformanceCategory" + std::to_string(category));
  Painter p{*t};
  switch (category) {
    case PerformanceTuning::kEngine:
      p.Box(18, 40, 76, 78, kIconBase);
      for (int x : {24, 41, 58}) p.Box(x, 26, x + 12, 40, kIconAccent);
      p.Box(76, 50, 88, 64, kIconDark);
      break;
    case PerformanceTuning::kTurbo:
      p.Box(44, 18, 84, 32, kIconBase);
      // The three discs share a centre and go from large to small; in the opposite order the
      // largest would cover the others.
      p.Ring(44, 54, 0, 28, kIconBase);
      p.Ring(44, 54, 0, 12, kIconAccent);
      p.Ring(44, 54, 0, 4, kIconDark);
      break;
    case PerformanceTuning::kBrake:
      // The disc starts at radius 12 and the hub ends at radius 8, so a band between them stays
      // unpainted. The accent box comes last so that it lies over the disc's edge.
      p.Ring(46, 50, 12, 34, kIconBase);
      p.Ring(46, 50, 0, 8, kIconDark);
      p.Box(66, 22, 84, 52, kIconAccent);
      break;
    case PerformanceTuning::kClutch:
      p.Ring(48, 48, 24, 36, kIconBase);
      // The two bars cross the full ring and meet in the middle, where the accent disc painted
      // after them hides the crossing.
      p.Box(45, 14, 51, 82, kIconBase);
      p.Box(14, 45, 82, 51, kIconBase);
      p.Ring(48, 48, 0, 11, kIconAccent);
      break;
    // Nitrous has no case label and uses this branch: a bottle with a dark neck, an accent cap and
    // an accent band painted over the body.
    default:
      p.Box(32, 30, 64, 86, kIconBase);
      p.Box(41, 20, 55, 30, kIconDark);
      p.Box(34, 13, 62, 20, kIconAccent);
      p.Box(32, 50, 64, 60, kIconAccent);
      break;
  }
  t->MarkChanged();
  return t;
}

// ---- sounds

std::vector<std::shared_ptr<AudioClip>> FitSounds() {
  // Three short, different clips of about a tenth of a second: a noise burst, a low tone falling
  // from 190 to 80 Hz and a high one falling from 1250 to 900 Hz. The body and performance shops
  // are given the same set.
  synth::Tone ratchet;
  ratchet.wave = synth::Wave::Noise;
  ratchet.seconds = 0.09f;
  ratchet.amplitude = 0.35f;
  ratchet.lowpassHz = 3500;
  ratchet.envelope = {0.002f, 0.03f, 0.4f, 0.04f};
  synth::Tone clunk;
  clunk.wave = synth::Wave::Square;
  clunk.startHz = 190;
  clunk.endHz = 80;
  clunk.seconds = 0.1f;
  clunk.amplitude = 0.3f;
  clunk.lowpassHz = 1800;
  synth::Tone clink;
  clink.wave = synth::Wave::Triangle;
  clink.startHz = 1250;
  clink.endHz = 900;
  clink.seconds = 0.08f;
  clink.amplitude = 0.3f;
  return {synth::RenderTone("FitRatchet", ratchet), synth::RenderTone("FitClunk", clunk),
          synth::RenderTone("FitClink", clink)};
}

// One tone that climbs to three times its starting pitch, 330 to 990 Hz, in about a third of a
// second.
std::shared_ptr<AudioClip> RepairSound() {
  synth::Tone t;
  t.wave = synth::Wave::Triangle;
  t.startHz = 330;
  t.endHz = 990;
  t.seconds = 0.35f;
  t.amplitude = 0.35f;
  return synth::RenderTone("Repair", t);
}

// ---- the garage model's rig for the suspension panel and the repair shop

// The wheels turn for camber about the y axis of their mount, which this rotation lays along the
// car's length; a hub below each wheel turns the wheel's models back upright.
const Quaternion kWheelMount = Quaternion::Euler(-90, 0, 0);

// Plain pointers into the scene that own nothing. A wheel entry stays null when the built car
// lacks that wheel, and tuning is null when the car has no "Parts" child, so users must check
// both.
struct CarRig {
  Transform* body = nullptr;           // the shell, cabin, glass, lamps and plate
  Transform* tuning = nullptr;         // the body-part variants
  std::array<Transform*, 4> wheels{};  // FL, FR, RL, RR
  GameObject* damage = nullptr;        // the damaged look, hidden
};

// Creates one child object that draws the given mesh. Position and rotation are relative to the
// parent, the mesh is taken by value and moved into the object's own shared copy, and the material
// is shared with whichever other pieces use it.
GameObject* MeshPiece(World& world, const std::string& name, Transform* parent, Mesh mesh,
                      const std::shared_ptr<Material>& material, Vector3 pos,
                      Quaternion rot = Quaternion::identity()) {
  GameObject* go = world.CreateGameObject(name, parent);
  go->transform()->SetLocalPosition(pos);
  go->transform()->SetLocalRotation(rot);
  mesh.MarkChanged();
  go->AddComponent<MeshFilter>()->mesh = std::make_shared<Mesh>(std::move(mesh));
  go->AddComponent<MeshRenderer>()->material = material;
  return go;
}

// Scrapes along both flanks, a dent in the bonnet, a cracked screen and a hanging bumper corner.
GameObject* BuildDamage(World& world, Transform* body, const CarStyle& s) {
  auto scrape = std::make_shared<Material>("Standard");
  scrape->name = s.name + "_Scrape";
  scrape->SetColor("_Color", {0.28f, 0.2f, 0.15f, 1});
  scrape->SetFloat("_Glossiness", 0.1f);
  auto crack = std::make_shared<Material>("Unlit");
  crack->name = s.name + "_Crack";
  crack->SetColor("_Color", {0.85f, 0.88f, 0.9f, 1});
  GameObject* damage = world.CreateGameObject("Damage", body);
  Transform* d = damage->transform();
  // The pieces are placed from the style's measurements, so the damage follows cars of different
  // sizes. Heights count from the car's origin: the body begins at the clearance and its top is
  // the clearance plus the body height.
  const float halfW = s.width / 2, halfL = s.length / 2;
  const float midY = s.clearance + s.bodyHeight * 0.5f, topY = s.clearance + s.bodyHeight;
  // Three scrapes per flank, centred 0.012 outside the body side so that they show on the surface.
  // With k from 0 to 2 they grow from 25 to 41 percent of the car's length, step upward by 0.06
  // and forward by 0.35, and tilt by -8, 0 and 8 degrees.
  for (float side : {-1.f, 1.f})
    for (int k = 0; k < 3; ++k)
      MeshPiece(world, "Scrape" + std::to_string(k) + (side < 0 ? "L" : "R"), d,
                meshes::Box({0.02f, 0.03f + 0.015f * k, s.length * (0.25f + 0.08f * k)}), scrape,
                {side * (halfW + 0.012f), midY + 0.06f * (k - 1), 0.35f * (k - 1)},
                Quaternion::Euler(8.f * (k - 1), 0, 0));
  MeshPiece(world, "Dent", d, meshes::Box({0.55f, 0.03f, 0.45f}), scrape,
            {0.2f, topY + 0.005f, halfL - 0.55f}, Quaternion::Euler(-6, 15, 4));
  // The three thin bars share one centre, just ahead of the cabin's front end and 45 percent up
  // its height. Turned by -35, 0 and 35 degrees they form a star.
  for (int k = 0; k < 3; ++k)
    MeshPiece(world, "Crack" + std::to_string(k), d, meshes::Box({0.5f, 0.012f, 0.012f}), crack,
              {0.1f, topY + s.cabinHeight * 0.45f, s.cabinShift + s.cabinLength / 2 + 0.01f},
              Quaternion::Euler(0, 0, -35.f + 35.f * k));
  // Shifted to one side, put slightly ahead of the nose and rolled by 12 degrees, so it looks as
  // if one end has come loose.
  MeshPiece(world, "HangingBumper", d, meshes::Box({s.width * 0.35f, 0.16f, 0.12f}), scrape,
            {halfW * 0.6f, s.clearance + 0.02f, halfL + 0.04f}, Quaternion::Euler(0, 0, 12));
  damage->SetActive(false);
  return damage;
}

// Regroups a finished car in place. Under the root there are afterwards the BodyShell with the
// fixed pieces, the untouched Parts node, the contact shadow, and for each wheel a mount holding
// the pivot, which holds a hub with the wheel's models. Body, parts and wheels can then be moved
// independently. Run it once per car, as it adds new nodes each time.
CarRig BuildRig(World& world, BuiltCar& car, const CarStyle& style) {
  CarRig rig;
  Transform* root = car.root->transform();
  rig.tuning = root->Find("Parts");
  GameObject* shell = world.CreateGameObject("BodyShell", root);
  rig.body = shell->transform();
  // The pieces are collected first and moved in a second loop, because changing a child's parent
  // alters the root's child list while it is being walked.
  std::vector<Transform*> pieces;
  for (Transform* c : root->children()) {
    bool wheel = std::any_of(car.wheels.begin(), car.wheels.end(),
                             [c](GameObject* w) { return w && w->transform() == c; });
    // The contact shadow stays on the floor whatever the ride height.
    bool floor = c->gameObject()->name == "ContactShadow";
    // The new shell is itself a child of the root by now and has to be left out, or it would
    // become its own parent. Wheels and parts are skipped because the suspension moves them
    // separately.
    if (c != rig.body && c != rig.tuning && !wheel && !floor) pieces.push_back(c);
  }
  // False keeps the local pose. The shell has been given no offset of its own, so the pieces stay
  // where they were on the car.
  for (Transform* t : pieces) t->SetParent(rig.body, false);

  static const char* kWheelNames[4] = {"FL", "FR", "RL", "RR"};
  for (size_t w = 0; w < 4; ++w) {
    if (!car.wheels[w]) continue;
    Transform* pivot = car.wheels[w]->transform();
    // This copy is taken before the hub exists. The hub becomes a child of the pivot too, and a
    // list read later would include it and try to hang the hub under itself.
    std::vector<Transform*> models(pivot->children().begin(), pivot->children().end());
    GameObject* hub = world.CreateGameObject("Hub", pivot);
    for (Transform* m : models) m->SetParent(hub->transform(), false);
    GameObject* mount = world.CreateGameObject(std::string("WheelMount") + kWheelNames[w], root);
    mount->transform()->SetLocalRotation(kWheelMount);
    Vector3 at = pivot->localPosition();
    pivot->SetParent(mount->transform(), false);
    // The mount is rotated, so the old position is converted into its axes to leave the wheel in
    // place. A wheel at (0.8, 0.3, 1.3) becomes (0.8, -1.3, 0.3): inside the mount, z is the
    // height and y runs against the car's length. Code that moves the pivot has to use these axes.
    pivot->SetLocalPosition(kWheelMount.inverse() * at);
    pivot->SetLocalRotation(Quaternion::identity());
    // Mount, pivot and hub rotations multiply to identity while the pivot is unturned, so the
    // models stand as before. A later turn of the pivot about its y axis then shows as pure
    // camber.
    hub->transform()->SetLocalRotation(kWheelMount.inverse());
    rig.wheels[w] = pivot;
  }
  // Built after the regrouping and hung under the body, so the damage rises and sinks with the
  // shell.
  rig.damage = BuildDamage(world, rig.body, style);
  return rig;
}

// ---- shop data per car

int BodyPrice(int category, int variant, int car) {
  // Category must be 0 to 6 and variant not negative. Variants beyond the table cost 1000 more per
  // step than the last listed one: wheel variant 3 has the base price 4200 + 1000 = 5200, which
  // car 2 with factor 1.8 pays as 9360.
  const auto& row = tuning_data::kBodyPartPrices[static_cast<size_t>(category)];
  int base = variant < tuning_data::kBodyVariants
                 ? row[static_cast<size_t>(variant)]
                 : row.back() + 1000 * (variant - tuning_data::kBodyVariants + 1);
  return tuning_data::Scaled(base, car);
}

// Pairs each variant object with its price for one car. The literal numbers 0 to 5 follow the
// order of the price table, and the lists keep the order of the built variants, so index 0 is the
// stock part at price 0.
TuningCars BodyShopCar(const BuiltCar& built, const std::string& name, int car) {
  TuningCars t;
  t.CarName = name;
  auto variants = [&](int category) { return built.variants[static_cast<size_t>(category)]; };
  auto price = [&](int category, size_t i) {
    return BodyPrice(category, static_cast<int>(i), car);
  };
  for (size_t i = 0; i < variants(0).size(); ++i)
    t.FrontBumpers.push_back({variants(0)[i], price(0, i)});
  for (size_t i = 0; i < variants(1).size(); ++i)
    t.RearBumpers.push_back({variants(1)[i], price(1, i)});
  for (size_t i = 0; i < variants(2).size(); ++i)
    t.SideSkirts.push_back({variants(2)[i], price(2, i)});
  for (size_t i = 0; i < variants(3).size(); ++i) t.Hoods.push_back({variants(3)[i], price(3, i)});
  for (size_t i = 0; i < variants(4).size(); ++i) t.Roofs.push_back({variants(4)[i], price(4, i)});
  for (size_t i = 0; i < variants(5).size(); ++i)
    t.spoilers.push_back({variants(5)[i], price(5, i)});
  for (size_t i = 0; i < built.wheelVariants.size(); ++i) {
    const auto& set = built.wheelVariants[i];  // FL, FR, RL, RR
    // The shop's wheel entry is filled in a different order from the built set: FR, RR, FL, RL.
    // The indices 1, 3, 0, 2 do that conversion and must change if either order does.
    t.Wheels.push_back({set[1], set[3], set[0], set[2], price(TuningController::kWheels, i)});
  }
  return t;
}

// Joins the car's stock figures with the stage table. Only the price depends on the car, the bonus
// does not: engine stage 2 on car 3 costs 5000 * 2.3 = 11500 and gives 55 horsepower, the same 55
// as on car 0. The category constants index the table's rows, so both must keep one order.
PerformanceTuning::Cars PerformanceShopCar(const garage_data::GarageCar& data, int car) {
  PerformanceTuning::Cars c;
  c.CarName = data.style.name;
  c.Torque = data.torque;
  c.HorsePower = data.horsePower;
  c.BrakeTorque = data.brakeTorque;
  for (int l = 0; l < tuning_data::kStages; ++l) {
    auto stage = [&](int category) {
      return tuning_data::kStagesByCategory[static_cast<size_t>(category)][static_cast<size_t>(l)];
    };
    auto price = [&](int category) { return tuning_data::Scaled(stage(category).price, car); };
    c.CarEngine.push_back(
        {price(PerformanceTuning::kEngine), stage(PerformanceTuning::kEngine).bonus});
    c.CarTurbo.push_back(
        {price(PerformanceTuning::kTurbo), stage(PerformanceTuning::kTurbo).bonus});
    c.CarBrake.push_back(
        {price(PerformanceTuning::kBrake), stage(PerformanceTuning::kBrake).bonus});
    c.CarClutch.push_back(
        {price(PerformanceTuning::kClutch), stage(PerformanceTuning::kClutch).bonus});
    c.CarN2O.push_back({price(PerformanceTuning::kN2O), stage(PerformanceTuning::kN2O).bonus});
  }
  return c;
}

// ---- UI

const Place kPanelPlace{Anchor::Right, {-420, -40}, {480, 660}};
const Color kPanelColor{0.06f, 0.07f, 0.09f, 1.f};  // opaque: nothing behind shows through
const Color kBuyColor{0.1f, 0.45f, 0.15f, 0.95f};
const Color kFitColor{0.15f, 0.3f, 0.6f, 0.95f};
const Color kTitleColor{1, 0.85f, 0.3f, 1};

// A white panel reused as a picture holder: white leaves the texture's colours as they are, and
// with raycastTarget off the picture takes no clicks. The texture is set by others.
Image* Picture(World& world, Transform* parent, const std::string& name, Place place) {
  GameObject* go = ui::Panel(world, parent, name, place, Color::white());
  auto* image = go->GetComponent<Image>();
  image->preserveAspect = true;
  image->raycastTarget = false;
  return image;
}

// The method is passed as text, so the compiler does not check it; renaming a shop method means
// changing the string here as well.
Button* ArrowButton(World& world, Transform* parent, const std::string& name, Place place,
                    bool next, Component* target, const std::string& method) {
  Button* b = ui::MakeButton(world, parent, name, place, next ? ">" : "<");
  ui::Bind(b, target, method);
  return b;
}

// The not-enough-money panel of a shop; its button calls the shop's NotMoneyBack and hides it.
GameObject* NotMoneyPanel(World& world, Transform* canvas, const std::string& prefix,
                          Component* shop) {
  // Hangs on the canvas and not inside the shop's panel, so it sits in the middle of the screen
  // and is shown or hidden separately from the shop.
  GameObject* panel = ui::Panel(world, canvas, prefix + "NotMoneyPanel",
                                {Anchor::Center, {0, 0}, {760, 380}}, {0.05f, 0.05f, 0.07f, 0.94f});
  ui::Label(world, panel->transform(), prefix + "NotMoneyText",
            {Anchor::Center, {0, 60}, {700, 120}}, "Not enough money", 52, {1, 0.4f, 0.35f, 1});
  Button* ok = ui::MakeButton(world, panel->transform(), prefix + "NotMoneyOk",
                              {Anchor::Center, {0, -100}, {260, 100}}, "OK");
  ui::Bind(ok, shop, "NotMoneyBack");
  ui::BindActive(ok, panel, false);
  panel->SetActive(false);
  return panel;
}

// Panels made here share one place on the right side, so two visible at once would cover each
// other. The caller sets whether the panel starts hidden.
GameObject* ShopPanel(World& world, Transform* canvas, const std::string& name,
                      const std::string& title) {
  GameObject* panel = ui::Panel(world, canvas, name, kPanelPlace, kPanelColor);
  ui::Label(world, panel->transform(), name + "Title", {Anchor::Top, {0, -40}, {440, 60}}, title,
            44, kTitleColor);
  return panel;
}

// Besides building the widgets, this fills the shop's references to its picture, texts, buttons
// and money warning. Texts that start empty are left for the shop to write.
GameObject* BuildBodyPanel(World& world, GarageParts& parts, TuningController* shop) {
  Transform* ct = parts.canvas;
  GameObject* panel = ShopPanel(world, ct, "BodyPanel", "Body parts");
  Transform* pt = panel->transform();
  shop->CategoryImageUI =
      Picture(world, pt, "BodyCategoryImage", {Anchor::Top, {0, -150}, {150, 150}});
  ArrowButton(world, pt, "BodyPreviousCategoryButton", {Anchor::Top, {-165, -150}, {90, 90}}, false,
              shop, "PreviousTuningCategory");
  ArrowButton(world, pt, "BodyNextCategoryButton", {Anchor::Top, {165, -150}, {90, 90}}, true, shop,
              "NextTuningCategory");
  ArrowButton(world, pt, "BodyPreviousPartButton", {Anchor::Top, {-165, -290}, {90, 90}}, false,
              shop, "PreviousTuningPart");
  ArrowButton(world, pt, "BodyNextPartButton", {Anchor::Top, {165, -290}, {90, 90}}, true, shop,
              "NextTuningPart");
  shop->Locked =
      ui::Label(world, pt, "BodyLocked", {Anchor::Top, {0, -265}, {230, 50}}, "", 34, kTitleColor);
  shop->PartPrice =
      ui::Label(world, pt, "BodyPartPrice", {Anchor::Top, {0, -315}, {230, 50}}, "", 34);
  shop->MoneyText = ui::Label(world, pt, "BodyMoneyText", {Anchor::Top, {0, -395}, {440, 50}}, "",
                              36, {0.5f, 1, 0.5f, 1});
  Button* buy = ui::MakeButton(world, pt, "BodyBuyButton", {Anchor::Top, {0, -480}, {300, 90}},
                               "Buy", kBuyColor);
  ui::Bind(buy, shop, "BuyPart");
  shop->Buy = buy->gameObject();
  // Fit lies exactly on top of Buy. The shop receives both objects because only one of them should
  // be visible for the part on view.
  Button* fit = ui::MakeButton(world, pt, "BodyFitButton", {Anchor::Top, {0, -480}, {300, 90}},
                               "Fit", kFitColor);
  ui::Bind(fit, shop, "SelectTuningPart");
  shop->Fit = fit->gameObject();
  Button* back =
      ui::MakeButton(world, pt, "BodyBackButton", {Anchor::Top, {0, -590}, {260, 76}}, "Back");
  ui::Bind(back, shop, "Back");
  ui::BindActive(back, panel, false);
  shop->NotMoney = NotMoneyPanel(world, ct, "Body", shop);
  return panel;
}

// The shop's CategoryImage must already hold at least two pictures, since the first, second and
// last are read here. The last stands for the category before the first, so the row of pictures
// wraps around.
GameObject* BuildPerformancePanel(World& world, GarageParts& parts, PerformanceTuning* shop) {
  Transform* ct = parts.canvas;
  GameObject* panel = ShopPanel(world, ct, "PerformancePanel", "Performance");
  Transform* pt = panel->transform();
  shop->PreviuosCategoryImageUI =
      Picture(world, pt, "PerfPreviousCategoryImage", {Anchor::Top, {-125, -150}, {80, 80}});
  shop->CategoryImageUI =
      Picture(world, pt, "PerfCategoryImage", {Anchor::Top, {0, -150}, {140, 140}});
  shop->NextCategoryImageUI =
      Picture(world, pt, "PerfNextCategoryImage", {Anchor::Top, {125, -150}, {80, 80}});
  // Until the first category change the three pictures show engine, turbo and nitrous.
  shop->CategoryImageUI->texture = shop->CategoryImage[0];
  shop->NextCategoryImageUI->texture = shop->CategoryImage[1];
  shop->PreviuosCategoryImageUI->texture = shop->CategoryImage.back();
  ArrowButton(world, pt, "PerfPreviousCategoryButton", {Anchor::Top, {-205, -150}, {50, 110}},
              false, shop, "PreviousCategory");
  ArrowButton(world, pt, "PerfNextCategoryButton", {Anchor::Top, {205, -150}, {50, 110}}, true,
              shop, "NextCategory");
  ArrowButton(world, pt, "PerfPreviousLevelButton", {Anchor::Top, {-165, -290}, {90, 90}}, false,
              shop, "PreviousLevel");
  ArrowButton(world, pt, "PerfNextLevelButton", {Anchor::Top, {165, -290}, {90, 90}}, true, shop,
              "NextLevel");
  shop->LevelText = ui::Label(world, pt, "PerfLevelText", {Anchor::Top, {0, -265}, {230, 50}}, "",
                              38, kTitleColor);
  shop->PerformancePrice =
      ui::Label(world, pt, "PerfPrice", {Anchor::Top, {0, -315}, {230, 50}}, "", 34);
  shop->MoneyText = ui::Label(world, pt, "PerfMoneyText", {Anchor::Top, {0, -395}, {440, 50}}, "",
                              36, {0.5f, 1, 0.5f, 1});
  Button* buy = ui::MakeButton(world, pt, "PerfBuyButton", {Anchor::Top, {0, -480}, {300, 90}},
                               "Buy", kBuyColor);
  ui::Bind(buy, shop, "BuyPerformance");
  shop->Buy = buy->gameObject();
  Button* fit = ui::MakeButton(world, pt, "PerfFitButton", {Anchor::Top, {0, -480}, {300, 90}},
                               "Fit", kFitColor);
  ui::Bind(fit, shop, "FitPerformance");
  shop->Fit = fit->gameObject();
  Button* back =
      ui::MakeButton(world, pt, "PerfBackButton", {Anchor::Top, {0, -590}, {260, 76}}, "Back");
  // Leaving this shop calls the selector's genBut, where the body panel's Back calls its own shop;
  // both then hide their panel.
  ui::Bind(back, parts.selector, "genBut");
  ui::BindActive(back, panel, false);
  shop->NotMoney = NotMoneyPanel(world, ct, "Perf", shop);
  // The selector's stat bars show the tuned stats.
  shop->CarTorqueUI = parts.selector->CarTorqueUI;
  shop->CarHpUI = parts.selector->CarHpUI;
  shop->CarBrakeUI = parts.selector->CarBrakeUI;
  return panel;
}

GameObject* BuildSuspensionPanel(World& world, GarageParts& parts, DetailsTuning1* details) {
  GameObject* panel = ShopPanel(world, parts.canvas, "SuspensionPanel", "Suspension");
  Transform* pt = panel->transform();
  struct Row {
    const char* name;
    const char* caption;
    float range;
    const char* setter;
    Ref<Slider> DetailsTuning1::*field;
  };
  // One row per slider, pairing its range with the setter it calls and the member that will
  // remember it. The front and rear rows differ only in these names, so a mix-up would compile and
  // move the wrong axle.
  const Row rows[6] = {
      {"FrontCamberSlider", "Front camber", tuning_data::kCamberRange, "SetFrontCamber",
       &DetailsTuning1::FrontCamberSlider},
      {"RearCamberSlider", "Rear camber", tuning_data::kCamberRange, "SetBackCamber",
       &DetailsTuning1::RearCamberSlider},
      {"FrontOffSetSlider", "Front offset", tuning_data::kOffsetRange, "SetFrontOffSet",
       &DetailsTuning1::FrontOffSetSlider},
      {"RearOffSetSlider", "Rear offset", tuning_data::kOffsetRange, "SetBackOffSet",
       &DetailsTuning1::RearOffSetSlider},
      {"FrontHeighSlider", "Front height", tuning_data::kHeightRange, "SetFrontHeight",
       &DetailsTuning1::FrontHeighSlider},
      {"RearHeighSlider", "Rear height", tuning_data::kHeightRange, "SetBackHeight",
       &DetailsTuning1::RearHeighSlider},
  };
  for (int i = 0; i < 6; ++i) {
    const Row& r = rows[i];
    // Rows are 72 apart, from -120 down to -480, which leaves the space above the Back button at
    // -590 free.
    float y = -120.f - 72.f * static_cast<float>(i);
    Text* caption =
        ui::Label(world, pt, std::string(r.name) + "Caption", {Anchor::Top, {-110, y}, {230, 50}},
                  r.caption, 28, Color::white(), 3);
    Slider* s = ui::StatBar(world, pt, r.name, {Anchor::Top, {115, y}, {200, 30}}, r.range,
                            {0.95f, 0.55f, 0.1f, 1});
    // The stat bar is made with the range as its maximum; the mirrored minimum turns it into a
    // two-sided slider, for camber from -10 to 10, with the stock setting 0 in the middle.
    s->minValue = -r.range;
    s->interactable = true;
    // The start value is set silently and before the setter is attached, so building the panel
    // does not move the car.
    s->SetValueWithoutNotify(0);
    s->onValueChanged.AddCall(details, r.setter);
    details->*r.field = s;
    auto* readout = caption->gameObject()->AddComponent<SliderReadout>();
    readout->slider = s;
    readout->label = caption;
    readout->caption = r.caption;
  }
  Button* back = ui::MakeButton(world, pt, "SuspensionBackButton",
                                {Anchor::Top, {0, -590}, {260, 76}}, "Back");
  ui::Bind(back, details, "Back");
  ui::BindActive(back, panel, false);
  return panel;
}

// The repair menu's own panel, and the damage panel the repair shop opens for a damaged car.
GameObject* BuildRepairPanels(World& world, GarageParts& parts, CarRepairSystem* repair) {
  // Only the information panel is returned and joins the menu; the damage panel goes to the repair
  // shop through CarDamaged.
  Transform* ct = parts.canvas;
  GameObject* info = ShopPanel(world, ct, "RepairInfoPanel", "Repair");
  ui::Label(world, info->transform(), "RepairInfoText", {Anchor::Top, {0, -220}, {420, 200}},
            "A damaged car is repaired here.", 34);
  Button* close = ui::MakeButton(world, info->transform(), "RepairInfoCloseButton",
                                 {Anchor::Top, {0, -590}, {260, 76}}, "Back");
  ui::Bind(close, parts.selector, "genBut");
  ui::BindActive(close, info, false);

  GameObject* damaged = ShopPanel(world, ct, "CarDamagedPanel", "Car damaged");
  Transform* dt = damaged->transform();
  ui::Label(world, dt, "RepairPriceCaption", {Anchor::Top, {0, -140}, {420, 50}}, "Repair price",
            32);
  repair->RepairPrice = ui::Label(world, dt, "RepairPriceText", {Anchor::Top, {0, -195}, {420, 60}},
                                  "", 44, kTitleColor);
  ui::Label(world, dt, "RepairMoneyCaption", {Anchor::Top, {0, -270}, {420, 50}}, "Your money", 32);
  repair->PlayerMoney = ui::Label(world, dt, "RepairMoneyText", {Anchor::Top, {0, -325}, {420, 60}},
                                  "", 44, {0.5f, 1, 0.5f, 1});
  Button* fix = ui::MakeButton(world, dt, "RepairButton", {Anchor::Top, {0, -480}, {300, 90}},
                               "Repair", kBuyColor);
  ui::Bind(fix, repair, "Repair");
  Button* back =
      ui::MakeButton(world, dt, "RepairCloseButton", {Anchor::Top, {0, -590}, {260, 76}}, "Close");
  // This button has no call of its own that hides the panel; it only tells the repair shop.
  ui::Bind(back, repair, "Back");
  // The damage panel is not in the list that the caller hides, so it has to be switched off here.
  damaged->SetActive(false);
  repair->CarDamaged = damaged;
  return info;
}

// The menu bar on the garage canvas: one button per panel, each showing its panel and hiding the
// others, and refreshing its shop.
struct MenuEntry {
  // Serves as the button's caption and also as the start of its object name, so different labels
  // give different names.
  std::string label;
  GameObject* panel;
  Component* shop;      // refreshed when its panel opens (money may have changed elsewhere)
  std::string refresh;  // the shop's method that does it
};

// The buttons sit 90 apart, at -50, -140, -230 and -320 for four entries, which fits the menu's
// height of 400; a fifth at -410 would fall outside it.
void BuildMenu(World& world, GarageParts& parts, const std::vector<MenuEntry>& panels,
               CarRepairSystem* repair) {
  if (!parts.menu)
    parts.menu = ui::Panel(world, parts.canvas, "GarageMenu",
                           {Anchor::TopLeft, {170, -260}, {300, 400}}, {0, 0, 0, 0});
  Transform* mt = parts.menu->transform();
  for (size_t i = 0; i < panels.size(); ++i) {
    const MenuEntry& e = panels[i];
    Button* b = ui::MakeButton(world, mt, e.label + "MenuButton",
                               {Anchor::Top, {0, -50.f - 90.f * static_cast<float>(i)}, {280, 76}},
                               e.label);
    ui::Bind(b, parts.selector, "genBut");
    // Each button gets one call per panel, true for its own and false for the others, so a new
    // panel takes part simply by being in the list. The refresh is bound last, after the call that
    // shows the panel.
    for (const MenuEntry& other : panels) ui::BindActive(b, other.panel, other.panel == e.panel);
    if (e.shop) ui::Bind(b, e.shop, e.refresh);
  }
  // Set after the check above, so the repair shop gets the menu whether it was handed in or has
  // just been created.
  repair->MainMenu = parts.menu;
}

// The console (Control + Backslash) and the menu canvas it toggles, with buttons that damage
// the car on the stand so that the repair shop can be tried.
void BuildCheats(World& world, GarageParts& parts, CarRepairSystem* repair) {
  // The console and the menu are separate canvases, both starting hidden, and the controller on
  // the manager holds references to them. Stay with that split when adding buttons: console
  // widgets go on the first, car actions on the second.
  auto* cheat = parts.manager->AddComponent<CheatController>();
  GameObject* canvas = ui::Canvas(world, "CheatCanvas", 20);
  GameObject* panel = ui::Panel(world, canvas->transform(), "CheatPanel",
                                {Anchor::Top, {0, -340}, {600, 170}}, {0.02f, 0.02f, 0.03f, 0.95f});
  ui::Label(world, panel->transform(), "CheatTitle", {Anchor::Top, {0, -30}, {560, 44}}, "Console",
            30, kTitleColor, 3);
  GameObject* fieldObject =
      ui::Panel(world, panel->transform(), "CheatField", {Anchor::Top, {0, -105}, {560, 70}},
                {0.14f, 0.15f, 0.18f, 1});
  auto* field = fieldObject->AddComponent<InputField>();
  field->characterLimit = 64;
  // The typed text and the placeholder are two labels stretched over the same field, which is why
  // they use the same alignment.
  field->textComponent = ui::Label(world, fieldObject->transform(), "CheatFieldText",
                                   {Anchor::Stretch, {}, {}}, "", 34, Color::white(), 3);
  field->placeholder =
      ui::Label(world, fieldObject->transform(), "CheatFieldPlaceholder", {Anchor::Stretch, {}, {}},
                "Type a code, then Return", 30, {0.6f, 0.6f, 0.65f, 1}, 3);
  panel->SetActive(false);
  cheat->CheatUI = panel;
  cheat->CheatField = field;

  GameObject* menu = ui::Canvas(world, "CheatMenuCanvas", 15);
  GameObject* box = ui::Panel(world, menu->transform(), "CheatMenuPanel",
                              {Anchor::Bottom, {0, 330}, {760, 110}}, {0.05f, 0.02f, 0.02f, 0.9f});
  Button* dent = ui::MakeButton(world, box->transform(), "DebugDamageCarButton",
                                {Anchor::Left, {195, 0}, {350, 76}}, "Damage car (40)");
  // The life value is stored with the binding and repeated in the caption, so change both
  // together.
  ui::Bind(dent, repair, "SetCarLife", 40);
  Button* wreck = ui::MakeButton(world, box->transform(), "DebugWreckCarButton",
                                 {Anchor::Right, {-195, 0}, {350, 76}}, "Wreck car (10)");
  ui::Bind(wreck, repair, "SetCarLife", 10);
  menu->SetActive(false);
  cheat->MenuCanvas = menu;
}

}  // namespace

// Call this once, after the selector has its sounds and stat bars and the cars are built, since
// these are read here. It changes the car models in place and may fill in parts.menu.
void BuildTuningPanels(World& world, GarageParts& parts) {
  CarSelector* sel = parts.selector;
  GameObject* manager = parts.manager;
  // Cars and data are matched by index, so only the indices present in both lists are used.
  const int carCount = static_cast<int>(std::min(parts.cars.size(), parts.data.size()));

  auto* body = manager->AddComponent<TuningController>();
  auto* perf = manager->AddComponent<PerformanceTuning>();
  auto* details = manager->AddComponent<DetailsTuning1>();
  auto* repair = manager->AddComponent<CarRepairSystem>();
  // Until the first purchase stores "Money", every shop shows the selector's start money.
  body->Money = perf->Money = garage_data::kStartMoney;
  for (int i = 0; i < carCount; ++i) {
    BuiltCar& built = parts.cars[static_cast<size_t>(i)];
    const garage_data::GarageCar& data = parts.data[static_cast<size_t>(i)];
    // The selector's name for the car, the same text in every shop.
    const std::string& name = data.style.name;
    // Cars beyond the price table pay the last factor: car 7 becomes tier 5 with factor 4.0.
    // Without the limit the table would be read past its end.
    int tier = std::min(i, tuning_data::kCars - 1);
    CarRig rig = BuildRig(world, built, data.style);

    body->TuningCar.push_back(BodyShopCar(built, name, tier));
    perf->car.push_back(PerformanceShopCar(data, tier));

    DetailsTuning1::Cars d;
    d.name = name;
    d.WheelFL = rig.wheels[0];
    d.WheelFR = rig.wheels[1];
    d.WheelRL = rig.wheels[2];
    d.WheelRR = rig.wheels[3];
    // Each wheel is paired with the address of its own stock field, so one loop fills the four.
    // The positions are read after the rig is built and are therefore in the mounts' axes, ready
    // to be restored as they stand. A missing wheel is skipped.
    for (auto [t, stock] :
         {std::pair{d.WheelFL, &d.StockWheelFL}, std::pair{d.WheelFR, &d.StockWheelFR},
          std::pair{d.WheelRL, &d.StockWheelRL}, std::pair{d.WheelRR, &d.StockWheelRR}})
      if (t) *stock = t->localPosition();
    d.Body = rig.body;
    d.Tuning = rig.tuning;
    d.StockBody = rig.body->localPosition();
    if (rig.tuning) d.StockTuning = rig.tuning->localPosition();
    details->car.push_back(d);

    CarRepairSystem::Cars r;
    r.CarName = name;
    // The levels run from light to heavy and are scaled like the other prices: level 2 on car 1
    // costs 4500 * 1.4 = 6300.
    for (size_t l = 0; l < 3; ++l)
      r.DamagePrice[l] = tuning_data::Scaled(tuning_data::kRepairPrices[l], tier);
    r.Damage = rig.damage;
    repair->Car.push_back(r);
  }

  auto fits = FitSounds();
  // Pictures are added in category order, so a category number is also the index of its picture.
  // This has to happen before the panels are built.
  for (int c = 0; c < TuningController::kCategories; ++c)
    body->CategoryImage.push_back(BodyIcon(c));
  for (int c = 0; c < PerformanceTuning::kCategories; ++c)
    perf->CategoryImage.push_back(PerformanceIcon(c));
  body->ButtonSound = perf->ButtonSound = details->ButtonSound = repair->ButtonSound =
      sel->ButtonSound;
  body->BuySound = perf->BuySound = sel->BuySound;
  body->NotMoneySound = perf->NotMoneySound = repair->NotMoneySound = sel->NotMoneySound;
  body->FitSound = perf->FitSound = fits;
  repair->RepairSound = RepairSound();

  sel->BodyScript = body;
  sel->PerformanceScript = perf;
  sel->DetailsScript = details;

  GameObject* bodyPanel = BuildBodyPanel(world, parts, body);
  GameObject* perfPanel = BuildPerformancePanel(world, parts, perf);
  GameObject* suspensionPanel = BuildSuspensionPanel(world, parts, details);
  GameObject* repairPanel = BuildRepairPanels(world, parts, repair);
  // The four menu panels start hidden; a menu button shows one of them.
  for (GameObject* p : {bodyPanel, perfPanel, suspensionPanel, repairPanel}) p->SetActive(false);
  // The suspension entry has no shop to refresh, so its empty method name is never bound.
  BuildMenu(world, parts,
            {{"Body", bodyPanel, body, "UpdateAllValues"},
             {"Performance", perfPanel, perf, "UpdateAllValues"},
             {"Suspension", suspensionPanel, nullptr, ""},
             {"Repair", repairPanel, repair, "Load"}},
            repair);
  BuildCheats(world, parts, repair);
}

}  // namespace carcity
