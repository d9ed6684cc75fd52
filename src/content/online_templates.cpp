/*
 * Assembles the online city's players and cars from components and registers their builder
 * functions as prefabs in a World's resources. A city car starts as a painted body shared with the
 * shop display, then gains physics, wheels and network components. The first registration in a
 * World is kept as a service, and later calls return that same set. Separately,
 * BuildLocalPlayerKit takes an already built character and adds the camera, HUD and enter/exit
 * buttons around it; its later steps depend on the HUD's canvas.
 */
#include "content/online_templates.h"

#include "character/cam_pivot_controller.h"
#include "character/character_template.h"
#include "character/game_manager_and_ui.h"
#include "character/third_person_controller.h"
#include "content/car_models.h"
#include "content/garage_data.h"
#include "content/ui_factory.h"
#include "online/c_player_template.h"
#include "online/car_model.h"
#include "online/plx_enter_exit_canvas.h"
#include "online/plx_enter_exit_manager.h"
#include "online/plx_enter_exit_player.h"
#include "online/plx_enter_exit_vehicle.h"
#include "online/plx_events.h"
#include "online/plx_tarn.h"
#include "online/remote_copy.h"
#include "platform/core/tags_layers.h"
#include "platform/core/world.h"
#include "platform/net/pose_sync.h"
#include "platform/net/world_link.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/scene_render.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_wheel.h"
#include "presentation/follow_rigs.h"

