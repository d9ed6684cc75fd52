// The online city's ground plan as players meet it: the parking slots, spawn points and zones are
// where the city scene puts people and cars, the streets form a drivable loop, and a car dropped
// at its slot settles.
#include "content/city_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "content/car_templates.h"
#include "content/city_layout.h"
#include "platform/core/tags_layers.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/scene_render.h"
#include "platform/render/text_mesh.h"

namespace carcity {
namespace {

class CityGrid : public ::testing::Test {
 protected:
  void SetUp() override { places = BuildCityGeometry(w); }
  // What stands in the box, ground excepted (the road and the pavement slabs).
  std::vector<std::string> Obstacles(Vector3 centre, Vector3 half) {
    std::vector<std::string> out;
    for (Collider* c : Physics::OverlapBox(w, centre, half))
      if (c->gameObject()->layer != layers::Terrain) out.push_back(c->gameObject()->name);
    return out;
  }
  World w;
  CityPlaces places;
};

bool Inside(const Bounds& b, Vector3 p) {
  return p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y && p.z >= b.min.z &&
         p.z <= b.max.z;
}

bool Overlap(const Bounds& a, const Bounds& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y &&
         a.min.z < b.max.z && b.min.z < a.max.z;
}

TEST_F(CityGrid, TenParkingSlotsOnClearGroundJustBelowTheDropHeight) {
  ASSERT_EQ(places.parkingSlots.size(), 10u);
  for (int k = 0; k < 10; ++k) {
    Vector3 s = places.parkingSlots[static_cast<size_t>(k)];
    EXPECT_FLOAT_EQ(s.x, 5.07f);
    EXPECT_FLOAT_EQ(s.y, 2.13f);
    EXPECT_NEAR(s.z, 5.f * static_cast<float>(k) - 22.41f, 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(w, s + Vector3{0, 3, 0}, {0, -1, 0}, hit, 10)) << "slot " << k;
    EXPECT_EQ(hit.collider->gameObject()->layer, layers::Terrain) << "slot " << k;
    EXPECT_GE(hit.point.y, 1.2f) << "slot " << k;
    EXPECT_LE(hit.point.y, 2.1f) << "slot " << k;
    // Room for a car facing +z (half of 2.2 x 2 x 4.8) with nothing but the ground in it.
    EXPECT_EQ(Obstacles(s + Vector3{0, 1.0f, 0}, {1.1f, 0.95f, 2.4f}), std::vector<std::string>{})
        << "slot " << k;
  }
}

TEST_F(CityGrid, SpawnPointsStandOnClearPavementAcrossFromTheirCars) {
  ASSERT_EQ(places.spawnPoints.size(), 10u);
  for (size_t k = 0; k < 10; ++k) {
    Vector3 s = places.spawnPoints[k];
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(w, s + Vector3{0, 1, 0}, {0, -1, 0}, hit, 3)) << k;
    // On the raised pavement, not on the road or the lot.
    EXPECT_NEAR(hit.point.y, city::kPavementY, 0.01f) << k;
    EXPECT_LE(s.y - hit.point.y, 0.1f) << k;
    EXPECT_GE(s.y, hit.point.y) << k;
    EXPECT_EQ(Obstacles(s + Vector3{0, 1, 0}, {0.6f, 0.9f, 0.6f}), std::vector<std::string>{}) << k;
    // Near its car and clear of every parked car's box.
    Vector3 slot = places.parkingSlots[k];
    EXPECT_LT((s - slot).magnitude(), 15.f) << k;
    for (Vector3 p : places.parkingSlots) EXPECT_GT(std::fabs(s.x - p.x), 1.1f + 0.6f + 2) << k;
  }
}

TEST_F(CityGrid, ZonesStandClearOfTheLotAndOfEachOther) {
  std::vector<Bounds> zones = {places.workZone, places.lookShopZone, places.carShopZone};
  for (const Bounds& r : places.ragdollZones) zones.push_back(r);
  ASSERT_GE(places.ragdollZones.size(), 1u);
  ASSERT_GE(places.deadZones.size(), 2u);
  for (size_t i = 0; i < zones.size(); ++i) {
    Vector3 size = zones[i].size();
    EXPECT_GT(size.x * size.y * size.z, 1.f) << "zone " << i;
    for (size_t j = i + 1; j < zones.size(); ++j)
      EXPECT_FALSE(Overlap(zones[i], zones[j])) << "zones " << i << " and " << j;
    for (Vector3 s : places.spawnPoints) EXPECT_FALSE(Inside(zones[i], s)) << "zone " << i;
    for (Vector3 s : places.parkingSlots) EXPECT_FALSE(Inside(zones[i], s)) << "zone " << i;
    // A player walks into it: its floor is ground a character stands on, no wall fills it.
    Vector3 c = zones[i].center();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(w, {c.x, zones[i].max.y, c.z}, {0, -1, 0}, hit, 10)) << i;
    EXPECT_LE(hit.point.y, zones[i].min.y + 0.8f) << "zone " << i;
    EXPECT_GE(hit.point.y, zones[i].min.y - 0.5f) << "zone " << i;
  }
  // Each place has its sign over it, facing the way a player comes.
  struct Signed {
    const char* text;
    Bounds zone;
  };
  for (const Signed& sg : {Signed{"Работа", places.workZone}, Signed{"Стиль", places.lookShopZone},
                           Signed{"Автосалон", places.carShopZone}}) {
    TextMesh* found = nullptr;
    for (TextMesh* t : w.FindObjectsOfType<TextMesh>())
      if (t->text == sg.text) found = t;
    ASSERT_NE(found, nullptr) << sg.text;
    Vector3 d = found->transform()->position() - sg.zone.center();
    EXPECT_LT(Vector3(d.x, 0, d.z).magnitude(), 7.f) << sg.text;
    EXPECT_GT(found->transform()->position().y, sg.zone.max.y - 0.5f) << sg.text;
    // Read from the walk, west of the places: the text's front faces -x.
    EXPECT_GT((found->transform()->rotation() * Vector3{0, 0, 1}).x, 0.9f) << sg.text;
  }
  // The car on show stands on the car shop's podium, beside the zone the shop opens from.
  RaycastHit podium;
  ASSERT_TRUE(Physics::Raycast(w, places.carShopStand + Vector3{0, 1, 0}, {0, -1, 0}, podium, 3));
  EXPECT_NEAR(podium.point.y, places.carShopStand.y, 0.05f);
  EXPECT_LT(std::fabs(places.carShopStand.x - places.carShopZone.max.x), 2.f);
  EXPECT_GT(places.carShopStand.z, places.carShopZone.min.z);
  EXPECT_LT(places.carShopStand.z, places.carShopZone.max.z);
  // The look shop's model stands on the booth's podium, inside the booth's zone.
  RaycastHit floor;
  ASSERT_TRUE(Physics::Raycast(w, places.lookShopStand + Vector3{0, 1, 0}, {0, -1, 0}, floor, 3));
  EXPECT_NEAR(floor.point.y, places.lookShopStand.y, 0.05f);
  EXPECT_TRUE(Inside(places.lookShopZone, places.lookShopStand + Vector3{0, 0.1f, 0}));
  // The model faces out of the booth's open front; its back is to the booth's wall.
  Vector3 chest = places.lookShopStand + Vector3{0, 1.2f, 0};
  EXPECT_FALSE(Physics::Raycast(w, chest, places.lookShopFacing, 8));
  RaycastHit back;
  ASSERT_TRUE(Physics::Raycast(w, chest, places.lookShopFacing * -1.f, back, 8));
  EXPECT_EQ(back.collider->gameObject()->name, "BoothWall");
  // The dead zones: the water off the quay, and everything below the ground.
  bool below = false, water = false;
  for (const Bounds& d : places.deadZones) {
    below |= d.max.y < 0 && d.min.x < -170 && d.max.x > 150 && d.min.z < -120 && d.max.z > 120;
    water |= d.min.x > 150 && d.max.y > city::kWaterY && d.max.y < city::kRoadY;
  }
  EXPECT_TRUE(below);
  EXPECT_TRUE(water);
  // Whoever goes over the quay's railing lands in the water's zone, right by the wall too.
  float quay = city::kStreetX.back() + city::kRoadWidth / 2 + city::kEdge;
  for (float x : {quay + 0.3f, quay + 20.f}) {
    bool dead = false;
    for (const Bounds& d : places.deadZones) dead |= Inside(d, {x, city::kWaterY - 0.5f, 0});
    EXPECT_TRUE(dead) << x;
  }
}

