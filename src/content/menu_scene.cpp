/*
 * Builds two screens in one scene: a yard with a drivable demo car under the main menu, and a city
 * car shop 400 m away with its own camera. Both screens share one canvas, and nothing is loaded to
 * move between them: the buttons switch the demo view, menu panel, shop view, car stand and shop
 * panel on and off. The other menu buttons leave through a SceneButton or OnlineEntry. Order
 * matters while building: the car comes before the rig and dashboard that refer to it, and the
 * shop comes last because its buttons need the finished demo view and menu panel.
 */
#include "content/menu_scene.h"

#include "content/car_models.h"
#include "content/character_demo_scene.h"
#include "content/garage_data.h"
#include "content/look_shop_scene.h"
#include "content/room_screen.h"
#include "content/scenes.h"
#include "content/ui_factory.h"
#include "garage/car_selection.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_synth.h"
#include "platform/core/tags_layers.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/scene_render.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "presentation/demo_car.h"
#include "presentation/follow_rigs.h"
#include "presentation/music_player.h"
#include "presentation/scene_flow.h"
#include "presentation/showroom_motion.h"
#include "profile/save_manager.h"

namespace carcity {

namespace {

using A = ui::Anchor;

// The menu's numbers in one place.
constexpr int kCityCars = 6;
// Indexed like kCityPaint and the cars on the stand: car 3 is garage style 3 in green at 25000.
// Adding a car means raising kCityCars, extending both tables and having that many entries in
// garage_data::Cars().
constexpr int kCityPrices[kCityCars] = {0, 8000, 15000, 25000, 40000, 60000};
const Color kCityPaint[kCityCars] = {{0.9f, 0.9f, 0.92f, 1}, {0.2f, 0.6f, 0.9f, 1},
                                     {0.9f, 0.3f, 0.1f, 1},  {0.15f, 0.7f, 0.3f, 1},
                                     {0.6f, 0.2f, 0.7f, 1},  {0.95f, 0.8f, 0.1f, 1}};
// The yard's side length; the walls are centred on its edges, 80 from the middle.
constexpr float kYard = 160;

// The profile's city money, shown followed by "₽".
class CityMoneyLabel : public Component {
  CARCITY_COMPONENT_NO_METHODS(CityMoneyLabel)

