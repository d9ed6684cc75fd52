#include "content/car_models.h"

#include "platform/render/mesh_builders.h"
#include "platform/render/scene_render.h"

namespace carcity {

namespace {

using meshes::Append;

GameObject* MeshObject(World& world, const std::string& name, Transform* parent, Mesh mesh,
                       std::shared_ptr<Material> material, Vector3 pos = {},
                       Quaternion rot = Quaternion::identity()) {
  GameObject* go = world.CreateGameObject(name, parent);
  go->transform()->SetLocalPosition(pos);
  go->transform()->SetLocalRotation(rot);
  auto* mf = go->AddComponent<MeshFilter>();
  mesh.MarkChanged();
  mf->mesh = std::make_shared<Mesh>(std::move(mesh));
  go->AddComponent<MeshRenderer>()->material = std::move(material);
  return go;
}

Mesh Shell(Vector3 size, bool boxy) {
  return boxy ? meshes::Box(size, meshes::BoxUv::Atlas)
              : meshes::RoundedBox(size, std::min(size.y, size.x) * 0.3f, 3, meshes::BoxUv::Atlas);
}

std::shared_ptr<Material> MakeMaterial(const std::string& shader, Color c, float gloss, float metal,
                                       const std::string& name) {
  auto m = std::make_shared<Material>(shader);
  m->SetColor("_Color", c);
  m->SetFloat("_Glossiness", gloss);
  m->SetFloat("_Metallic", metal);
  m->name = name;
  return m;
}

// A body part variant: a parent object holding the pieces of that shape.
GameObject* Variant(World& world, Transform* category, int index) {
  GameObject* v = world.CreateGameObject(category->gameObject()->name + "_" + std::to_string(index), category);
  return v;
}

}  // namespace

BuiltCar BuildCar(World& world, const CarStyle& s, Transform* parent) {
  BuiltCar car;
  car.body = MakeMaterial("Standard", s.paint, 0.95f, 0.f, s.name + "_Body");
  car.glass = MakeMaterial("Transparent", {0.03f, 0.05f, 0.08f, 0.85f}, 0.98f, 0.f, s.name + "_Glass");
  car.rim = MakeMaterial("Standard", {0.85f, 0.85f, 0.88f, 1}, 0.9f, 0.8f, s.name + "_Rim");
  car.tyre = MakeMaterial("Standard", {0.06f, 0.06f, 0.06f, 1}, 0.2f, 0.f, s.name + "_Tyre");
  car.neon = MakeMaterial("Additive", {0, 0, 0, 1}, 0, 0, s.name + "_Neon");
  car.plate = MakeMaterial("Standard", {0.95f, 0.95f, 0.92f, 1}, 0.4f, 0.f, s.name + "_Plate");
  auto trim = MakeMaterial("Standard", {0.08f, 0.08f, 0.09f, 1}, 0.5f, 0.2f, s.name + "_Trim");

  GameObject* root = world.CreateGameObject(s.name, parent);
  car.root = root;
  Transform* rt = root->transform();
  const float halfL = s.length / 2, halfW = s.width / 2;
  const float shellY = s.clearance + s.bodyHeight / 2;
  const float topY = s.clearance + s.bodyHeight;

  // Shell: the lower body, and the cabin with its glass.
  MeshObject(world, "Body", rt, Shell({s.width, s.bodyHeight, s.length}, s.boxy), car.body, {0, shellY, 0});
  {
    // The cabin: a roof block between a sloped windscreen and a sloped rear window.
    const float cw = s.width - 2 * s.cabinTaper;
    const float front = s.cabinLength * s.windshieldRake, rear = s.cabinLength * s.rearRake;
    const float core = std::max(0.3f, s.cabinLength - front - rear);
    const float cy = topY + s.cabinHeight / 2 - 0.02f;
    const float coreZ = s.cabinShift + (rear - front) / 2;
    MeshObject(world, "Cabin", rt, Shell({cw, s.cabinHeight, core}, s.boxy), car.body, {0, cy, coreZ});
    MeshObject(world, "Glass", rt, meshes::Box({cw + 0.02f, s.cabinHeight * 0.6f, core * 0.92f}), car.glass,
               {0, topY + s.cabinHeight * 0.5f, coreZ});
    if (front > 0.01f)  // rises towards the back
      MeshObject(world, "Windshield", rt, meshes::Wedge({cw, s.cabinHeight, front}), car.glass,
                 {0, cy, coreZ + core / 2 + front / 2}, Quaternion::Euler(0, 180, 0));
    if (rear > 0.01f)  // rises towards the front
      MeshObject(world, "RearWindow", rt, meshes::Wedge({cw, s.cabinHeight, rear}), car.glass,
                 {0, cy, coreZ - core / 2 - rear / 2});
  }
  // Lights: head and tail lamps as small glowing boxes.
  {
    auto head = MakeMaterial("Unlit", {1, 1, 0.85f, 1}, 0, 0, s.name + "_HeadLamp");
    auto tail = MakeMaterial("Unlit", {0.9f, 0.05f, 0.05f, 1}, 0, 0, s.name + "_TailLamp");
    for (float side : {-1.f, 1.f}) {
      MeshObject(world, side < 0 ? "HeadLampL" : "HeadLampR", rt, meshes::Box({0.35f, 0.1f, 0.04f}), head,
                 {side * (halfW - 0.3f), topY - 0.12f, halfL + 0.005f});
      MeshObject(world, side < 0 ? "TailLampL" : "TailLampR", rt, meshes::Box({0.35f, 0.1f, 0.04f}), tail,
                 {side * (halfW - 0.3f), topY - 0.12f, -halfL - 0.005f});
    }
  }
  // Plate on the rear.
  // Above the tallest rear bumper, so no bumper hides it.
  car.plateObject = MeshObject(world, "Plate", rt, meshes::Box({0.52f, 0.12f, 0.02f}), car.plate,
                               {0, s.clearance + 0.34f, -halfL - 0.012f});

  // Body-part categories, each with its variants.
  static const char* kCategoryNames[kPartCategories] = {"FrontBumper", "RearBumper", "SideSkirt", "Hood",
                                                        "Roof",        "Spoiler",    "Wheels"};
  GameObject* parts = world.CreateGameObject("Parts", rt);
  int n = std::max(1, s.variantsPerCategory);
  for (int c = 0; c < kPartCategories - 1; ++c) {
    GameObject* cat = world.CreateGameObject(kCategoryNames[c], parts->transform());
    for (int i = 0; i < n; ++i) {
      GameObject* v = Variant(world, cat->transform(), i);
      Transform* vt = v->transform();
      float k = static_cast<float>(i);
      switch (static_cast<PartCategory>(c)) {
        case PartCategory::FrontBumper:
          MeshObject(world, "Bumper", vt, Shell({s.width * 0.98f, 0.22f + 0.04f * k, 0.18f + 0.08f * k}, s.boxy),
                     i == 0 ? trim : car.body, {0, s.clearance + 0.1f - 0.03f * k, halfL + 0.05f + 0.03f * k});
          if (i >= 2)  // splitter
            MeshObject(world, "Splitter", vt, meshes::Box({s.width, 0.03f, 0.3f}), trim,
                       {0, s.clearance - 0.05f, halfL + 0.12f});
          break;
        case PartCategory::RearBumper:
          MeshObject(world, "Bumper", vt, Shell({s.width * 0.98f, 0.22f + 0.04f * k, 0.18f + 0.06f * k}, s.boxy),
                     i == 0 ? trim : car.body, {0, s.clearance + 0.1f - 0.03f * k, -halfL - 0.05f - 0.03f * k});
          if (i >= 2)  // diffuser fins
            for (int f = -2; f <= 2; ++f)
              MeshObject(world, "Fin" + std::to_string(f + 2), vt, meshes::Box({0.03f, 0.12f, 0.3f}), trim,
                         {f * 0.25f, s.clearance - 0.02f, -halfL - 0.1f});
          break;
        case PartCategory::SideSkirt:
          if (i == 0) break;  // stock: none
          for (float side : {-1.f, 1.f})
            MeshObject(world, side < 0 ? "SkirtL" : "SkirtR", vt,
                       meshes::Box({0.06f + 0.03f * k, 0.1f + 0.04f * k, s.wheelBase - 2 * s.wheelRadius}),
                       i == 1 ? car.body : trim, {side * (halfW + 0.02f), s.clearance, 0});
          break;
        case PartCategory::Hood:
          if (i == 0) break;
          MeshObject(world, "Scoop", vt, meshes::Wedge({0.5f + 0.1f * k, 0.08f + 0.05f * k, 0.5f}),
                     i == 1 ? car.body : trim, {0, topY + 0.03f, halfL - 0.6f});
          break;
        case PartCategory::Roof:
          if (i == 0) break;
          if (i == 1)
            MeshObject(world, "Scoop", vt, meshes::Wedge({0.4f, 0.08f, 0.45f}), car.body,
                       {0, topY + s.cabinHeight + 0.02f, s.cabinShift + 0.2f});
          else
            for (float side : {-1.f, 1.f})
              MeshObject(world, side < 0 ? "RackL" : "RackR", vt, meshes::Box({0.05f, 0.06f, s.cabinLength * 0.8f}),
                         trim, {side * (s.width / 2 - s.cabinTaper - 0.1f), topY + s.cabinHeight + 0.03f, s.cabinShift});
          break;
        case PartCategory::Spoiler:
          if (i == 0) break;
          {
            float h = 0.08f + 0.15f * k;
            for (float side : {-0.6f, 0.6f})
              MeshObject(world, side < 0 ? "StandL" : "StandR", vt, meshes::Box({0.05f, h, 0.08f}), trim,
                         {side * halfW * 0.8f, topY + h / 2, -halfL + 0.25f});
            MeshObject(world, "Wing", vt, meshes::Box({s.width * (0.8f + 0.05f * k), 0.04f, 0.3f + 0.05f * k}),
                       i == 1 ? car.body : trim, {0, topY + h, -halfL + 0.22f});
          }
          break;
        default:
          break;
      }
      car.variants[c].push_back(v);
    }
  }

  // Wheels: four pivots; each carries a tyre and one rim object per wheel variant.
  static const char* kWheelNames[4] = {"FL", "FR", "RL", "RR"};
  GameObject* wheelsCat = world.CreateGameObject("Wheels", parts->transform());
  car.wheelVariants.resize(static_cast<size_t>(n));
  for (int w = 0; w < 4; ++w) {
    float side = (w % 2 == 0) ? -1.f : 1.f;
    float z = (w < 2 ? 1.f : -1.f) * s.wheelBase / 2;
    GameObject* pivot = world.CreateGameObject("Wheel" + std::string(kWheelNames[w]), rt);
    pivot->transform()->SetLocalPosition({side * (halfW - s.wheelWidth / 2 + 0.02f), s.wheelRadius, z});
    car.wheels[static_cast<size_t>(w)] = pivot;
    MeshObject(world, "Tyre", pivot->transform(), meshes::Tube(s.wheelRadius, s.wheelRadius * 0.68f, s.wheelWidth, 28),
               car.tyre);
    for (int i = 0; i < n; ++i) {
      GameObject* rim = world.CreateGameObject("Rim_" + std::to_string(i), pivot->transform());
      Mesh m;
      float r = s.wheelRadius * 0.68f;
      Append(m, meshes::Cylinder(r * 0.35f, s.wheelWidth * 0.9f, 16), Matrix4x4::identity());
      int spokes = 3 + 2 * i;
      for (int k = 0; k < spokes; ++k) {
        Quaternion q = Quaternion::AngleAxis(360.f * k / spokes, Vector3::right());
        Append(m, meshes::Box({s.wheelWidth * 0.5f, r * (i == 2 ? 0.12f : 0.22f), r * 1.9f}),
               Matrix4x4::TRS({side * s.wheelWidth * 0.15f, 0, 0}, q, Vector3::one()));
      }
      Append(m, meshes::Tube(r, r * 0.9f, s.wheelWidth * 0.8f, 24), Matrix4x4::identity());
      m.MarkChanged();
      auto* mf = rim->AddComponent<MeshFilter>();
      mf->mesh = std::make_shared<Mesh>(std::move(m));
      rim->AddComponent<MeshRenderer>()->material = car.rim;
      car.wheelVariants[static_cast<size_t>(i)][static_cast<size_t>(w)] = rim;
    }
  }
  (void)wheelsCat;
  for (int c = 0; c < kPartCategories; ++c) ShowVariant(car, static_cast<PartCategory>(c), 0);
  return car;
}

void ShowVariant(BuiltCar& car, PartCategory category, int index) {
  if (category == PartCategory::Wheels) {
    for (size_t i = 0; i < car.wheelVariants.size(); ++i)
      for (GameObject* g : car.wheelVariants[i])
        if (g) g->SetActive(static_cast<int>(i) == index);
    return;
  }
  auto& list = car.variants[static_cast<size_t>(category)];
  for (size_t i = 0; i < list.size(); ++i) list[i]->SetActive(static_cast<int>(i) == index);
}

}  // namespace carcity