TEST_F(CityGrid, TheOuterStreetsFormALoopOfClearRoad) {
  // Walk the loop round the outermost streets and along the middle streets, across the lanes.
  auto check = [&](Vector3 from, Vector3 to) {
    Vector3 along = to - from;
    float len = along.magnitude();
    Vector3 dir = along * (1 / len), across{dir.z, 0, -dir.x};
    int misses = 0;
    for (float s = 0; s <= len; s += 2)
      for (float t : {-4.f, 0.f, 4.f}) {
        Vector3 p = from + dir * s + across * t;
        RaycastHit hit;
        bool ok = Physics::Raycast(w, p + Vector3{0, 3, 0}, {0, -1, 0}, hit, 10) &&
                  std::fabs(hit.point.y - city::kRoadY) < 0.01f;
        if (!ok) ++misses;
      }
    EXPECT_EQ(misses, 0) << "from " << from.x << "," << from.z << " to " << to.x << "," << to.z;
    // Nothing standing on the lanes (lamp posts and trees stay on the pavements).
    Vector3 mid = (from + to) * 0.5f + Vector3{0, city::kRoadY + 1.2f, 0};
    Vector3 half = std::fabs(dir.x) > 0.5f ? Vector3{len / 2, 1, 4.5f} : Vector3{4.5f, 1, len / 2};
    EXPECT_EQ(Obstacles({mid.x, mid.y, mid.z}, half), std::vector<std::string>{});
  };
  float x0 = city::kStreetX.front(), x1 = city::kStreetX.back();
  float z0 = city::kStreetZ.front(), z1 = city::kStreetZ.back();
  check({x0, 0, z0}, {x1, 0, z0});
  check({x1, 0, z0}, {x1, 0, z1});
  check({x1, 0, z1}, {x0, 0, z1});
  check({x0, 0, z1}, {x0, 0, z0});
  for (float x : city::kStreetX) check({x, 0, z0}, {x, 0, z1});
  for (float z : city::kStreetZ) check({x0, 0, z}, {x1, 0, z});
  // The lot opens onto the street west of it: a car leaves its bay straight onto the road.
  for (Vector3 s : places.parkingSlots)
    EXPECT_EQ(Obstacles({(s.x + city::kStreetX[2]) / 2, city::kRoadY + 1, s.z},
                        {(s.x - city::kStreetX[2]) / 2, 0.9f, 1}),
              std::vector<std::string>{});
}

