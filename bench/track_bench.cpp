// Driving: one physics step with 20 cars on the circuit's 50,000-triangle surface, one headless
// frame of a track with the player's car and 10 other cars, and the test-drive table of the
// garage cars stock and fully upgraded (printed once, as counters of a one-iteration run).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/lib/game.h"
#include "content/car_templates.h"
#include "content/garage_data.h"
#include "content/track_geometry.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_test_drive.h"
#include "profile/prefs.h"

namespace carcity {
namespace {

namespace fs = std::filesystem;

void BM_PhysicsStep20CarsOnTrack(benchmark::State& state) {
  World world;
  auto g = tracks::BuildTrackGeometry(tracks::All()[0]);
  GameObject* surface = world.CreateGameObject("TrackSurface");
  surface->AddComponent<MeshCollider>()->sharedMesh = g->surface;
  if (g->walls)
    world.CreateGameObject("TrackWalls")->AddComponent<MeshCollider>()->sharedMesh = g->walls;
  auto templates = GarageCarTemplates(CarRole::Other);
  size_t n = g->line.points.size();
  for (int k = 0; k < 20; ++k) {
    size_t i = (static_cast<size_t>(20 * k)) % n;
    world.Instantiate(*templates[static_cast<size_t>(k) % templates.size()],
                      g->line.points[i] + Vector3{0, 0.03f, 0},
                      Quaternion::LookRotation(g->line.tangents[i], Vector3::up()));
  }
  for (int i = 0; i < 100; ++i) world.Frame(world.time().fixedDeltaTime);  // start and settle
  PhysicsWorld& physics = PhysicsWorld::Of(world);
  for (auto _ : state) physics.Simulate(world.time().fixedDeltaTime);
  state.counters["triangles"] = static_cast<double>(g->surface->triangleCount());
  state.counters["bodies"] = physics.bodyCount();
}
BENCHMARK(BM_PhysicsStep20CarsOnTrack)->Unit(benchmark::kMicrosecond);

void BM_TrackHeadlessFrame(benchmark::State& state) {
  fs::path dir = fs::temp_directory_path() / ("carcity-bench-track-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  GameOptions o;
  o.headless = true;
  o.dataDir = dir.string();
  o.scene = tracks::All()[0].sceneName;
  Game game(o);
  std::string error;
  if (!game.Init(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  game.world().log().SetEcho(false);
  for (int i = 0; i < 120; ++i) game.Step();
  for (auto _ : state) game.Step();
  fs::remove_all(dir);
}
BENCHMARK(BM_TrackHeadlessFrame)->Unit(benchmark::kMicrosecond);

// 0-100 km/h, top speed and 100-0 braking distance of garage car `car`, stock (state.range(1) 0)
// or with engine, turbo and brake stage 4.
void BM_TestDriveTable(benchmark::State& state) {
  int car = static_cast<int>(state.range(0));
  bool full = state.range(1) != 0;
  TestDriveFigures f;
  for (auto _ : state) {
    World world;
    if (full)
      for (const char* k :
           {"_EngineLevelSelected_", "_TurboLevelSelected_", "_BrakeLevelSelected_"})
        Prefs(world).SetInt(std::to_string(car) + k, 4);
    BuildTestStrip(world);
    GameObject* go =
        world.Instantiate(*GarageCarTemplates(CarRole::Player)[static_cast<size_t>(car)],
                          {0, 0.03f, 0}, Quaternion::identity());
    auto* vc = go->GetComponent<VehicleController>();
    vc->externalController = true;
    f = VehicleTestDrive(world, *vc);
  }
  state.counters["zeroTo100_s"] = f.zeroTo100;
  state.counters["top_kmh"] = f.topSpeed;
  state.counters["brake100_m"] = f.brakingDistance;
  state.counters["at6s_kmh"] = f.speedAt6s;
}
BENCHMARK(BM_TestDriveTable)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace carcity

BENCHMARK_MAIN();
