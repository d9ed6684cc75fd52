// The "Work" scene: a yard with the work zone ahead of the character.
#include "character/cam_pivot_controller.h"
#include "character/character_template.h"
#include "character/offline_respawn.h"
#include "content/look_shop_scene.h"
#include "content/ui_factory.h"
#include "content/work_hud.h"
#include "online/work_trigger.h"
#include "platform/core/screen.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/scene_render.h"
#include "platform/ui/canvas.h"
#include "profile/save_manager.h"

namespace carcity {

namespace {

// The yard's numbers in one place.
constexpr Vector3 kSpawn{0, 0.05f, -4};
// With the size below, the box reaches from y 0 to 2 and from z 1 to 5. The character spawns at z
// -4, so it starts outside and has to walk in.
constexpr Vector3 kZoneCentre{0, 1, 3};
constexpr Vector3 kZoneSize{4, 2, 4};

// Makes a coloured box centred on the given point. The collider takes the same size as the mesh;
// without solid the slab is only seen and blocks nothing.
GameObject* Slab(World& w, const char* name, Vector3 at, Vector3 size, Color c, bool solid) {
  GameObject* go = w.CreateGameObject(name);
  go->transform()->SetPosition(at);
  auto mesh = std::make_shared<Mesh>(meshes::Box(size));
  mesh->MarkChanged();
  go->AddComponent<MeshFilter>()->mesh = mesh;
  auto mat = std::make_shared<Material>();
  mat->SetColor("_Color", c);
  go->AddComponent<MeshRenderer>()->material = mat;
  if (solid) go->AddComponent<BoxCollider>()->size = size;
  return go;
}

}  // namespace

void BuildWorkScene(World& w, Scene&) {
  w.CreateGameObject("SaveManager")->AddComponent<SaveManager>();
  GameObject* sun = w.CreateGameObject("Directional Light");
  sun->AddComponent<Light>()->intensity = 1.1f;
  sun->transform()->SetRotation(Quaternion::Euler(45, -30, 0));
  // Half of its thickness of 1 lies below the centre at -0.5, which puts the walkable top at y 0.
  Slab(w, "Ground", {0, -0.5f, 0}, {40, 1, 40}, {0.35f, 0.37f, 0.33f, 1}, true);
  // The zone's mat on the ground, and the trigger above it.
  Slab(w, "WorkMat", {kZoneCentre.x, 0.01f, kZoneCentre.z}, {kZoneSize.x, 0.02f, kZoneSize.z},
       {0.95f, 0.7f, 0.15f, 1}, false);
  GameObject* zone = w.CreateGameObject("WorkZone");
  zone->transform()->SetPosition(kZoneCentre);
  auto* box = zone->AddComponent<BoxCollider>();
  box->size = kZoneSize;
  // A trigger reports the character entering instead of stopping it at the edge.
  box->isTrigger = true;
  zone->AddComponent<WorkTrigger>();

  CharacterParts pc = BuildCharacter(w, kSpawn);
  pc.root->AddComponent<OfflineRespawn>();
  BuildCameraRig(w, pc);
  Screen* screen = w.service<Screen>();
  // Without a Screen service the on-foot HUD is built as for a non-mobile screen.
  BuildOnFootHud(w, screen && screen->mobile, pc.controller);
  GameObject* canvas = ui::Canvas(w, "WorkCanvas", 2);
  // The HUD's work button starts inactive, so at first only the balance and the ad button show.
  BuildWorkHud(w, canvas);
}

}  // namespace carcity
