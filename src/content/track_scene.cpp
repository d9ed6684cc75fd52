/*
 * Registers a scene for each track layout and assembles it when it loads. Each registration has
 * two halves: a preparation function that advances a cached TrackBuilder by one slice per call,
 * and a builder that takes the finished geometry out of the cache or makes it on the spot.
 * BuildTrack then places light, meshes, colliders, camera, player car, traffic and race rules, all
 * positioned from the sampled centre line. The interface comes last, because it writes its labels
 * and panels into the race mode and the car spawner. Restarting and leaving both go through the
 * spawner's Back call with a scene name.
 */
#include "content/track_scene.h"

#include <map>
#include <memory>

#include "content/car_templates.h"
#include "content/garage_data.h"
#include "content/scenes.h"
#include "content/track_geometry.h"
#include "content/ui_factory.h"
#include "garage/car_spawner.h"
#include "garage/race_mode.h"
#include "platform/core/screen.h"
#include "platform/core/tags_layers.h"
#include "platform/physics/collider.h"
#include "platform/render/scene_render.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_controller.h"
#include "presentation/follow_rigs.h"
#include "presentation/music_player.h"
#include "presentation/touch_pedals.h"
#include "presentation/traffic_driver.h"

namespace carcity {

namespace {

using A = ui::Anchor;

// Geometry prepared during a loading screen, by scene name; taken by the scene's builder.
struct TrackCache {
  // An entry lives from the first preparation call for its scene until BuildTrack takes the
  // geometry and erases it.
  std::map<std::string, std::unique_ptr<tracks::TrackBuilder>> building;
};

// Each world has its own cache, held as a service and created on first use, so preparation and
// building find the same one.
TrackCache& Cache(World& w) {
  if (auto* c = w.service<TrackCache>()) return *c;
  return *w.SetService(std::make_shared<TrackCache>());
}

GameObject* MeshObject(World& w, const std::string& name, const std::shared_ptr<Mesh>& mesh,
                       float gloss) {
  GameObject* go = w.CreateGameObject(name);
  go->AddComponent<MeshFilter>()->mesh = mesh;
  auto m = std::make_shared<Material>("Standard");
  m->name = name + "Material";
  // The colours are in the mesh's vertices, so the material stays white in order not to tint them.
  m->SetColor("_Color", Color::white());
  m->SetFloat("_Glossiness", gloss);
  auto* r = go->AddComponent<MeshRenderer>();
  r->material = m;
  r->castShadows = false;
  return go;
}

// The speed and gear label of the player's car.
class TrackDashboard : public Component {
  CARCITY_COMPONENT_NO_METHODS(TrackDashboard)

 public:
  Ref<Text> speed;
  void Update() override {
    if (!speed) return;
    // The player's car is looked up again each frame, so the label copes with a car that does not
    // exist yet or has been replaced.
    GameObject* p = world().FindWithTag("Player");
    VehicleController* c = p ? p->GetComponent<VehicleController>() : nullptr;
    if (!c) return;
    // Shows the rounded size of the speed without its sign: -12.6 becomes 13. Reversing shows up
    // as gear R instead.
    int kmh = static_cast<int>(std::fabs(c->speed) + 0.5f);
    std::string gear = c->currentGear < 0 ? "R" : std::to_string(c->currentGear);
    speed->SetText(std::to_string(kmh) + " km/h  " + gear);
  }
};

// Places the traffic cars once, in Start. BuildTrack fills in the fields after adding the
// component, so they can't be used any earlier than that.
class OtherCars : public Component {
  CARCITY_COMPONENT_NO_METHODS(OtherCars)

