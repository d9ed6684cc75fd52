// The online city drawn in a real window (run under a virtual display for the software renderer):
// one frame from street level by the parking lot and one from above the blocks, at the "Good"
// and "Fastest" quality levels, with the preview's six parked cars and without them (the city
// alone), with the frame's draw calls and triangles; and building the
// city's geometry and colliders once, headless.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "app/lib/game.h"
#include "content/city_grid.h"
#include "content/city_preview.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/draw_list.h"
#include "platform/render/quality_levels.h"
#include "platform/render/scene_render.h"

namespace carcity {
namespace {

namespace fs = std::filesystem;

const char* kViews[] = {"lot", "above"};

void BM_CityWindowedFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no DISPLAY (run under xvfb-run -s '-screen 0 1280x720x24')");
    return;
  }
  const int level = static_cast<int>(state.range(0));
  const char* view = kViews[state.range(1)];
  const bool cars = state.range(2) != 0;
  fs::path dir = fs::temp_directory_path() / ("carcity-bench-city-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  GameOptions o;
  o.dataDir = dir.string();
  o.width = 1280;
  o.height = 720;
  Game game(o);
  std::string error;
  if (!game.Init(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  game.world().log().SetEcho(false);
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
  fs::remove_all(dir);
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

}  // namespace
}  // namespace carcity

BENCHMARK_MAIN();
