/*
 * Builds a small walled yard with its own lobby, in which one player spawns a character and gets a
 * car beside it. The builder first registers the settings, cars and player templates, then makes
 * the yard, the lobby camera and the interface, and finally the manager that ties them together.
 * From there control passes to the manager: the Spawn button calls it, and its onSpawned callback
 * hides the button, adds the local player's kit and creates the car. The yard and the interface
 * are plain local objects, while the car is created through the network.
 */
#include "content/tarn_enter_exit_scene.h"

#include "content/online_templates.h"
#include "content/ui_factory.h"
#include "online/plx_enter_exit_manager.h"
#include "online/plx_enter_exit_settings.h"
#include "online/plx_events.h"
#include "online/plx_tarn.h"
#include "platform/core/screen.h"
#include "platform/core/tags_layers.h"
#include "platform/net/world_link.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/scene_render.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "profile/save_manager.h"

namespace carcity {

namespace {

using A = ui::Anchor;

// The yard's numbers in one place.
constexpr float kYard = 80;
// The ground's top is at y = 0, so the character starts 5 cm above it.
constexpr Vector3 kSpawn{0, 0.05f, 0};
// The player's car stands to the character's right, nose the way it faces.
constexpr Vector3 kCarOffset{4, 0.3f, 3};
constexpr int kCar = 1;  // the city car it brings

// Makes a box that is both visible and solid. The mesh and the collider take the same size, so
// what is seen is what is hit, and `centre` is the middle of the box, not its foot.
GameObject* Block(World& w, const char* name, Vector3 centre, Vector3 size, Color c, int layer) {
  GameObject* go = w.CreateGameObject(name);
  go->layer = layer;
  go->transform()->SetPosition(centre);
  auto mesh = std::make_shared<Mesh>(meshes::Box(size));
  mesh->MarkChanged();
  go->AddComponent<MeshFilter>()->mesh = mesh;
  auto mat = std::make_shared<Material>();
  mat->SetColor("_Color", c);
  go->AddComponent<MeshRenderer>()->material = mat;
  go->AddComponent<BoxCollider>()->size = size;
  return go;
}

}  // namespace

void BuildEnterExitScene(World& w, Scene&) {
  // An existing SaveManager is kept; one is created only when the world has none, for example when
  // this scene is the first to run.
  if (!SaveManager::instance(w)) w.CreateGameObject("SaveManager")->AddComponent<SaveManager>();
  // These registrations come before anything can spawn, because the player and the car are later
  // asked for by name.
  RegisterEnterExitSettings(w);
  RegisterCityCars(w);
  RegisterTarnPlayer(w);
  Plx_EnterExitManager::Instance(w);

  GameObject* sun = w.CreateGameObject("Directional Light");
  auto* l = sun->AddComponent<Light>();
  l->intensity = 1.1f;
  l->shadows = true;
  sun->transform()->SetRotation(Quaternion::Euler(45, -40, 0));
  // One metre thick and centred at -0.5, so its upper face lies exactly at y = 0.
  Block(w, "Ground", {0, -0.5f, 0}, {kYard, 1, kYard}, {0.33f, 0.36f, 0.34f, 1}, layers::Terrain);
  // Sides 0 and 1 run along x, sides 2 and 3 along z. With a yard of 80 the centres lie 40 m out,
  // and a height of 1.5 centred at 0.75 puts the foot of each wall on the ground.
  for (int side = 0; side < 4; ++side) {
    float h = kYard / 2;
    Vector3 at = side == 0   ? Vector3{0, 0.75f, h}
                 : side == 1 ? Vector3{0, 0.75f, -h}
                 : side == 2 ? Vector3{h, 0.75f, 0}
                             : Vector3{-h, 0.75f, 0};
    Vector3 size = side < 2 ? Vector3{kYard, 1.5f, 1} : Vector3{1, 1.5f, kYard};
    Block(w,
          side == 0   ? "WallN"
          : side == 1 ? "WallS"
          : side == 2 ? "WallE"
                      : "WallW",
          at, size, {0.7f, 0.7f, 0.72f, 1}, layers::Walls);
  }
  GameObject* spawn = w.CreateGameObject("SpawnPos");
  spawn->transform()->SetPosition(kSpawn);

  // Until the player spawns: a camera over the yard and the lobby's panel.
  GameObject* cam = w.CreateGameObject("LobbyCamera");
  // Holds the main camera tag while the lobby shows; it is listed in disableOnJoin below together
  // with the lobby panel.
  cam->tag = std::string(tags::MainCamera);
  auto* c = cam->AddComponent<Camera>();
  c->fieldOfView = 50;
  c->backgroundColor = {0.5f, 0.62f, 0.8f, 1};
  cam->transform()->SetPosition({0, 9, -14});
  cam->transform()->LookAt({0, 0, 2});

  ui::EventSystemObject(w);
  GameObject* canvas = ui::Canvas(w, "EnterExitCanvas", 5);
  GameObject* lobby = ui::Panel(w, canvas->transform(), "LobbyPanel",
                                {A::Bottom, {0, 240}, {640, 120}}, {0.05f, 0.06f, 0.1f, 0.8f});
  ui::Label(w, lobby->transform(), "LobbyTitle", {A::Center, {0, 0}, {600, 80}}, "Машины онлайн",
            48, {1, 0.85f, 0.3f, 1});
  Button* spawnButton =
      ui::MakeButton(w, canvas->transform(), "SpawnButton", {A::Bottom, {0, 100}, {360, 110}},
                     "Spawn", {0.1f, 0.45f, 0.15f, 0.95f});
  // The platform's info label carries the connection's lines.
  Text* info = ui::Label(w, canvas->transform(), "InfoLabel", {A::Top, {0, -60}, {900, 60}}, "", 36,
                         {1, 1, 1, 1});
  // The label is for reading only, so it must not take taps meant for something beneath it.
  info->raycastTarget = false;
  VehiclePlatform::Of(w).infoLabel = info;

  auto* manager = w.CreateGameObject("TarnManager")->AddComponent<Plx_TarnManagerEnterExit>();
  manager->player = kTarnPlayerName;
  manager->spawnPos = spawn->transform();
  manager->enableOnJoin.emplace_back(spawnButton->gameObject());
  manager->disableOnJoin.emplace_back(lobby);
  manager->disableOnJoin.emplace_back(cam);
  // The callback outlives this function, so it holds the button as a Ref and tests it before use
  // instead of keeping a bare pointer.
  Ref<GameObject> once = spawnButton->gameObject();
  manager->onSpawned = [once](GameObject* character) {
    if (once) once->SetActive(false);  // one character per player
    World& world = character->world();
    Screen* screen = world.service<Screen>();
    BuildLocalPlayerKit(world, character, screen && screen->mobile);
    // A car of the player's own beside them, to get into.
    Transform* t = character->transform();
    // The offset is turned with the character, so the car stays on its right whichever way it
    // faces. Unturned at the spawn point this gives (4, 0.35, 3).
    Vector3 at = t->position() + t->rotation() * kCarOffset;
    Network(world).Instantiate("cars/CityCar" + std::to_string(kCar), at, t->rotation());
  };
  ui::Bind(spawnButton, manager, "Spawn");
}

}  // namespace carcity