 public:
  std::vector<std::shared_ptr<const Prefab>> templates;
  std::shared_ptr<tracks::TrackGeometry> geometry;
  int count = 0;
  float laneOffset = 3;
  bool playerSlides = false;  // the drift yard: the player's car without traction control
  void Start() override {
    // Stands before the early return below, so the drift setting reaches the player's car even
    // when there is no traffic to place.
    if (playerSlides)
      if (GameObject* p = world().FindWithTag("Player"))
        if (auto* vc = p->GetComponent<VehicleController>()) vc->tractionControl = false;
    if (templates.empty() || !geometry) return;
    const tracks::CentreLine& line = geometry->line;
    size_t n = line.points.size();
    for (int k = 0; k < count; ++k) {
      // The first car is at sample 30 and the others follow 25 samples apart: car 3 is at 30 + 75
      // = 105. On a short loop the remainder wraps them round.
      size_t i = (static_cast<size_t>(30 + 25 * k)) % n;
      // Even cars drive right of the centre line, odd ones left; all of them head in the driving
      // direction.
      float lane = (k % 2 == 0 ? 1.f : -1.f) * laneOffset;
      Vector3 at = line.points[i] + line.Right(i) * lane + Vector3{0, 0.03f, 0};
      GameObject* car =
          world().Instantiate(*templates[static_cast<size_t>(k) % templates.size()], at,
                              Quaternion::LookRotation(line.tangents[i], Vector3::up()));
      car->name = "OtherCar" + std::to_string(k);
      if (auto* d = car->GetComponent<TrafficDriver>()) {
        d->Path = line.points;
        d->Lane = lane;
        // Target speeds repeat after five cars: 50, 56, 62, 68, 74.
        d->TargetSpeed = 50 + 6.f * static_cast<float>(k % 5);
      }
    }
  }
};

// Creates the labels, panels and touch controls, and hands them to the components that update
// them. `mode` and `spawner` must already exist, since both are written to and the buttons call
// the spawner.
void BuildHud(World& w, const tracks::TrackLayout& L, RaceMode* mode, CarSpawner* spawner) {
  GameObject* canvas = ui::Canvas(w, "TrackCanvas", 5);
  Transform* ct = canvas->transform();
  ui::Label(w, ct, "TrackTitle", {A::TopLeft, {260, -50}, {480, 60}}, L.name, 40,
            {1, 0.85f, 0.3f, 1}, 3);
  mode->TimeText = ui::Label(w, ct, "RaceTime", {A::Top, {0, -60}, {300, 80}}, "", 64);
  mode->ScoreText = ui::Label(w, ct, "RaceScore", {A::TopRight, {-170, -60}, {300, 70}}, "0", 56,
                              {0.5f, 1, 0.5f, 1}, 5);
  mode->LapText = ui::Label(w, ct, "RaceLap", {A::TopRight, {-170, -130}, {300, 50}}, "", 36,
                            Color::white(), 5);
  auto* dash = canvas->AddComponent<TrackDashboard>();
  dash->speed = ui::Label(w, ct, "Speedometer", {A::BottomRight, {-220, 60}, {400, 70}}, "", 48,
                          Color::white(), 5);
  ui::Label(w, ct, "TrackKeys", {A::BottomLeft, {480, 40}, {940, 40}},
            "Arrows/WASD drive  Space handbrake  Shift nitro  Esc pause", 24,
            {0.85f, 0.87f, 0.9f, 0.8f}, 3);

  // Pause panel: resume, try again, back to the garage.
  GameObject* pause =
      ui::Panel(w, ct, "PausePanel", {A::Center, {0, 0}, {640, 520}}, {0.05f, 0.06f, 0.08f, 0.95f});
  Transform* pt = pause->transform();
  ui::Label(w, pt, "PauseTitle", {A::Top, {0, -70}, {500, 80}}, "Paused", 60, {1, 0.85f, 0.3f, 1});
  Button* resume = ui::MakeButton(w, pt, "ResumeButton", {A::Center, {0, 50}, {380, 90}}, "Resume");
  ui::Bind(resume, spawner, "PauseTheGame");
  Button* again =
      ui::MakeButton(w, pt, "RestartButton", {A::Center, {0, -60}, {380, 90}}, "Restart");
  // Back takes the scene to load: the track's own name starts it afresh, while the garage button
  // below passes the tuning scene's name.
  again->onClick.AddCall(spawner, "Back", L.sceneName);
  Button* garage =
      ui::MakeButton(w, pt, "GarageButton", {A::Center, {0, -170}, {380, 90}}, "Garage");
  garage->onClick.AddCall(spawner, "Back", std::string(kTuningSceneName));
  pause->SetActive(false);
  // The spawner gets the panel because its PauseTheGame is what the Resume button calls.
  spawner->PauseUI = pause;

  // The result at the end of the time.
  GameObject* result = ui::Panel(w, ct, "ResultPanel", {A::Center, {0, 0}, {700, 440}},
                                 {0.05f, 0.06f, 0.08f, 0.95f});
  Transform* rt = result->transform();
  ui::Label(w, rt, "ResultTitle", {A::Top, {0, -60}, {600, 80}}, "Time!", 60, {1, 0.85f, 0.3f, 1});
  mode->ResultText = ui::Label(w, rt, "ResultText", {A::Center, {0, 20}, {640, 140}}, "", 40);
  Button* more =
      ui::MakeButton(w, rt, "ResultAgainButton", {A::Bottom, {-170, 70}, {300, 90}}, "Again");
  more->onClick.AddCall(spawner, "Back", L.sceneName);
  Button* home =
      ui::MakeButton(w, rt, "ResultGarageButton", {A::Bottom, {170, 70}, {300, 90}}, "Garage");
  home->onClick.AddCall(spawner, "Back", std::string(kTuningSceneName));
  result->SetActive(false);
  mode->ResultPanel = result;

  // The phone's pedals and steering.
  Screen* screen = w.service<Screen>();
  // A world without a Screen service is treated like a desktop and gets no touch controls.
  if (screen && screen->mobile) {
    auto* pedals = canvas->AddComponent<TouchPedals>();
    auto pad = [&](const char* name, ui::Place place, const char* label) {
      Button* b = ui::MakeButton(w, ct, name, place, label, {0.15f, 0.16f, 0.2f, 0.6f});
      // No click is bound to these buttons. TouchPedals receives just their rectangles, as areas
      // of the screen, so the button serves as the picture of the pedal.
      return b->gameObject()->GetComponent<RectTransform>();
    };
    pedals->Left = pad("SteerLeft", {A::BottomLeft, {150, 170}, {220, 220}}, "<");
    pedals->Right = pad("SteerRight", {A::BottomLeft, {400, 170}, {220, 220}}, ">");
    pedals->Brake = pad("BrakePedal", {A::BottomRight, {-400, 190}, {180, 260}}, "Brake");
    pedals->Gas = pad("GasPedal", {A::BottomRight, {-170, 190}, {180, 260}}, "Gas");
    pedals->Handbrake = pad("HandbrakeButton", {A::BottomRight, {-400, 400}, {180, 110}}, "Hand");
    pedals->Nitro = pad("NitroButton", {A::BottomRight, {-170, 400}, {180, 110}}, "N2O");
  }
}

// Assembles a whole track scene from its layout. `number` is the track's position in the list and
// is passed on to the race mode.
void BuildTrack(World& w, int number, const tracks::TrackLayout& L) {
  // The geometry: prepared during the loading screen, else made now.
  std::shared_ptr<tracks::TrackGeometry> g;
  TrackCache& cache = Cache(w);
  if (auto it = cache.building.find(L.sceneName); it != cache.building.end()) {
    // Finish also runs slices the loading screen did not get to. The geometry is shared, so it
    // survives erasing the builder, and the next visit to the track starts with a fresh one.
    g = it->second->Finish();
    cache.building.erase(it);
  } else {
    g = tracks::BuildTrackGeometry(L);
  }

  // Light and sky.
  GameObject* sun = w.CreateGameObject("Directional Light");
  auto* light = sun->AddComponent<Light>();
  light->intensity = 1.1f;
  light->color = L.sun;
  light->shadows = false;  // the software renderer cannot afford them over a whole track
  sun->transform()->SetRotation(Quaternion::Euler(L.sunPitch, L.sunYaw, 0));

  // Meshes and colliders.
  MeshObject(w, "Ground", g->ground, 0.1f);
  MeshObject(w, "Road", g->road, 0.35f);
  if (g->kerbs) MeshObject(w, "Kerbs", g->kerbs, 0.3f);
  if (g->barriers) MeshObject(w, "Barriers", g->barriers, 0.5f);
  if (g->buildings) MeshObject(w, "Buildings", g->buildings, 0.2f);
  GameObject* surface = w.CreateGameObject("TrackSurface");
  surface->layer = layers::Terrain;
  // The visible meshes above have no colliders. Cars drive on this single merged mesh, which
  // includes ground, pad, road and kerbs.
  surface->AddComponent<MeshCollider>()->sharedMesh = g->surface;
  // The walls are null on a track without barriers, pad fence or buildings, and then there is
  // nothing to collide with.
  if (g->walls) {
    GameObject* walls = w.CreateGameObject("TrackWalls");
    walls->layer = layers::Walls;
    walls->AddComponent<MeshCollider>()->sharedMesh = g->walls;
  }

  // The chase camera: a rig on the car's heading with a shaking, zooming camera.
  GameObject* rig = w.CreateGameObject("CarCameraRig");
  rig->tag = std::string(tags::CarCameraLocal);
  auto* follow = rig->AddComponent<TrackCameraRig>();
  GameObject* cam = w.CreateGameObject("Main Camera", rig->transform());
  cam->tag = std::string(tags::MainCamera);
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 45;
  camera->farClipPlane = 900;
  camera->backgroundColor = L.sky;
  // The camera is a child of the rig, so this offset, above and behind with a slight downward
  // tilt, turns with the rig.
  cam->transform()->SetLocalPosition({0, 2.4f, -6.2f});
  cam->transform()->SetLocalRotation(Quaternion::Euler(10, 0, 0));
  auto* shake = cam->AddComponent<CameraShake>();
  // Both values start out equal, so the camera begins at its resting level of shake.
  shake->ShakeIntensity = shake->RestIntensity = 0.12f;
  follow->Shake = shake;
  cam->AddComponent<CameraZoom>();
  // The rig starts at the start line, so the first view is already near the player's car.
  rig->transform()->SetPosition(g->line.points[0]);

  // The player's car at the start line, at its resting height (a stock car has only 0.1 m of
  // suspension travel: a drop onto it would bounce).
  GameObject* start = w.CreateGameObject("CarSpawner");
  start->transform()->SetPosition(g->line.points[0] + Vector3{0, 0.03f, 0});
  // Sample 0 is the start line, and its tangent points the car in the driving direction.
  start->transform()->SetRotation(Quaternion::LookRotation(g->line.tangents[0], Vector3::up()));
  auto* spawner = start->AddComponent<CarSpawner>();
  spawner->ObjSelected = GarageCarTemplates(CarRole::Player);

  // Other cars ahead on the line, in two lanes; created after the player's car, so that the
  // first car of the scene is the player's.
  auto* traffic = w.CreateGameObject("OtherCars")->AddComponent<OtherCars>();
  traffic->templates = GarageCarTemplates(CarRole::Other);
  traffic->geometry = g;
  traffic->count = L.otherCars;
  // A road 14 wide puts the two lanes 3.08 m to either side of the centre line.
  traffic->laneOffset = L.roadWidth * 0.22f;
  traffic->playerSlides = L.kind == RaceKind::Drift;
  size_t n = g->line.points.size();

  // The timed mode.
  GameObject* rules = w.CreateGameObject("RaceMode");
  auto* mode = rules->AddComponent<RaceMode>();
  mode->TrackNumber = number;
  mode->Kind = L.kind;
  mode->TimeLimit = L.timeLimit;
  mode->StartMoney = garage_data::kStartMoney;
  // Starts after the first interval and leaves sample 0 for the end, so that a lap closes at the
  // start line: with 100 samples and an interval of 40, the order is 40, 80, 0. The interval must
  // be above zero, or this loop would not end.
  for (size_t i = static_cast<size_t>(L.checkpointEvery); i < n;
       i += static_cast<size_t>(L.checkpointEvery))
    mode->Checkpoints.push_back(g->line.points[i]);
  mode->Checkpoints.push_back(g->line.points[0]);
  // The radius is the full road width, twice the distance from the centre line to the road's edge,
  // which leaves room for cars that run a little wide.
  mode->CheckpointRadius = L.roadWidth;

  w.CreateGameObject("MusicSection")->AddComponent<MusicPlayerChangeSection>()->Section =
      kRaceSection;
  ui::EventSystemObject(w);
  // Runs last, since it needs both the race mode and the spawner.
  BuildHud(w, L, mode, spawner);
}

}  // namespace

// Gives each layout a build index, a builder and a preparation function. The indices follow the
// order of tracks::All(), so reordering that list changes both the build indices and the track
// numbers.
void RegisterTrackScenes(World& world) {
  std::vector<tracks::TrackLayout> all = tracks::All();
  for (size_t i = 0; i < all.size(); ++i) {
    int index = kFirstTrackBuildIndex + static_cast<int>(i);
    // Both callbacks below keep their own copy of the layout, because the list is gone once this
    // function returns.
    tracks::TrackLayout layout = all[i];
    int number = static_cast<int>(i);
    world.RegisterScene(index, layout.sceneName,
                        [number, layout](World& w, Scene&) { BuildTrack(w, number, layout); });
    world.SetScenePreparation(index, [layout](World& w) {
      // The first call creates the builder and later calls find it again under the same scene
      // name. Each call does one slice and returns the share done, from 1/7 up to 1.
      auto& slot = Cache(w).building[layout.sceneName];
      if (!slot) slot = std::make_unique<tracks::TrackBuilder>(layout);
      return slot->Step();
    });
  }
}

}  // namespace carcity