 public:
  Ref<Text> label;
  // Polled every frame, so a purchase shows without any event; with no SaveManager in the world
  // the label reads 0.
  void Update() override {
    SaveManager* s = SaveManager::instance(world());
    if (label) label->SetText(std::to_string(s ? s->money : 0) + "₽");
  }
};

std::shared_ptr<AudioClip> Tone(const char* name, synth::Wave wave, float hz, float seconds,
                                float lowpass) {
  synth::Tone t;
  t.wave = wave;
  t.startHz = hz;
  // Pitched waves slide down to 60% of their start, so the 70 Hz engine tone ends at 42 Hz. Noise
  // keeps one value at both ends.
  t.endHz = wave == synth::Wave::Noise ? hz : hz * 0.6f;
  t.seconds = seconds;
  t.amplitude = 0.5f;
  t.lowpassHz = lowpass;
  return synth::RenderTone(name, t);
}

// The size goes into both the mesh and the collider while the transform's scale is left alone, so
// the two match. A solid block gets only a collider; a caller that wants it loose adds the
// Rigidbody, as the crates do.
GameObject* Block(World& w, const std::string& name, Vector3 pos, Vector3 size, Color c,
                  bool solid) {
  GameObject* go = w.CreateGameObject(name);
  go->transform()->SetPosition(pos);
  Mesh m = meshes::Box(size);
  m.MarkChanged();
  go->AddComponent<MeshFilter>()->mesh = std::make_shared<Mesh>(std::move(m));
  auto mat = std::make_shared<Material>("Standard");
  mat->SetColor("_Color", c);
  go->AddComponent<MeshRenderer>()->material = mat;
  if (solid) go->AddComponent<BoxCollider>()->size = size;
  return go;
}

// The demo car: the garage's model on wheel colliders, each visible wheel the first child of its
// collider, driven by SmartCarController.
GameObject* BuildDemoCar(World& w) {
  // A copy of the table's entry, so the demo's red paint does not reach the garage's own car.
  garage_data::GarageCar gc = garage_data::Cars()[2];
  gc.style.paint = {0.85f, 0.08f, 0.08f, 1};
  BuiltCar car = BuildCar(w, gc.style);
  GameObject* root = car.root;
  root->name = "DemoCar";
  root->tag = std::string(tags::Player);
  car.body->SetColor("_Color", gc.style.paint);
  // The yard floor's top is at y = 0, so the car starts a little above it and settles on its
  // suspension.
  root->transform()->SetPosition({0, 0.4f, 0});
  auto* body = root->AddComponent<Rigidbody>();
  body->mass = 1200;
  body->interpolation = RigidbodyInterpolation::Interpolate;
  GameObject* shell = w.CreateGameObject("BodyCollider", root->transform());
  const CarStyle& s = gc.style;
  // The box is 0.7 tall around clearance + 0.4, so its underside is 0.05 above the clearance
  // height. That keeps the body off the ground and leaves the weight to the wheels.
  shell->transform()->SetLocalPosition({0, s.clearance + 0.4f, 0});
  shell->AddComponent<BoxCollider>()->size = {s.width, 0.7f, s.length};
  // A trigger a little larger than the body: what enters it is a crash.
  GameObject* bumper = w.CreateGameObject("CrashZone", root->transform());
  bumper->transform()->SetLocalPosition({0, s.clearance + 0.4f, 0});
  auto* zone = bumper->AddComponent<BoxCollider>();
  // Reaches 0.15 past the body box on each side, 0.2 at each end and 0.05 above and below, so
  // contact registers just before the solid box is hit. It must stay a trigger, or it would take
  // the knocks itself.
  zone->size = {s.width + 0.3f, 0.8f, s.length + 0.4f};
  zone->isTrigger = true;
  auto* crashSource = bumper->AddComponent<AudioSource>();
  // Keeps the source silent when the scene starts.
  crashSource->playOnAwake = false;
  auto* crash = bumper->AddComponent<CrashSound>();
  crash->crashs = {Tone("Crash1", synth::Wave::Noise, 1, 0.45f, 1400),
                   Tone("Crash2", synth::Wave::Noise, 1, 0.3f, 900)};

  auto* engine = root->AddComponent<AudioSource>();
  auto* smart = root->AddComponent<SmartCarController>();
  smart->maxMotorTorque = 900;
  smart->maxSteeringAngle = 30;
  smart->EngineSound = Tone("DemoEngine", synth::Wave::Saw, 70, 1.0f, 500);
  smart->EngineSound->name = "DemoEngine";
  (void)engine;
  AxleInfo front, rear;
  front.steering = true;
  rear.motor = true;
  // Relies on car.wheels running front left, front right, rear left, rear right: the first two go
  // to the steering axle, the last two to the driven one, and even indices are left. Wheel 2 is
  // therefore rear left.
  for (int wi = 0; wi < 4; ++wi) {
    Transform* model = car.wheels[static_cast<size_t>(wi)]->transform();
    // Swaps the first five characters of the wheel's name for "WheelCollider", so a name like
    // "WheelFL" would give "WheelColliderFL". A name shorter than five characters makes substr
    // throw.
    GameObject* go = w.CreateGameObject("WheelCollider" + model->gameObject()->name.substr(5),
                                        root->transform());
    // Read before the model is moved to its new parent, while its local position is still relative
    // to the car. The 0.1 lift is half of the 0.2 suspension travel, which puts the built wheel
    // position in the middle of the stroke.
    go->transform()->SetLocalPosition(model->localPosition() + Vector3{0, 0.1f, 0});
    auto* wc = go->AddComponent<WheelCollider>();
    wc->radius = s.wheelRadius;
    wc->suspensionDistance = 0.2f;
    wc->suspensionSpring = {38000, 4200, 0};
    // Passing true keeps the wheel's world pose, so it stays where BuildCar put it although its
    // parent now sits 0.1 higher.
    model->SetParent(go->transform(), true);
    model->SetSiblingIndex(0);
    // A reference, so the collider is stored in `front` or `rear` itself and not in a copy.
    AxleInfo& axle = wi < 2 ? front : rear;
    (wi % 2 == 0 ? axle.leftWheel : axle.rightWheel) = wc;
  }
  // The list copies both axles, so this has to follow the loop that fills in their wheels.
  smart->axleInfos = {front, rear};
  // Brake lamps: small red lights at the back.
  for (float side : {-1.f, 1.f}) {
    GameObject* lamp =
        w.CreateGameObject(side < 0 ? "BrakeLightL" : "BrakeLightR", root->transform());
    // 0.3 inside each flank and 0.2 behind the tail, so the light falls on the rear of the body
    // instead of starting inside it.
    lamp->transform()->SetLocalPosition({side * (s.width / 2 - 0.3f), 0.7f, -s.length / 2 - 0.2f});
    auto* l = lamp->AddComponent<Light>();
    l->type = LightType::Point;
    l->color = {1, 0.1f, 0.05f, 1};
    l->range = 3;
    // Dark at the start; the controller receives the lamps through BrakeLights.
    l->intensity = 0;
    smart->BrakeLights.push_back(l);
  }
  return root;
}

// Leaves the shop closed: stand, panel and view are all inactive on return. The demo view and menu
// panel are passed in because opening and closing the shop has to flip them the opposite way.
void BuildCityShop(World& w, Transform* canvas, GameObject* demoView, GameObject* menuPanel) {
  // The shop is its own screen: a stand far from the yard with a camera of its own.
  GameObject* view = w.CreateGameObject("CityShopView");
  // Not a child of the view, so it stays active, but the yard ends about 80 from the origin and
  // this lies at z = -400. It needs no collider because nothing drives here.
  Block(w, "ShopFloor", {0, -0.05f, -400}, {30, 0.1f, 30}, {0.2f, 0.21f, 0.25f, 1}, false);
  GameObject* cam = w.CreateGameObject("ShopCamera", view->transform());
  // The demo camera carries the same tag. Only one of them is active at a time, because the
  // buttons flip the shop view and the demo view in opposite directions.
  cam->tag = std::string(tags::MainCamera);
  auto* c = cam->AddComponent<Camera>();
  c->fieldOfView = 45;
  c->backgroundColor = {0.1f, 0.11f, 0.14f, 1};
  cam->transform()->SetPosition({4.8f, 2.2f, -394});
  cam->transform()->LookAt({0, 0.6f, -400});

  GameObject* stand = w.CreateGameObject("CityCarStand");
  // Switched off before the cars and CarSelection are added, so the selection has its prices,
  // label and buttons before the stand is first activated.
  stand->SetActive(false);
  stand->transform()->SetPosition({0, 0, -400});
  for (int i = 0; i < kCityCars; ++i) {
    CarStyle st = garage_data::Cars()[static_cast<size_t>(i)].style;
    st.name = "CityCar" + std::to_string(i);
    // The cars are built onto the stand in index order, the same order in which the prices are
    // pushed below; reordering one without the other would mix up the prices.
    BuiltCar car = BuildCar(w, st, stand->transform());
    car.body->SetColor("_Color", kCityPaint[i]);
  }
  stand->AddComponent<CarContainerAnimation>()->RotationIntensity = 0.4f;
  auto* audio = stand->AddComponent<AudioSource>();
  audio->playOnAwake = false;
  auto* shop = stand->AddComponent<CarSelection>();
  for (int p : kCityPrices) shop->carPrices.push_back(p);
  shop->purchase = synth::MakeBuyChime();

  GameObject* panel = ui::Panel(w, canvas, "CityShopPanel", {A::Stretch, {}, {}}, {0, 0, 0, 0});
  // The panel is invisible but covers the whole canvas, so it must not catch clicks meant for what
  // lies behind it.
  panel->GetComponent<Image>()->raycastTarget = false;
  Transform* pt = panel->transform();
  ui::Label(w, pt, "CityShopTitle", {A::Top, {0, -70}, {900, 90}}, "City car shop", 64,
            {1, 0.85f, 0.3f, 1});
  auto* money = panel->AddComponent<CityMoneyLabel>();
  money->label = ui::Label(w, pt, "CityMoneyText", {A::TopRight, {-200, -60}, {360, 70}}, "", 44,
                           {0.5f, 1, 0.5f, 1}, 5);
  shop->priceText = ui::Label(w, pt, "CityPriceText", {A::Bottom, {0, 230}, {500, 70}}, "", 48);
  Button* prev = ui::MakeButton(w, pt, "CityPreviousButton", {A::Left, {110, 0}, {140, 140}}, "<");
  // Both arrows call the same method; the bound argument, -1 or 1, gives the direction.
  ui::Bind(prev, shop, "ChangeCar", -1);
  Button* next = ui::MakeButton(w, pt, "CityNextButton", {A::Right, {-110, 0}, {140, 140}}, ">");
  ui::Bind(next, shop, "ChangeCar", 1);
  shop->previousButton = prev;
  shop->nextButton = next;
  Button* buy = ui::MakeButton(w, pt, "CityBuyButton", {A::Bottom, {0, 110}, {360, 110}}, "Buy",
                               {0.1f, 0.45f, 0.15f, 0.95f});
  ui::Bind(buy, shop, "BuyCar");
  shop->buy = buy;
  // Takes exactly the same place as the buy button, so only one of the two may be visible at a
  // time. CarSelection is given both.
  Button* play = ui::MakeButton(w, pt, "CityPlayButton", {A::Bottom, {0, 110}, {360, 110}}, "Play",
                                {0.15f, 0.3f, 0.6f, 0.95f});
  auto* city = play->gameObject()->AddComponent<SceneButton>();
  city->scene = "City";  // the online city of a later build; the log says when it is missing
  ui::Bind(play, city, "Load");
  shop->play = play;
  Button* back =
      ui::MakeButton(w, pt, "CityBackButton", {A::BottomRight, {-200, 110}, {300, 100}}, "Back");
  // The mirror image of the open button's five calls below. An object added to either screen needs
  // a call in both lists, or it stays on over the other screen.
  ui::BindActive(back, panel, false);
  ui::BindActive(back, view, false);
  ui::BindActive(back, stand, false);
  ui::BindActive(back, demoView, true);
  ui::BindActive(back, menuPanel, true);
  // The panel and view are hidden only after they are filled; the stand has been inactive since it
  // was created.
  panel->SetActive(false);
  view->SetActive(false);

  // Sits on the menu panel, so it disappears with the menu once the shop is open.
  Button* open = ui::MakeButton(w, menuPanel->transform(), "CityShopButton",
                                {A::TopLeft, {230, -290}, {380, 90}}, "City car shop");
  ui::BindActive(open, demoView, false);
  ui::BindActive(open, menuPanel, false);
  ui::BindActive(open, view, true);
  ui::BindActive(open, stand, true);
  ui::BindActive(open, panel, true);
}

}  // namespace

void BuildMenuScene(World& w, Scene&) {
  // The profile store lives from the first scene on; a later one never replaces it.
  w.CreateGameObject("SaveManager")->AddComponent<SaveManager>();
  w.CreateGameObject("MusicSection")->AddComponent<MusicPlayerChangeSection>()->Section =
      kTuningSection;

  GameObject* sun = w.CreateGameObject("Directional Light");
  auto* l = sun->AddComponent<Light>();
  l->intensity = 1.1f;
  l->shadows = true;
  sun->transform()->SetRotation(Quaternion::Euler(45, -40, 0));

  // The yard: a floor with walls and a few boxes to knock.
  Block(w, "YardFloor", {0, -0.5f, 0}, {kYard, 1, kYard}, {0.32f, 0.34f, 0.36f, 1}, true);
  // Sides 0 and 1 close the z ends and run along x, 2 and 3 close the x ends. A wall 1.5 tall
  // centred at 0.75 stands on the floor, and its 1 m thickness straddles the edge, leaving inner
  // faces at 79.5.
  for (int side = 0; side < 4; ++side) {
    float h = kYard / 2;
    Vector3 at = side == 0   ? Vector3{0, 0.75f, h}
                 : side == 1 ? Vector3{0, 0.75f, -h}
                 : side == 2 ? Vector3{h, 0.75f, 0}
                             : Vector3{-h, 0.75f, 0};
    Vector3 size = side < 2 ? Vector3{kYard, 1.5f, 1} : Vector3{1, 1.5f, kYard};
    Block(w, "YardWall" + std::to_string(side), at, size, {0.7f, 0.7f, 0.72f, 1}, true);
  }
  for (int i = 0; i < 8; ++i) {
    // A row along x in steps of 8, from -30 to 26, with z cycling through 25, 31 and 37. Crate 4
    // lands at x = 2, z = 31.
    GameObject* box =
        Block(w, "Crate" + std::to_string(i), {-30.f + 8.f * i, 0.5f, 25.f + (i % 3) * 6.f},
              {1, 1, 1}, {0.8f, 0.55f, 0.2f, 1}, true);
    box->AddComponent<Rigidbody>()->mass = 40;
  }

  // The demo drive with its rig.
  GameObject* demoView = w.CreateGameObject("DemoView");
  // Built at the scene's root and not under the demo view, so opening the shop switches off the
  // rig and its camera but leaves the car itself active.
  GameObject* car = BuildDemoCar(w);
  GameObject* rig = w.CreateGameObject("CameraRig", demoView->transform());
  auto* smartRig = rig->AddComponent<SmartCameraController>();
  smartRig->Car = car->transform();
  smartRig->PositionLerpTime = 6;
  smartRig->RotationLerpTime = 3;
  GameObject* cam = w.CreateGameObject("Main Camera", rig->transform());
  cam->tag = std::string(tags::MainCamera);
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 45;
  camera->backgroundColor = {0.5f, 0.62f, 0.8f, 1};
  // The rig follows the car; the camera keeps this fixed offset inside it, above and behind,
  // tilted 12 degrees down.
  cam->transform()->SetLocalPosition({0, 2.6f, -7});
  cam->transform()->SetLocalRotation(Quaternion::Euler(12, 0, 0));
  cam->AddComponent<CameraShake>();
  cam->AddComponent<CameraZoom>();

  ui::EventSystemObject(w);
  GameObject* canvas = ui::Canvas(w, "MenuCanvas");
  Transform* ct = canvas->transform();
  GameObject* menu = ui::Panel(w, ct, "MenuPanel", {A::Stretch, {}, {}}, {0, 0, 0, 0});
  menu->GetComponent<Image>()->raycastTarget = false;
  Transform* mt = menu->transform();
  ui::Label(w, mt, "MenuTitle", {A::TopLeft, {230, -80}, {420, 100}}, "carcity", 80,
            {1, 0.85f, 0.3f, 1});
  Button* garage =
      ui::MakeButton(w, mt, "GarageButton", {A::TopLeft, {230, -190}, {380, 90}}, "Garage");
  auto* toGarage = garage->gameObject()->AddComponent<SceneButton>();
  toGarage->scene = kTuningSceneName;
  ui::Bind(garage, toGarage, "Load");
  // The left column uses slots 100 apart for buttons 90 tall, from -190 down to -590. They are not
  // created in that order: the city shop's takes -290 and the online one -490, so the next free
  // slot is -690.
  Button* onFoot =
      ui::MakeButton(w, mt, "OnFootButton", {A::TopLeft, {230, -390}, {380, 90}}, "On foot");
  auto* toDemo = onFoot->gameObject()->AddComponent<SceneButton>();
  toDemo->scene = kCharacterDemoSceneName;
  ui::Bind(onFoot, toDemo, "Load");
  Button* looks =
      ui::MakeButton(w, mt, "LookShopButton", {A::TopLeft, {230, -590}, {380, 90}}, "Look shop");
  auto* toLooks = looks->gameObject()->AddComponent<SceneButton>();
  toLooks->scene = kLookShopSceneName;
  ui::Bind(looks, toLooks, "Load");
  Button* online =
      ui::MakeButton(w, mt, "OnlineButton", {A::TopLeft, {230, -490}, {380, 90}}, "Онлайн");
  ui::Bind(online, online->gameObject()->AddComponent<OnlineEntry>(), "Open");
  auto* dash = menu->AddComponent<UIdashboard>();
  // Needs the controller that BuildDemoCar put on the car's root.
  dash->controller = car->GetComponent<SmartCarController>();
  dash->speed = ui::Label(w, mt, "DemoSpeed", {A::BottomRight, {-220, 60}, {400, 70}}, "0 Km/h", 48,
                          Color::white(), 5);
  ui::Label(w, mt, "MenuKeys", {A::BottomLeft, {530, 40}, {1040, 40}},
            "Demo drive: arrows/WASD  B look back  Z zoom  H horn on the tracks", 24,
            {0.85f, 0.87f, 0.9f, 0.85f}, 3);
  // Has to come after the demo view and the menu panel, since its buttons hold on to both.
  BuildCityShop(w, ct, demoView, menu);
}

}  // namespace carcity
