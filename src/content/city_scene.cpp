#include "content/city_scene.h"

#include "content/online_templates.h"
#include "online/network_initialization.h"
#include "online/plx_enter_exit_manager.h"
#include "online/plx_enter_exit_settings.h"
#include "platform/core/screen.h"
#include "platform/core/tags_layers.h"
#include "platform/net/world_link.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/scene_render.h"
#include "profile/save_manager.h"

namespace carcity {

namespace {

// The city's numbers in one place.
struct Layout {
  Color sky{0.55f, 0.68f, 0.85f, 1};
  float groundTop = 1.6f;  // the road under the parking slots, below their y = 2.13
  float groundSize = 400;
};
const Layout L;

GameObject* Box(World& w, const std::string& name, Vector3 centre, Vector3 size, Color c,
                bool solid = true) {
  GameObject* go = w.CreateGameObject(name);
  go->transform()->SetPosition(centre);
  Mesh m = meshes::Box(size);
  m.MarkChanged();
  go->AddComponent<MeshFilter>()->mesh = std::make_shared<Mesh>(std::move(m));
  auto mat = std::make_shared<Material>("Standard");
  mat->SetColor("_Color", c);
  go->AddComponent<MeshRenderer>()->material = mat;
  if (solid) go->AddComponent<BoxCollider>()->size = size;
  return go;
}

// A trigger box tagged for the character kit's zones.
GameObject* Zone(World& w, const std::string& name, const Bounds& b, std::string_view tag) {
  GameObject* go = w.CreateGameObject(name);
  go->tag = std::string(tag);
  go->transform()->SetPosition(b.center());
  auto* c = go->AddComponent<BoxCollider>();
  c->size = b.size();
  c->isTrigger = true;
  return go;
}

}  // namespace

void CityRoomLink::OnDestroy() {
  if (auto* net = world().service<NetworkService>(); net && net->client().InRoom())
    net->client().LeaveRoom();
}

void BuildCityScene(World& w, Scene&) {
  // The profile store lives from the first scene on; a later one never replaces it.
  if (!SaveManager::instance(w)) w.CreateGameObject("SaveManager")->AddComponent<SaveManager>();
  RegisterEnterExitSettings(w);
  const OnlineTemplates& templates = RegisterOnlineTemplates(w);

  GameObject* sun = w.CreateGameObject("Directional Light");
  auto* light = sun->AddComponent<Light>();
  light->intensity = 1.1f;
  light->shadows = true;
  sun->transform()->SetRotation(Quaternion::Euler(50, -30, 0));

  Box(w, "Ground", {0, L.groundTop - 0.5f, 0}, {L.groundSize, 1, L.groundSize},
      {0.3f, 0.32f, 0.34f, 1});
  Zone(w, "DeadZone", {{-500, -60, -500}, {500, -40, 500}}, tags::DeadZone);

  Plx_EnterExitManager::Instance(w);
  w.CreateGameObject("RoomLink")->AddComponent<CityRoomLink>();
  auto* spawner =
      w.CreateGameObject("NetworkInitialization")->AddComponent<NetworkInitialization>();
  spawner->player = templates.player;
  spawner->manager = templates.manager;
  spawner->carController = templates.carController;
  spawner->kmxcamera = templates.camera;
  spawner->localPlayerKit = [](GameObject* character) {
    World& world = character->world();
    Screen* screen = world.service<Screen>();
    BuildLocalPlayerKit(world, character, screen && screen->mobile);
  };
}

}  // namespace carcity
