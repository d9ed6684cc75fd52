#include "content/city_grid.h"

#include <iterator>
#include <memory>
#include <string>

#include "content/city_layout.h"
#include "content/city_parts.h"
#include "platform/core/tags_layers.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/scene_render.h"
#include "platform/render/text_mesh.h"
#include "platform/render/texture.h"

namespace carcity {

namespace {

using namespace city;

constexpr float kHalfRoad = kRoadWidth / 2;
// The map: the outermost streets, their outer pavements and the edge beyond.
constexpr float kMapX0 = kStreetX.front() - kHalfRoad - kEdge;
constexpr float kMapX1 = kStreetX.back() + kHalfRoad + kEdge;  // the quay's edge
constexpr float kMapZ0 = kStreetZ.front() - kHalfRoad - kEdge;
constexpr float kMapZ1 = kStreetZ.back() + kHalfRoad + kEdge;

// Where the lot meets the streets without a kerb: from the street west of it to the walk, and
// along the streets at its ends.
constexpr float kLotOpenX0 = kStreetX[2] - 1, kLotOpenX1 = kWalkX0;
constexpr float kLotOpenZ0 = kStreetZ[1], kLotOpenZ1 = kStreetZ[2];

Bounds Box(Vector3 centre, Vector3 size) {
  return {centre - size * 0.5f, centre + size * 0.5f};
}

// Dashed centre lines, edge lines and zebra crossings of every street between its crossings.
void StreetMarkings(CityParts& p) {
  Mesh& m = p.meshes[kMarking];
  const float y = kRoadY + 0.01f;
  Color white{0.93f, 0.93f, 0.9f, 1};
  auto segment = [&](bool alongZ, float at, float from, float to) {
    // A rectangle across/along the street in street coordinates (s along, t across).
    auto rect = [&](float s0, float s1, float t0, float t1) {
      if (alongZ)
        AddGroundRect(m, at + t0, s0, at + t1, s1, y, 1, white);
      else
        AddGroundRect(m, s0, at + t0, s1, at + t1, y, 1, white);
    };
    float s0 = from + 5, s1 = to - 5;  // clear of the zebras
    for (float s = s0; s + 3 <= s1; s += 6) rect(s, s + 3, -0.08f, 0.08f);
    // Edge lines by the kerbs; none where the lot opens onto the street.
    for (float t : {-kHalfRoad + 0.4f, kHalfRoad - 0.52f}) {
      float a = from + 4.5f, b = to - 4.5f;
      float across = at + t;
      bool byLot = alongZ ? across > kLotOpenX0 && across < kLotOpenX1
                          : across > kLotOpenZ0 && across < kLotOpenZ1;
      float h0 = alongZ ? kLotOpenZ0 : kLotOpenX0, h1 = alongZ ? kLotOpenZ1 : kLotOpenX1;
      if (byLot && h1 > a && h0 < b) {
        if (h0 > a) rect(a, h0, t, t + 0.12f);
        if (h1 < b) rect(h1, b, t, t + 0.12f);
      } else {
        rect(a, b, t, t + 0.12f);
      }
    }
    // Zebras at both ends.
    for (float base : {from + 0.5f, to - 3.5f})
      for (float t = -kHalfRoad + 0.8f; t < kHalfRoad - 0.8f; t += 1.1f)
        rect(base, base + 3, t, t + 0.55f);
  };
  for (size_t i = 0; i < kStreetX.size(); ++i)
    for (size_t j = 0; j + 1 < kStreetZ.size(); ++j)
      segment(true, kStreetX[i], kStreetZ[j] + kHalfRoad, kStreetZ[j + 1] - kHalfRoad);
  for (size_t j = 0; j < kStreetZ.size(); ++j)
    for (size_t i = 0; i + 1 < kStreetX.size(); ++i)
      segment(false, kStreetZ[j], kStreetX[i] + kHalfRoad, kStreetX[i + 1] - kHalfRoad);
}

// A traffic light on the right-hand corner before each crossing, for each way in; the streets
// along z show green, those along x red. None stands in the lot's opening.
void TrafficLights(CityParts& p) {
  const float s = kHalfRoad + 0.6f;
  for (float x : kStreetX)
    for (float z : kStreetZ) {
      struct Corner {
        float dx, dz;
        Vector3 facing;
        bool green;
      };
      for (const Corner& c : {Corner{s, -s, {0, 0, -1}, true}, Corner{-s, s, {0, 0, 1}, true},
                              Corner{-s, -s, {-1, 0, 0}, false}, Corner{s, s, {1, 0, 0}, false}}) {
        Vector3 at{x + c.dx, kPavementY, z + c.dz};
        bool inLot = at.x > kLotOpenX0 && at.x < kLotOpenX1 && at.z > kLotOpenZ0 + kHalfRoad &&
                     at.z < kLotOpenZ1 - kHalfRoad;
        if (!inLot) AddTrafficLight(p, at, c.facing, c.green);
      }
    }
}

// The ground under everything, the pavements round the outside, the wall and the quay with water.
void GroundAndEdges(CityParts& p) {
  AddGroundRect(p.meshes[kAsphalt], kMapX0, kMapZ0, kMapX1, kMapZ1, kRoadY, 4, Color::white());
  p.boxes.push_back({"Road",
                     {(kMapX0 + kMapX1) / 2, kRoadY - 0.5f, (kMapZ0 + kMapZ1) / 2},
                     {kMapX1 - kMapX0, 1, kMapZ1 - kMapZ0},
                     layers::Terrain});
  float ox0 = kStreetX.front() - kHalfRoad, ox1 = kStreetX.back() + kHalfRoad;
  float oz0 = kStreetZ.front() - kHalfRoad, oz1 = kStreetZ.back() + kHalfRoad;
  AddSlab(p, "EdgeWest", kMapX0, kMapZ0, ox0, kMapZ1);
  AddSlab(p, "EdgeEast", ox1, kMapZ0, kMapX1, kMapZ1);
  AddSlab(p, "EdgeSouth", ox0, kMapZ0, ox1, oz0);
  AddSlab(p, "EdgeNorth", ox0, oz1, ox1, kMapZ1);
  AddBlockLamps(p, kMapX0, kMapZ0, kMapX1, kMapZ1, 0);
  // A stone wall with a hedge along the west, south and north; behind it, the city goes on.
  Color stone{0.62f, 0.58f, 0.52f, 1}, hedge{0.2f, 0.38f, 0.18f, 1};
  const float wallH = 1.1f, t = 0.6f;
  auto wall = [&](Vector3 centre, Vector3 size) {
    AddBox(p.meshes[kPlain], centre, size, stone);
    AddBox(p.meshes[kFoliage], centre + Vector3{0, size.y / 2 + 0.5f, 0},
           {size.x - 0.1f, 1, size.z - 0.1f}, hedge);
    p.boxes.push_back(
        {"EdgeWall", centre + Vector3{0, 0.5f, 0}, size + Vector3{0, 1, 0}, layers::Walls});
  };
  float yw = kPavementY + wallH / 2;
  wall({kMapX0 + t / 2, yw, (kMapZ0 + kMapZ1) / 2}, {t, wallH, kMapZ1 - kMapZ0});
  wall({(kMapX0 + kMapX1) / 2 - t, yw, kMapZ0 + t / 2}, {kMapX1 - kMapX0 - 2 * t, wallH, t});
  wall({(kMapX0 + kMapX1) / 2 - t, yw, kMapZ1 - t / 2}, {kMapX1 - kMapX0 - 2 * t, wallH, t});
  // The quay: a railing, the stone face down to the water, the water and its bed.
  Color steel{0.22f, 0.3f, 0.3f, 1};
  float rx = kMapX1 - 0.3f;
  for (float z = kMapZ0 + 1; z < kMapZ1; z += 2.5f)
    AddBox(p.meshes[kMetal], {rx, kPavementY + 0.5f, z}, {0.08f, 1, 0.08f}, steel);
  AddBox(p.meshes[kMetal], {rx, kPavementY + 1.0f, (kMapZ0 + kMapZ1) / 2},
         {0.1f, 0.08f, kMapZ1 - kMapZ0}, steel);
  AddBox(p.meshes[kMetal], {rx, kPavementY + 0.55f, (kMapZ0 + kMapZ1) / 2},
         {0.06f, 0.05f, kMapZ1 - kMapZ0}, steel);
  p.boxes.push_back({"QuayRailing",
                     {rx, kPavementY + 0.55f, (kMapZ0 + kMapZ1) / 2},
                     {0.2f, 1.1f, kMapZ1 - kMapZ0},
                     layers::Walls});
  AddWall(p.meshes[kPlain], {1, 0, 0}, kMapX1 - 1, kMapZ0, kMapX1, kMapZ1, kWaterY - 2, kPavementY,
          4, 4, {0.5f, 0.48f, 0.44f, 1});
  float wz0 = kMapZ0 - 200, wz1 = kMapZ1 + 200;
  AddGroundRect(p.meshes[kWater], kMapX1, wz0, kMapX1 + kWaterWidth, wz1, kWaterY, 6,
                Color::white());
  p.boxes.push_back({"WaterBed",
                     {kMapX1 + kWaterWidth / 2, kWaterY - 4.5f, (wz0 + wz1) / 2},
                     {kWaterWidth, 1, wz1 - wz0},
                     layers::Terrain});
}

// The city beyond the wall: plain towers the player sees over it, never reaches.
void Skyline(CityParts& p) {
  unsigned n = 0;
  auto tower = [&](float cx, float cz, float w) {
    ++n;
    float h = 14 + static_cast<float>((n * 37) % 11) * 5.f;
    Color c = (n % 3 == 0)   ? Color{0.7f, 0.74f, 0.78f, 1}
              : (n % 3 == 1) ? Color{0.8f, 0.74f, 0.64f, 1}
                             : Color{0.62f, 0.66f, 0.74f, 1};
    Surface s = n % 2 ? kOfficeFacade : kWindows;
    AddWalls(p.meshes[s], cx - w / 2, cz - w / 2, cx + w / 2, cz + w / 2, kPavementY,
             kPavementY + h, 3, s == kOfficeFacade ? 3.6f : 3, c);
    AddGroundRect(p.meshes[kPlain], cx - w / 2, cz - w / 2, cx + w / 2, cz + w / 2, kPavementY + h,
                  4, {0.35f, 0.35f, 0.37f, 1});
  };
  for (float x = kMapX0 + 10; x < kMapX1 - 10; x += 24) {
    tower(x, kMapZ0 - 14, 18);
    tower(x + 12, kMapZ1 + 14, 18);
  }
  for (float z = kMapZ0 + 6; z < kMapZ1 - 6; z += 24) tower(kMapX0 - 14, z, 18);
}

// The city's air: daylight ambient and a light haze towards the sky's colour while the city is
// loaded. Set as the city is built (a scene may change it after); the look of the scene before
// comes back when the city goes.
class CityLook : public Component {
  CARCITY_COMPONENT_NO_METHODS(CityLook)
 public:
  RenderSettings before;
  bool restore = false;
  void OnDestroy() override {
    if (auto* rs = world().service<RenderSystem>(); rs && restore) rs->settings = before;
  }
};

void ApplyCityLook(World& world, CityLook* look) {
  auto* rs = world.service<RenderSystem>();
  if (!rs) return;
  look->before = rs->settings;
  look->restore = true;
  rs->settings.studioLight = 0;
  rs->settings.ambient = {0.5f, 0.55f, 0.62f, 1};
  rs->settings.fog.enabled = true;
  rs->settings.fog.color = kSky;
  rs->settings.fog.density = 0.0025f;
}

std::shared_ptr<Material> SurfaceMaterial(Surface s) {
  auto m = std::make_shared<Material>("Standard");
  m->SetColor("_Color", Color::white());
  float gloss = 0.15f, metal = 0;
  switch (s) {
    case kAsphalt:
      gloss = 0.2f;
      break;
    case kMarking:
      gloss = 0.3f;
      break;
    case kOfficeFacade:
      gloss = 0.75f, metal = 0.3f;
      break;
    case kShopFront:
      gloss = 0.6f;
      break;
    case kMetal:
      gloss = 0.5f, metal = 0.6f;
      break;
    case kWater:
      gloss = 0.85f;
      break;
    case kGlow:
      m->SetColor("_EmissionColor", {2.2f, 1.9f, 1.4f, 1});
      break;
    default:
      break;
  }
  m->SetFloat("_Glossiness", gloss);
  m->SetFloat("_Metallic", metal);
  // Buildings first, the ground they stand on last: the ground hidden behind them is then never
  // shaded (the software renderer pays for every shaded pixel).
  switch (s) {
    case kOfficeFacade:
    case kShopFront:
    case kWindows:
    case kPlain:
      m->renderQueue = Material::kQueueGeometry - 10;
      break;
    case kAsphalt:
    case kPavement:
    case kGrass:
    case kWater:
      m->renderQueue = Material::kQueueGeometry + 10;
      break;
    case kMarking:
      m->renderQueue = Material::kQueueGeometry + 11;
      break;
    default:
      break;
  }
  if (auto t = SurfaceTexture(s)) m->SetMainTexture(t);
  return m;
}

const char* SurfaceName(Surface s) {
  static const char* const names[] = {
      "CityAsphalt",    "CityMarkings",    "CityPavements", "CityKerbs", "CityGrass",
      "CityWalls",      "CityOffices",     "CityShops",     "CityFlats", "CityRoofs",
      "CityAwnings",    "CityTrees",       "CitySteel",     "CityLamps", "CityWater",
      "CitySignalsRed", "CitySignalsGreen"};
  static_assert(std::size(names) == kSurfaceCount, "one name per surface kind");
  return names[s];
}

CityPlaces Places() {
  CityPlaces c;
  for (int k = 0; k < kSlots; ++k) {
    float z = kFirstSlot.z + kSlotPitch * static_cast<float>(k);
    c.parkingSlots.push_back({kFirstSlot.x, kFirstSlot.y, z});
    c.spawnPoints.push_back({kSpawnX, kPavementY + 0.05f, z});
  }
  float y = kPavementY;
  float officeWest = kOfficeCentre.x - kOfficeSize.x / 2;
  c.workZone = Box({officeWest - 1.5f, y + 1, kOfficeCentre.z}, {3, 2, 4.5f});
  c.lookShopStand = kLookShopCentre + Vector3{0, y + 0.21f, 0};
  c.lookShopZone = Box(kLookShopCentre + Vector3{-1, y + 1.5f, 0}, {8.5f, 3, 7});
  float shopWest = kCarShopCentre.x - kCarShopSize.x / 2;
  c.carShopZone = Box({shopWest - 2.5f, y + 1.5f, kCarShopCentre.z}, {5, 3, 10});
  c.carShopStand = {shopWest - kCarShopPodium.x / 2 - 0.2f, y + kCarShopPodium.y, kCarShopCentre.z};
  c.ragdollZones.push_back(Box(kTrampolineCentre + Vector3{0, y + 1.3f, 0},
                               {kTrampolineRadius * 1.6f, 1.2f, kTrampolineRadius * 1.6f}));
  // The water off the quay, and everything below the map.
  float wz0 = kMapZ0 - 200, wz1 = kMapZ1 + 200;
  c.deadZones.push_back(Box({kMapX1 + kWaterWidth / 2, kWaterY - 2, (wz0 + wz1) / 2},
                            {kWaterWidth, 4.6f, wz1 - wz0}));
  c.deadZones.push_back(Box({(kMapX0 + kMapX1) / 2, -30, (kMapZ0 + kMapZ1) / 2}, {2000, 20, 2000}));
  return c;
}

}  // namespace

CityPlaces BuildCityGeometry(World& world) {
  CityParts p;
  GroundAndEdges(p);
  StreetMarkings(p);
  TrafficLights(p);
  Skyline(p);
  unsigned seed = 11;
  for (size_t r = 0; r + 1 < kStreetZ.size(); ++r)
    for (size_t c = 0; c + 1 < kStreetX.size(); ++c) {
      float x0 = kStreetX[c] + kHalfRoad, x1 = kStreetX[c + 1] - kHalfRoad;
      float z0 = kStreetZ[r] + kHalfRoad, z1 = kStreetZ[r + 1] - kHalfRoad;
      seed = seed * 31 + 7;
      switch (kBlocks[r][c]) {
        case BlockType::Office:
          BuildOfficeBlock(p, x0, z0, x1, z1, seed);
          break;
        case BlockType::Shops:
          BuildShopBlock(p, x0, z0, x1, z1, seed);
          break;
        case BlockType::Houses:
          BuildHouseBlock(p, x0, z0, x1, z1, seed);
          break;
        case BlockType::Park:
          BuildParkBlock(p, x0, z0, x1, z1, seed);
          break;
        case BlockType::ParkingLot:
          BuildLotBlock(p, x0, z0, x1, z1);
          break;
      }
    }

  GameObject* root = world.CreateGameObject("City");
  ApplyCityLook(world, root->AddComponent<CityLook>());
  Transform* rt = root->transform();
  GameObject* sun = world.CreateGameObject("Sun", rt);
  auto* light = sun->AddComponent<Light>();
  light->color = kSun;
  light->intensity = 1.15f;
  light->shadows = false;  // the software renderer cannot afford them over a whole city
  sun->transform()->SetRotation(Quaternion::Euler(kSunPitch, kSunYaw, 0));

  // One object per surface kind: the renderer draws the whole city in a few items.
  for (int s = 0; s < kSurfaceCount; ++s) {
    auto& mesh = p.meshes[static_cast<size_t>(s)];
    if (mesh.indices.empty()) continue;
    GameObject* go = world.CreateGameObject(SurfaceName(static_cast<Surface>(s)), rt);
    auto shared = std::make_shared<Mesh>(std::move(mesh));
    shared->MarkChanged();
    go->AddComponent<MeshFilter>()->mesh = shared;
    auto* r = go->AddComponent<MeshRenderer>();
    r->material = SurfaceMaterial(static_cast<Surface>(s));
    r->castShadows = false;
  }

  GameObject* lamps = world.CreateGameObject("StreetLights", rt);
  for (size_t i = 0; i < p.lamps.size(); ++i) {
    GameObject* go = world.CreateGameObject("StreetLight" + std::to_string(i), lamps->transform());
    go->transform()->SetPosition(p.lamps[i]);
    auto* l = go->AddComponent<Light>();
    l->type = LightType::Point;
    l->color = {1, 0.82f, 0.58f, 1};
    l->intensity = 1.4f;
    l->range = 14;
  }

  GameObject* signs = world.CreateGameObject("Signs", rt);
  for (const Sign& s : p.signs) {
    GameObject* go = world.CreateGameObject("Sign " + s.text, signs->transform());
    go->transform()->SetPosition(s.at);
    Vector3 up = std::fabs(s.facing.y) > 0.9f ? Vector3{-1, 0, 0} : Vector3::up();
    go->transform()->SetRotation(Quaternion::LookRotation(s.facing, up));
    auto* t = go->AddComponent<TextMesh>();
    t->text = s.text;
    t->fontSize = 64;
    t->characterSize = s.height / 64.f;
    t->color = s.color;
  }

  GameObject* colliders = world.CreateGameObject("CityColliders", rt);
  for (const StaticBox& b : p.boxes) {
    GameObject* go = world.CreateGameObject(b.name, colliders->transform());
    go->layer = b.layer;
    go->transform()->SetPosition(b.centre);
    auto* bc = go->AddComponent<BoxCollider>();
    bc->size = b.size;
    bc->bounciness = b.bounciness;
  }
  return Places();
}

}  // namespace carcity
