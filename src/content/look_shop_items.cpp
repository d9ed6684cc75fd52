#include "content/look_shop_items.h"

#include "platform/anim/animator.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/scene_render.h"

namespace carcity::look_shop {

namespace {

using meshes::Append;
using meshes::Tint;

// Head-bone space: the head's ball sits 0.11 m above the bone, 0.19 m wide, 0.24 m tall.
constexpr float kTop = 0.23f;

void Add(Mesh& dst, Mesh part, Color c, Vector3 at, Vector3 euler = {}, Vector3 scale = {1, 1, 1}) {
  Tint(part, c);
  Append(dst, part, Matrix4x4::TRS(at, Quaternion::Euler(euler.x, euler.y, euler.z), scale));
}

Mesh ItemMesh(int item) {
  Mesh m;
  const Color red{0.85f, 0.12f, 0.1f, 1}, white{0.93f, 0.93f, 0.95f, 1},
      visor{0.08f, 0.1f, 0.14f, 1}, black{0.06f, 0.06f, 0.07f, 1}, band{0.55f, 0.1f, 0.12f, 1},
      grey{0.2f, 0.21f, 0.24f, 1}, cyan{0.1f, 0.75f, 0.85f, 1}, gold{1.0f, 0.78f, 0.2f, 1},
      gem{0.2f, 0.4f, 0.95f, 1};
  switch (item) {
    case 1:  // cap: a dome and a peak
      Add(m, meshes::Sphere(0.106f, 20, 10), red, {0, 0.165f, -0.005f}, {}, {1.02f, 0.85f, 1.08f});
      Add(m, meshes::RoundedBox({0.18f, 0.014f, 0.12f}, 0.006f), red, {0, 0.168f, 0.13f},
          {-10, 0, 0});
      break;
    case 2:  // helmet: a shell over the whole head with a dark visor
      Add(m, meshes::Sphere(0.128f, 24, 12), white, {0, 0.12f, 0.0f}, {}, {1, 1.02f, 1.06f});
      Add(m, meshes::RoundedBox({0.17f, 0.075f, 0.04f}, 0.015f), visor, {0, 0.115f, 0.122f});
      Add(m, meshes::RoundedBox({0.03f, 0.03f, 0.27f}, 0.012f), red, {0, kTop + 0.01f, 0.0f});
      break;
    case 3:  // top hat
      Add(m, meshes::Cylinder(0.16f, 0.014f, 28), black, {0, 0.2f, 0.005f}, {0, 0, 90});
      Add(m, meshes::Cylinder(0.092f, 0.17f, 28), black, {0, 0.29f, 0.005f}, {0, 0, 90});
      Add(m, meshes::Cylinder(0.094f, 0.03f, 28), band, {0, 0.225f, 0.005f}, {0, 0, 90});
      break;
    case 4:  // headphones: a band over the top and a cup on each ear
      Add(m, meshes::Torus(0.118f, 0.012f, 28, 8), grey, {0, 0.12f, 0.0f}, {0, 90, 0},
          {1, 1.12f, 1});
      for (float side : {-1.f, 1.f})
        Add(m, meshes::Cylinder(0.05f, 0.045f, 20), cyan, {side * 0.105f, 0.1f, 0.0f});
      break;
    case 5:  // crown: a gold ring with points and a stone in front
      Add(m, meshes::Tube(0.1f, 0.088f, 0.06f, 28), gold, {0, 0.215f, 0.0f}, {0, 0, 90});
      for (int k = 0; k < 8; ++k) {
        float a = static_cast<float>(k) * 45.f;
        Quaternion q = Quaternion::Euler(0, a, 0);
        Vector3 at = q * Vector3{0, 0.265f, 0.094f};
        Add(m, meshes::Wedge({0.035f, 0.045f, 0.012f}), gold, at, {-90, a, 0});
      }
      Add(m, meshes::Sphere(0.016f, 12, 6), gem, {0, 0.215f, 0.103f});
      break;
    case 6:  // mask: a band over the eyes, tied at the back
      Add(m, meshes::RoundedBox({0.205f, 0.052f, 0.228f}, 0.02f), black, {0, 0.135f, 0.012f});
      Add(m, meshes::RoundedBox({0.02f, 0.06f, 0.09f}, 0.008f), black, {0.02f, 0.1f, -0.115f},
          {25, 0, 0});
      break;
    default:
      break;
  }
  return m;
}

std::shared_ptr<Material> Painted(float gloss) {
  auto mat = std::make_shared<Material>();
  mat->SetColor("_Color", Color::white());  // the items' colours are in their vertices
  mat->SetFloat("_Glossiness", gloss);
  return mat;
}

}  // namespace

std::vector<Color> BodyColours() {
  return {{0.2f, 0.42f, 0.75f, 1},  {0.85f, 0.15f, 0.12f, 1}, {0.15f, 0.62f, 0.25f, 1},
          {0.95f, 0.78f, 0.15f, 1}, {0.55f, 0.2f, 0.7f, 1},   {0.1f, 0.1f, 0.11f, 1}};
}

Wearables BuildWearables(World& w, const Animator& body) {
  Wearables out;
  Transform* head = body.GetBoneTransform(HumanBodyBones::Head);
  Transform* chest = body.GetBoneTransform(HumanBodyBones::Chest);
  out.head.resize(kHeadItems);
  for (int i = 1; i < kHeadItems; ++i) {
    GameObject* go =
        w.CreateGameObject(std::string("Head") + kHeadNames[static_cast<size_t>(i)], head);
    go->layer = head->gameObject()->layer;
    auto mesh = std::make_shared<Mesh>(ItemMesh(i));
    mesh->MarkChanged();
    go->AddComponent<MeshFilter>()->mesh = mesh;
    go->AddComponent<MeshRenderer>()->material = Painted(i == 5 ? 0.8f : 0.45f);
    go->SetActive(false);
    out.head[static_cast<size_t>(i)] = go;
  }
  // The jacket: a rounded vest from the waist to the shoulders, over the shirt.
  GameObject* jacket = w.CreateGameObject("Jacket", chest);
  jacket->layer = chest->gameObject()->layer;
  Mesh shell;
  Add(shell, meshes::RoundedBox({0.45f, 0.52f, 0.28f}, 0.1f, 4), Color::white(),
      {0, -0.02f, -0.005f});
  auto mesh = std::make_shared<Mesh>(std::move(shell));
  mesh->MarkChanged();
  jacket->AddComponent<MeshFilter>()->mesh = mesh;
  out.bodyMaterial = std::make_shared<Material>();
  out.bodyMaterial->SetColor("_Color", BodyColours()[0]);
  out.bodyMaterial->SetFloat("_Glossiness", 0.25f);
  jacket->AddComponent<MeshRenderer>()->material = out.bodyMaterial;
  return out;
}

}  // namespace carcity::look_shop