TEST(CityGridCars, EveryCarDroppedAtItsSlotSettlesWithinASecond) {
  auto templates = GarageCarTemplates(CarRole::Player);
  ASSERT_FALSE(templates.empty());
  for (size_t car = 0; car < templates.size(); ++car) {
    World w;
    CityPlaces places = BuildCityGeometry(w);
    size_t slot = car % places.parkingSlots.size();
    Vector3 at = places.parkingSlots[slot];
    GameObject* go = w.Instantiate(*templates[car], at, Quaternion::identity());
    auto* body = go->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    float lowest = 1e9f, rebound = 0;
    for (int i = 0; i < 50; ++i) {
      w.Frame(0.02f);
      float y = go->transform()->position().y;
      if (y < lowest) lowest = y, rebound = 0;
      rebound = std::max(rebound, y - lowest);
    }
    Vector3 end = go->transform()->position();
    EXPECT_LT(at.y - lowest, 0.15f) << "car " << car << " fell " << at.y - lowest;
    EXPECT_LT(rebound, 0.03f) << "car " << car;
    EXPECT_LT(std::fabs(body->velocity().y), 0.05f) << "car " << car;
    EXPECT_LT((end - at).magnitude(), 0.2f)
        << "car " << car << " moved to " << end.x << "," << end.y << "," << end.z;
  }
}

