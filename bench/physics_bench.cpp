// One physics step with 20 driving cars on a static track mesh of 51,200 triangles, and the ray
// casts the cars' wheels and the game make against it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/mesh.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_test_drive.h"
#include "platform/vehicle/vehicle_wheel.h"

namespace carcity {
namespace {

// A rolling 800 m square of ground: 160 × 160 quads, two triangles each.
std::shared_ptr<Mesh> TrackMesh() {
  auto m = std::make_shared<Mesh>();
  const int n = 160;
  const float size = 800, cell = size / n;
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) {
      float px = x * cell - size / 2, pz = z * cell - size / 2;
      float y = 0.4f * std::sin(px * 0.05f) * std::cos(pz * 0.04f);
      m->positions.push_back({px, y, pz});
      m->uvs.push_back({static_cast<float>(x) / n, static_cast<float>(z) / n});
    }
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      uint32_t a = z * (n + 1) + x, b = a + 1, c = a + (n + 1), d = c + 1;
      m->indices.insert(m->indices.end(), {a, c, d, a, d, b});
    }
  return m;
}

struct Track {
  World world;
  std::vector<VehicleController*> cars;
  explicit Track(int count) {
    world.log().SetEcho(false);
    GameObject* ground = world.CreateGameObject("Track");
    ground->AddComponent<MeshCollider>()->sharedMesh = TrackMesh();
    for (int i = 0; i < count; ++i) {
      VehicleController* car = BuildTestCar(world, {(i % 5) * 30.f - 60, 1, (i / 5) * 30.f - 45});
      cars.push_back(car);
    }
    for (int i = 0; i < 50; ++i) world.Frame(0.02f);
    // Driving in circles keeps them on the track however long the benchmark runs.
    for (VehicleController* c : cars) {
      c->throttleInput = 0.6f;
      c->steerInput = 0.5f;
    }
    for (int i = 0; i < 150; ++i) world.Frame(0.02f);
  }
};

void BM_PhysicsStep20CarsOn51kTriangles(benchmark::State& state) {
  Track t(20);
  PhysicsWorld& physics = PhysicsWorld::Of(t.world);
  for (auto _ : state) physics.Simulate(0.02f);
  state.counters["bodies"] = physics.bodyCount();
  int grounded = 0;
  for (VehicleController* c : t.cars)
    for (VehicleWheel* w : c->wheels()) grounded += w->collider()->isGrounded() ? 1 : 0;
  state.counters["groundedWheels"] = grounded;
}
BENCHMARK(BM_PhysicsStep20CarsOn51kTriangles)->Unit(benchmark::kMicrosecond);

// The whole fixed step as the game runs it: the cars' FixedUpdate (engine, gearbox, tyres'
// inputs) and the physics step.
void BM_FixedFrame20CarsOn51kTriangles(benchmark::State& state) {
  Track t(20);
  for (auto _ : state) t.world.Frame(0.02f);
  float speed = 0;
  for (VehicleController* c : t.cars) speed += c->speed / t.cars.size();
  state.counters["meanKmh"] = speed;
}
BENCHMARK(BM_FixedFrame20CarsOn51kTriangles)->Unit(benchmark::kMicrosecond);

void BM_RaycastOnTrackMesh(benchmark::State& state) {
  Track t(0);
  RaycastHit hit;
  float x = 0;
  for (auto _ : state) {
    x = x > 300 ? -300 : x + 0.7f;
    benchmark::DoNotOptimize(Physics::Raycast(t.world, {x, 5, x * 0.5f}, {0, -1, 0}, hit, 10));
  }
}
BENCHMARK(BM_RaycastOnTrackMesh)->Unit(benchmark::kNanosecond);

// A street of 1,000 static boxes and 20 kinematic bodies with a child collider each, moved one
// at a time with a ray cast after each move (as characters pose their limbs and then look for
// the ground): what one frame of those queries costs when few things move between them.
void BM_QueriesAmong1000StaticCollidersAnd20MovingBodies(benchmark::State& state) {
  World world;
  for (int i = 0; i < 1000; ++i) {
    GameObject* go = world.CreateGameObject("static");
    go->transform()->SetPosition(
        {static_cast<float>(i % 40) * 3.f, 0, static_cast<float>(i / 40) * 3.f});
    go->AddComponent<BoxCollider>()->size = {1, 1, 1};
  }
  std::vector<Transform*> movers;
  for (int i = 0; i < 20; ++i) {
    GameObject* go = world.CreateGameObject("mover");
    go->transform()->SetPosition({static_cast<float>(i) * 6.f, 3, 0});
    go->AddComponent<Rigidbody>()->isKinematic = true;
    go->AddComponent<CapsuleCollider>();
    GameObject* limb = world.CreateGameObject("limb", go->transform());
    limb->transform()->SetLocalPosition({0, 1, 0});
    limb->AddComponent<SphereCollider>()->radius = 0.2f;
    movers.push_back(go->transform());
  }
  world.Frame(world.time().fixedDeltaTime);
  float t = 0;
  long hits = 0;
  for (auto _ : state) {
    t += 0.02f;
    for (size_t i = 0; i < movers.size(); ++i) {
      Vector3 p = movers[i]->position();
      movers[i]->SetPosition({p.x, 3 + 0.1f * std::sin(t + static_cast<float>(i)), p.z});
      RaycastHit hit;
      hits += Physics::Raycast(world, {p.x, 10, p.z}, {0, -1, 0}, hit, 20) ? 1 : 0;
    }
  }
  benchmark::DoNotOptimize(hits);
  state.counters["queries"] = static_cast<double>(movers.size());
}
BENCHMARK(BM_QueriesAmong1000StaticCollidersAnd20MovingBodies)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace carcity

BENCHMARK_MAIN();