namespace carcity {

namespace {

using A = ui::Anchor;

// The city cars' paints: the first six are the city car shop's stand, the rest new colours on
// the same six bodies.
const Color kCityCarPaint[kCityCarCount] = {
    {0.9f, 0.9f, 0.92f, 1},   {0.2f, 0.6f, 0.9f, 1},   {0.9f, 0.3f, 0.1f, 1},
    {0.15f, 0.7f, 0.3f, 1},   {0.6f, 0.2f, 0.7f, 1},   {0.95f, 0.8f, 0.1f, 1},
    {0.08f, 0.08f, 0.1f, 1},  {0.75f, 0.1f, 0.15f, 1}, {0.1f, 0.25f, 0.6f, 1},
    {0.55f, 0.55f, 0.58f, 1}, {1.f, 0.45f, 0.7f, 1},   {0.3f, 0.9f, 0.85f, 1},
    {0.45f, 0.3f, 0.15f, 1},  {0.6f, 0.85f, 0.2f, 1}};

constexpr float kBrakeScale = 0.4f;  // as the garage's drivable cars
// The character reaches for a car at chest height: the city cars' bodies are lower than 1.5 m.
constexpr float kReachHeight = 1.0f;

// A city car: the garage's body on a rigid body with the vehicle controller and four wheel
// colliders, networked and enterable.
BuiltCar CityCarBody(World& w, int number, Transform* parent) {
  // The body repeats every six numbers but the paint does not: number 8 takes garage entry 2 and
  // paint 8. The paint array is indexed unchecked, so number must stay within 0 and kCityCarCount
  // - 1.
  CarStyle s = garage_data::Cars()[static_cast<size_t>(number) % 6].style;
  s.name = "CityCar" + std::to_string(number);
  BuiltCar car = BuildCar(w, s, parent);
  car.body->SetColor("_Color", kCityCarPaint[number]);
  return car;
}

// Takes the visual body from CityCarBody and adds what makes it drivable. The style is read again
// here because the collider, wheel and centre of mass sizes come from it.
GameObject* BuildCityCar(World& w, int number) {
  const garage_data::GarageCar gc = garage_data::Cars()[static_cast<size_t>(number) % 6];
  CarStyle s = gc.style;
  s.name = "CityCar" + std::to_string(number);
  BuiltCar car = CityCarBody(w, number, nullptr);
  GameObject* root = car.root;
  root->name = s.name;
  root->layer = layers::VehicleMeshCollider;
  Transform* rt = root->transform();
  // Measured from the root's origin: a clearance of 0.2 and a body height of 0.5 give 0.5. The
  // rigid body and the vehicle controller both receive this value and must agree.
  Vector3 com{0, s.clearance + 0.6f * s.bodyHeight, 0};

  auto* body = root->AddComponent<Rigidbody>();
  // Mass follows the body, not the paint: 1100 for number 0 up to 1400 for number 5, and number 8
  // weighs 1220 like number 2.
  body->mass = 1100 + 60.f * static_cast<float>(number % 6);
  body->interpolation = RigidbodyInterpolation::Interpolate;
  body->centerOfMass = com;
  GameObject* shell = w.CreateGameObject("BodyCollider", rt);
  shell->layer = layers::VehicleMeshCollider;
  // One box covers the body and the lower 80% of the cabin. Raising its centre by half its height
  // puts the underside exactly at the clearance, so the box leaves the gap under the car to the
  // wheels.
  float h = s.bodyHeight + s.cabinHeight * 0.8f;
  shell->transform()->SetLocalPosition({0, s.clearance + h / 2, 0});
  shell->AddComponent<BoxCollider>()->size = {s.width, h, s.length};

  auto* vc = root->AddComponent<VehicleController>();
  // Horsepower adds to a base speed: 300 gives 140 + 45 = 185.
  vc->maxspeed = 140 + gc.horsePower * 0.15f;
  vc->maxEngineTorque = gc.torque;
  vc->brakeTorque = gc.brakeTorque * kBrakeScale;
  vc->steerAngle = 32;
  // Numbers 5 and 11, which share the sixth garage body, drive all wheels; the others keep the
  // controller's default.
  if (number % 6 == 5) vc->driveType = DriveType::AllWheel;
  vc->centerOfMassOffset = com;
  // An instantiated car starts with control off, so it has to be enabled before it can be driven.
  vc->canControl = false;
  const char* names[4] = {"WheelColliderFL", "WheelColliderFR", "WheelColliderRL",
                          "WheelColliderRR"};
  // names, slots and car.wheels are matched by index alone, so all three must keep the order front
  // left, front right, rear left, rear right.
  Ref<VehicleWheel>* slots[4] = {&vc->FrontLeftWheel, &vc->FrontRightWheel, &vc->RearLeftWheel,
                                 &vc->RearRightWheel};
  for (int i = 0; i < 4; ++i) {
    Transform* model = car.wheels[static_cast<size_t>(i)]->transform();
    GameObject* go = w.CreateGameObject(names[i], rt);
    // The collider sits 0.05 above the wheel model, half of the 0.1 suspension distance set below;
    // change the two together.
    go->transform()->SetLocalPosition(model->localPosition() + Vector3{0, 0.05f, 0});
    auto* wc = go->AddComponent<WheelCollider>();
    wc->radius = s.wheelRadius;
    wc->suspensionDistance = 0.1f;
    wc->suspensionSpring = {70000, 6000, 0};
    auto* vw = go->AddComponent<VehicleWheel>();
    vw->wheelCollider = wc;
    vw->wheelModel = model;
    *slots[i] = vw;
  }
  // The exit point lies 0.8 beyond the car's negative x side: a width of 1.9 puts it at x = -1.75.
  // Its name comes from Plx_EnterExitVehicle's own constant, which keeps the two in step.
  GameObject* out = w.CreateGameObject(Plx_EnterExitVehicle::kGetOutName, rt);
  out->transform()->SetLocalPosition({-(s.width / 2 + 0.8f), 0.1f, 0});

  root->AddComponent<NetworkView>();
  root->AddComponent<PoseSync>();
  root->AddComponent<RemoteCar>();
  root->AddComponent<Plx_EnterExitVehicle>();
  root->AddComponent<Plx_TarnVehicle>();
  return root;
}

// The character is built at the origin; the spawn points go to AddNetworkedPlayer. The same seat
// component is handed to Plx_TarnPlayer, so both work on one enter/exit state.
GameObject* BuildOnlinePlayer(World& w, const std::vector<Vector3>& spawnPoints) {
  CharacterParts parts = BuildCharacter(w, Vector3::zero());
  GameObject* root = parts.root;
  root->name = kOnlinePlayerName;
  root->tag = std::string(tags::PlayerLocal);  // copies of other players turn "PlayerOther"
  parts.controller->EnabledPunchAttacks = true;
  parts.controller->PunchCollisionParticle = "PunchHit";
  root->AddComponent<NetworkView>();
  // The networked player: spawn point, looks, overhead name and health bar.
  AddNetworkedPlayer(w, root, spawnPoints);
  root->AddComponent<PoseSync>();
  root->AddComponent<RemoteCharacter>();
  auto* seat = root->AddComponent<Plx_EnterExitPlayer>();
  seat->isTPSController = true;
  seat->rayHeight = kReachHeight;
  root->AddComponent<Plx_TarnPlayer>()->player = seat;
  return root;
}

// Repeats BuildOnlinePlayer's setup without AddNetworkedPlayer and the punch particle, so a change
// to the seat or the network components usually belongs in both.
GameObject* BuildTarnPlayer(World& w) {
  CharacterParts parts = BuildCharacter(w, Vector3::zero());
  GameObject* root = parts.root;
  root->name = kTarnPlayerName;
  root->tag = std::string(tags::PlayerLocal);
  parts.controller->EnabledPunchAttacks = true;
  root->AddComponent<NetworkView>();
  root->AddComponent<PoseSync>();
  root->AddComponent<RemoteCharacter>();
  auto* seat = root->AddComponent<Plx_EnterExitPlayer>();
  seat->isTPSController = true;
  seat->rayHeight = kReachHeight;
  root->AddComponent<Plx_TarnPlayer>()->player = seat;
  return root;
}

GameObject* Networked(World& w, const char* name) {
  GameObject* go = w.CreateGameObject(name);
  go->AddComponent<NetworkView>();
  return go;
}

// A type of its own to look the set up by among the World's services; being local to this
// namespace, it cannot be requested from elsewhere.
struct Registered {
  OnlineTemplates templates;
};

}  // namespace

const OnlineTemplates& RegisterOnlineTemplates(World& world,
                                               const std::vector<Vector3>& spawnPoints) {
  // The first call decides the spawn points: a later call with a different list gets the earlier
  // templates, and its list is ignored.
  if (auto* r = world.service<Registered>()) return r->templates;
  OnlineTemplates t;
  Resources& res = world.resources();
  // Loads the prefab back after adding it, so the returned set refers to what the resources hand
  // out for that path.
  auto add = [&](const std::string& path, std::function<GameObject*(World&)> build) {
    res.AddPrefab(path, Prefab{path, std::move(build)});
    return res.LoadPrefab(path);
  };
  // The points are captured by copy because the builder outlives this call and the caller's vector
  // may be gone by then.
  t.player =
      add(kOnlinePlayerName, [spawnPoints](World& w) { return BuildOnlinePlayer(w, spawnPoints); });
  t.manager = add(kOnlineManagerName, [](World& w) { return Networked(w, kOnlineManagerName); });
  t.camera = add(kOnlineCameraName, [](World& w) { return Networked(w, kOnlineCameraName); });
  RegisterCityCars(world);
  // These prefabs are separate objects from the ones RegisterCityCars adds, though they run the
  // same builder. Compare them by name, not by pointer.
  for (int i = 0; i < kCityCarCount; ++i) {
    std::string name = "CityCar" + std::to_string(i);
    // CarModel names the resource "cars/" + the template's own name.
    t.cars.push_back(
        std::make_shared<Prefab>(Prefab{name, [i](World& w) { return BuildCityCar(w, i); }}));
  }
  // A copy of the list of shared pointers for the lambda to own, since t is a local that ends with
  // this function.
  auto cars = t.cars;
  t.carController = add(kOnlineCarControllerName, [cars](World& w) {
    GameObject* go = Networked(w, kOnlineCarControllerName);
    go->AddComponent<CarModel>()->carModels = cars;
    return go;
  });
  // The returned reference must point into the object the World keeps, not into the local t.
  auto keep = std::make_shared<Registered>();
  keep->templates = t;
  return world.SetService(keep)->templates;
}

// The check is made per car, so repeated calls add nothing twice. The key is "cars/CityCar3" while
// the prefab's own name is "CityCar3", the name its root object also gets.
void RegisterCityCars(World& world) {
  Resources& res = world.resources();
  for (int i = 0; i < kCityCarCount; ++i) {
    std::string name = "CityCar" + std::to_string(i);
    if (!res.LoadPrefab("cars/" + name))
      res.AddPrefab("cars/" + name, Prefab{name, [i](World& w) { return BuildCityCar(w, i); }});
  }
}

void RegisterTarnPlayer(World& world) {
  Resources& res = world.resources();
  if (!res.LoadPrefab(kTarnPlayerName))
    res.AddPrefab(kTarnPlayerName, Prefab{kTarnPlayerName, BuildTarnPlayer});
}

// Sharing CityCarBody with the drivable car means a change of body or paint shows in both; the
// same range of numbers applies.
GameObject* BuildCityCarDisplay(World& w, int number, Transform* parent) {
  return CityCarBody(w, number, parent).root;
}

// Works on a finished character, so it must run after the character's builder. Without a
// ThirdPersonController it builds nothing.
void BuildLocalPlayerKit(World& w, GameObject* character, bool mobile) {
  auto* tpc = character->GetComponent<ThirdPersonController>();
  if (!tpc) return;
  CharacterParts parts{character, tpc};
  CamPivotController* rig = BuildCameraRig(w, parts);
  OnFootHud hud = BuildOnFootHud(w, mobile, tpc);
  // The controller can be linked only now, because BuildOnFootHud creates the game object and
  // itself needs the controller.
  tpc->Game = hud.game;
  // The player's own name and bar would stand in front of its camera: only the others see them.
  if (Transform* overhead = character->transform()->Find("Overhead"))
    overhead->gameObject()->SetActive(false);
  if (auto* seat = character->GetComponent<Plx_EnterExitPlayer>())
    seat->characterCamera = rig->gameObject()->GetComponentInChildren<Camera>(true);

  // The car chase camera, switched on while the player drives.
  GameObject* carRig = w.CreateGameObject("CarCameraRig");
  carRig->tag = std::string(tags::CarCameraLocal);
  auto* follow = carRig->AddComponent<TrackCameraRig>();
  GameObject* cam = w.CreateGameObject("CarCamera", carRig->transform());
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 55;
  camera->farClipPlane = 600;
  camera->backgroundColor = {0.5f, 0.62f, 0.8f, 1};
  // From 6.5 behind and 2.6 up, a 12 degree downward pitch drops the line of sight by about 1.4,
  // so it passes some 1.2 above the rig's origin.
  cam->transform()->SetLocalPosition({0, 2.6f, -6.5f});
  cam->transform()->SetLocalRotation(Quaternion::Euler(12, 0, 0));
  auto* shake = cam->AddComponent<CameraShake>();
  shake->ShakeIntensity = shake->RestIntensity = 0.1f;
  follow->Shake = shake;
  carRig->SetActive(false);
  // Raised once the rig is wired and switched off, so listeners receive a complete rig. It comes
  // before the canvas check and therefore happens even when there is no canvas.
  VehiclePlatform::Of(w).OnCameraSpawned.Raise(follow);

  // The vehicle platform's info label ("Сесть в машину" in front of an own car) and the
  // enter/exit buttons of the phone layout.
  GameObject* canvas = hud.game->All_UI.get();
  Transform* ct = canvas ? canvas->transform() : nullptr;
  // Without a canvas the cameras and the HUD links remain, but the label, the mobileInput setting
  // and the enter/exit panels are skipped.
  if (!ct) return;
  Text* info = ui::Label(w, ct, "VehicleInfoText", {A::Bottom, {0, 190}, {900, 60}}, "", 40,
                         {1, 0.95f, 0.6f, 1});
  // The label is 900 wide; as a raycast target it would catch touches meant for controls beneath
  // it.
  info->raycastTarget = false;
  VehiclePlatform& platform = VehiclePlatform::Of(w);
  platform.infoLabel = info;
  platform.mobileInput = mobile;
  GameObject* panels = w.CreateGameObject("EnterExitPanels", hud.game->transform());
  auto* switcher = panels->AddComponent<Plx_EnterExitCharacterUICanvas>();
  Plx_EnterExitManager* manager = Plx_EnterExitManager::Instance(w);
  // Both buttons take the same rectangle and call the same Interact on the manager; they differ in
  // name and label.
  auto button = [&](const char* name, const char* label) {
    Button* b = ui::MakeButton(w, ct, name, {A::Right, {-160, -120}, {240, 110}}, label);
    ui::Bind(b, manager, "Interact");
    return b->gameObject();
  };
  switcher->UisOnFoot = button("GetInButton", "Сесть");
  switcher->UisInVehicle = button("GetOutButton", "Выйти");
  // The buttons are created on desktop too, so the switcher's fields are filled, but there they
  // start hidden.
  if (!mobile) {
    switcher->UisOnFoot->SetActive(false);
    switcher->UisInVehicle->SetActive(false);
  }
}

}  // namespace carcity