TEST_F(CityGrid, PostsAndTreesStandOutsideTheBuildings) {
  const std::vector<std::string> small = {"TreeTrunk", "LampPost", "TrafficLight", "FlagPole"};
  const std::vector<std::string> solid = {"Building",  "House",    "Fountain",
                                          "BoothWall", "EdgeWall", "Trampoline"};
  int checked = 0;
  for (BoxCollider* b : w.FindObjectsOfType<BoxCollider>()) {
    const std::string& name = b->gameObject()->name;
    if (std::find(small.begin(), small.end(), name) == small.end()) continue;
    ++checked;
    Vector3 at = b->transform()->position();
    for (Collider* c : Physics::OverlapBox(w, at, b->size * 0.45f)) {
      const std::string& other = c->gameObject()->name;
      EXPECT_EQ(std::find(solid.begin(), solid.end(), other), solid.end())
          << name << " at " << at.x << "," << at.z << " stands in a " << other;
    }
  }
  EXPECT_GT(checked, 200);
}

TEST_F(CityGrid, TheCityIsDrawnInAFewItemsWithItsGroundFacingUp) {
  // Static geometry is merged by surface kind; street lights are lights, not drawn objects.
  int renderers = 0, lights = 0;
  for (MeshRenderer* r : w.FindObjectsOfType<MeshRenderer>()) {
    ++renderers;
    auto* f = r->gameObject()->GetComponent<MeshFilter>();
    ASSERT_TRUE(f && f->mesh) << r->gameObject()->name;
    const Mesh& m = *f->mesh;
    EXPECT_EQ(m.Problem(), "") << r->gameObject()->name;
    // Flat surfaces are seen from above: their front faces point up.
    const std::string& n = r->gameObject()->name;
    if (n == "CityAsphalt" || n == "CityMarkings" || n == "CityGrass" || n == "CityPavements") {
      for (size_t t = 0; t < m.triangleCount(); ++t) {
        Vector3 a = m.positions[m.indices[t * 3]], b = m.positions[m.indices[t * 3 + 1]],
                c = m.positions[m.indices[t * 3 + 2]];
        ASSERT_GT(Vector3::Cross(b - a, c - a).y, 0) << n << " triangle " << t;
      }
    }
  }
  for (Light* l : w.FindObjectsOfType<Light>())
    if (l->type == LightType::Point) ++lights;
  EXPECT_GE(renderers, 10);
  EXPECT_LE(renderers, 30);
  EXPECT_GT(lights, 50);
}

TEST(CityLook, TheHazeGoesWithTheCity) {
  World w;
  auto* rs = w.SetService(std::make_shared<RenderSystem>(nullptr));
  rs->settings.studioLight = 1;  // as the garage leaves it
  w.RegisterScene(2, "CityOnly", [](World& world, Scene&) { BuildCityGeometry(world); });
  w.RegisterScene(1, "Elsewhere", [](World&, Scene&) {});
  ASSERT_TRUE(w.LoadSceneNow("CityOnly"));
  EXPECT_TRUE(rs->settings.fog.enabled);
  EXPECT_EQ(rs->settings.studioLight, 0.f);
  ASSERT_TRUE(w.LoadSceneNow("Elsewhere"));
  w.Frame(0.02f);
  EXPECT_FALSE(rs->settings.fog.enabled);
  EXPECT_EQ(rs->settings.studioLight, 1.f);
}

}  // namespace
}  // namespace carcity
