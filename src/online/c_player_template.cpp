#include "online/c_player_template.h"

#include "online/c_player.h"
#include "online/player_name.h"
#include "platform/anim/animator.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/scene_render.h"
#include "platform/render/text_mesh.h"

namespace carcity {

namespace {

// The template's numbers in one place.
constexpr float kOverheadHeight = 2.15f;
constexpr float kBarWidth = 0.7f, kBarHeight = 0.07f;
const Color kLookColours[] = {{0.85f, 0.15f, 0.15f, 1}, {0.15f, 0.45f, 0.9f, 1},
                              {0.95f, 0.8f, 0.1f, 1},   {0.15f, 0.7f, 0.3f, 1},
                              {0.6f, 0.25f, 0.75f, 1},  {0.95f, 0.95f, 0.95f, 1}};

std::shared_ptr<Material> Flat(Color c, bool glow) {
  auto m = std::make_shared<Material>();
  m->SetColor("_Color", c);
  m->SetFloat("_Glossiness", 0.2f);
  if (glow) {
    m->emission = true;
    m->SetColor("_EmissionColor", c);
  }
  return m;
}

GameObject* Shape(World& w, const char* name, Transform* parent, Vector3 local, Mesh mesh,
                  std::shared_ptr<Material> mat) {
  GameObject* g = w.CreateGameObject(name, parent);
  g->transform()->SetLocalPosition(local);
  g->AddComponent<MeshFilter>()->mesh = std::make_shared<Mesh>(std::move(mesh));
  g->AddComponent<MeshRenderer>()->material = std::move(mat);
  return g;
}

}  // namespace

CPlayer* AddNetworkedPlayer(World& w, GameObject* character, std::vector<Vector3> spawnPos) {
  auto* player = character->AddComponent<CPlayer>();
  player->spawnPos = std::move(spawnPos);

  // Looks: a cap in one of six colours, worn on the head.
  Transform* head = character->transform();
  if (auto* anim = character->GetComponent<Animator>())
    if (Transform* h = anim->GetBoneTransform(HumanBodyBones::Head)) head = h;
  for (int i = 0; i < 6; ++i) {
    GameObject* cap =
        Shape(w, ("Look" + std::to_string(i)).c_str(), head,
              head == character->transform() ? Vector3{0, 1.85f, 0} : Vector3{0, 0.14f, 0},
              meshes::Cylinder(0.13f, 0.08f, 16), Flat(kLookColours[i], false));
    cap->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    cap->SetActive(false);
    player->customizationPrefabs.emplace_back(cap);
  }

  // Overhead: name and health bar on a canvas that faces the camera.
  GameObject* overhead = w.CreateGameObject("Overhead", character->transform());
  overhead->transform()->SetLocalPosition({0, kOverheadHeight, 0});
  auto* look = overhead->AddComponent<CanvasLookAtPlayer>();
  look->Canvas = overhead;
  GameObject* name = w.CreateGameObject("PlayerName", overhead->transform());
  name->transform()->SetLocalPosition({0, 0.16f, 0});
  // The canvas's forward points away from the camera; text reads from its -Z side.
  name->transform()->SetLocalRotation(Quaternion::Euler(0, 180, 0));
  auto* text = name->AddComponent<TextMesh>();
  text->fontSize = 48;
  text->characterSize = 0.004f;
  name->AddComponent<PlayerName>();
  // The canvas's forward points at the camera: the backing sits behind the fill (-Z).
  Shape(w, "HealthBarBack", overhead->transform(), {0, 0, -0.01f},
        meshes::Box({kBarWidth, kBarHeight, 0.005f}), Flat({0.05f, 0.05f, 0.05f, 1}, false));
  // The fill scales about its left end.
  GameObject* pivot = w.CreateGameObject("HealthBarFill", overhead->transform());
  pivot->transform()->SetLocalPosition({kBarWidth / 2, 0, 0});
  Shape(w, "HealthBarFillBox", pivot->transform(), {-kBarWidth / 2, 0, 0},
        meshes::Box({kBarWidth, kBarHeight * 0.8f, 0.01f}), Flat({0.85f, 0.15f, 0.15f, 1}, true));
  player->healthBarFill = pivot->transform();
  return player;
}

}  // namespace carcity
