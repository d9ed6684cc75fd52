// The online city drawn in a real window (run under a virtual display for the software renderer):
// one frame from street level by the parking lot and one from above the blocks, at the "Good"
// and "Fastest" quality levels, with the preview's six parked cars and without them (the city
// alone), with the frame's draw calls and triangles; building the city's geometry and colliders
// once; and one headless frame of the city with ten parked cars.
#include <benchmark/benchmark.h>

#include "app/lib/game.h"
#include "content/car_templates.h"
#include "content/city_grid.h"
#include "content/city_layout.h"
#include "content/city_preview.h"
#include "platform/core/tags_layers.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/draw_list.h"
#include "platform/render/quality_levels.h"
#include "platform/render/scene_render.h"
#include "windowed_game.h"

namespace carcity {
namespace {

const char* kViews[] = {"lot", "above"};

void BM_CityWindowedFrame(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const char* view = kViews[state.range(1)];
  const bool cars = state.range(2) != 0;
  WindowedGame windowed(state, "city");
  if (!windowed) return;
  Game& game = *windowed;
  ApplyQualityLevel(game.world(), level);
  if (!game.world().LoadScene(kCityPreviewSceneName)) {
    state.SkipWithError("no CityPreview scene");
    return;
  }
  for (int i = 0; i < 5; ++i) game.Step();
  auto* cam = game.world().FindObjectOfType<CityPreviewCamera>();
  if (!cam) {
    state.SkipWithError("no preview camera");
    return;
  }
  cam->View(view);
  if (!cars)
    for (Rigidbody* b : game.world().FindObjectsOfType<Rigidbody>())
      game.world().Destroy(b->gameObject());
  cam->SetEnabled(false);                    // hold the view still
  for (int i = 0; i < 30; ++i) game.Step();  // settle: Start, shader compiles, parked cars
  for (auto _ : state) game.Step();
  FrameData f;
  auto* rs = game.world().service<RenderSystem>();
  rs->Collect(game.world(), f);
  double draws = 0, triangles = 0;
  for (const auto& c : f.cameras)
    for (const DrawItem* item : BuildDrawList(f, c)) {
      ++draws;
      triangles += static_cast<double>(item->mesh->triangleCount());
    }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draws"] = draws;
  state.counters["triangles"] = triangles;
  state.counters["lights"] = static_cast<double>(f.lights.size());
  state.SetLabel(std::string(QualityLevelName(level)) + ", " + view +
                 (cars ? ", six parked cars" : ", city alone"));
}
// Quality (0 = "Fastest", 2 = "Good"), view, parked cars.
BENCHMARK(BM_CityWindowedFrame)
    ->ArgsProduct({{2, 0}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

void BM_CityBuildGeometry(benchmark::State& state) {
  for (auto _ : state) {
    World w;
    w.log().SetEcho(false);
    CityPlaces p = BuildCityGeometry(w);
    benchmark::DoNotOptimize(p);
    w.Frame(0.02f);  // the colliders enter the physics world
  }
}
BENCHMARK(BM_CityBuildGeometry)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One headless frame (no renderer) of ten cars resting at their parking slots, in the city (1)
// or on a bare ground box (0): what the city's colliders, lights and signs add to a client's
// frame.
void BM_CityHeadlessFrame(benchmark::State& state) {
  World w;
  w.log().SetEcho(false);
  std::vector<Vector3> slots;
  if (state.range(0)) {
    slots = BuildCityGeometry(w).parkingSlots;
  } else {
    GameObject* ground = w.CreateGameObject("Ground");
    ground->layer = layers::Terrain;
    ground->transform()->SetPosition({0, city::kRoadY - 0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {400, 1, 400};
    for (int k = 0; k < city::kSlots; ++k)
      slots.push_back(city::kFirstSlot + Vector3{0, 0, city::kSlotPitch * static_cast<float>(k)});
  }
  auto cars = GarageCarTemplates(CarRole::Other);
  for (size_t k = 0; k < slots.size(); ++k)
    w.Instantiate(*cars[k % cars.size()], slots[k], Quaternion::identity());
  for (int i = 0; i < 60; ++i) w.Frame(0.02f);
  for (auto _ : state) w.Frame(0.02f);
  state.SetLabel(state.range(0) ? "city" : "bare ground");
}
BENCHMARK(BM_CityHeadlessFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
}  // namespace carcity

BENCHMARK_MAIN();
