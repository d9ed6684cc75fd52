// The garage in a real window (run under a virtual display for the software renderer): one frame
// at each quality level with bloom on and off, with the draw calls and triangles of the frame
// and the time of each of the renderer's passes.
// The on-foot demo level in a window, with one or ten characters, skinned on the GPU or the CPU.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

#include "app/lib/game.h"
#include "character/character_template.h"
#include "character/third_person_controller.h"
#include "platform/core/screen.h"
#include "platform/render/bloom_effect.h"
#include "platform/render/draw_list.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/quality_levels.h"
#include "platform/render/scene_render.h"
#include "presentation/showroom_motion.h"
#include "presentation/weather.h"
#include "profile/prefs.h"
#include "profile/settings_keys.h"
#include "windowed_game.h"

namespace carcity {
namespace {

void BM_GarageWindowedFrame(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const bool bloom = state.range(1) != 0;
  const bool rain = state.range(2) != 0;
  WindowedGame windowed(state, "window");
  if (!windowed) return;
  Game& game = *windowed;
  // The same picture in every run: the weather keeps to the one asked for (its first decision is
  // overruled after the settling frames), and the turntable holds still.
  for (Weather* w : game.world().FindObjectsOfType<Weather>()) w->FadeTime = 1e9f;
  ApplyQualityLevel(game.world(), level);
  auto* rs = game.world().service<RenderSystem>();
  rs->quality.bloom = true;
  // As the options screen stores it: the camera applies the stored choice every frame.
  Prefs(game.world()).SetInt(keys::Bloom, bloom ? 1 : 0);
  for (BloomEffect* b : game.world().FindObjectsOfType<BloomEffect>()) b->SetEnabled(bloom);
  for (int i = 0; i < 60; ++i) game.Step();  // settle: Start, stat bars, shader compiles
  for (Weather* w : game.world().FindObjectsOfType<Weather>())
    rain ? w->StartRain() : w->StopRain();
  for (auto* t : game.world().FindObjectsOfType<CarContainerAnimation>())
    t->SetRotationIntensity(0);
  for (int i = 0; i < 60; ++i) game.Step();  // the rain falls all the way down
  for (auto _ : state) game.Step();
  // Where the frame goes: a few more frames with the renderer waiting at the end of each pass
  // (counters "ms <pass>", averaged; "ms frame" is the whole step, game code included).
  Renderer& renderer = rs->renderer();
  renderer.SetMeasurePasses(true);
  // "cpu <pass>": the rendering thread's processor time, which is the pass's whole cost when
  // the software renderer draws on that thread (LP_NUM_THREADS=0), however loaded the machine.
  std::map<std::string, double> passMs, passCpu;
  constexpr int kMeasured = 20;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kMeasured; ++i) {
    game.Step();
    for (const auto& [pass, ms] : renderer.PassTimes()) passMs[pass] += ms / kMeasured;
    for (const auto& [pass, ms] : renderer.PassCpuTimes()) passCpu[pass] += ms / kMeasured;
  }
  double frameMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
      kMeasured;
  renderer.SetMeasurePasses(false);
  for (const auto& [pass, ms] : passMs) state.counters["ms " + pass] = ms;
  for (const auto& [pass, ms] : passCpu) state.counters["cpu " + pass] = ms;
  state.counters["ms frame"] = frameMs;
  // What one frame draws, as the main camera sees it.
  FrameData f;
  rs->Collect(game.world(), f);
  double draws = 0, triangles = 0;
  for (const auto& cam : f.cameras)
    for (const DrawItem* item : BuildDrawList(f, cam)) {
      ++draws;
      triangles += static_cast<double>(item->mesh->triangleCount());
    }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draws"] = draws;
  state.counters["glowing"] = f.cameras.empty() ? 0 : [&] {
    for (const auto& cam : f.cameras)
      if (cam.bloom) return 1;
    return 0;
  }();
  state.counters["triangles"] = triangles;
  state.SetLabel(std::string(QualityLevelName(level)) + (bloom ? " bloom" : " no bloom") +
                 (rain ? ", rain" : ""));
}
BENCHMARK(BM_GarageWindowedFrame)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}, {0}})
    ->Args({2, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

void BM_CharacterDemoWindowedFrame(benchmark::State& state) {
  const bool gpu = state.range(0) != 0;
  const int characters = static_cast<int>(state.range(1));
  WindowedGame windowed(state, "foot", "CharacterDemo");
  if (!windowed) return;
  Game& game = *windowed;
  World& w = game.world();
  auto* rs = w.service<RenderSystem>();
  auto* gl = dynamic_cast<GlRenderer*>(&rs->renderer());
  if (!gl) {
    state.SkipWithError("not the OpenGL renderer");
    return;
  }
  gl->SetGpuSkinning(gpu);
  // More characters in a row in front of the camera, walking on the spot's ground.
  for (int i = 1; i < characters; ++i)
    BuildCharacter(w, {static_cast<float>(i % 5) * 1.2f - 2.4f, 0.05f, 4.f + (i / 5) * 1.5f})
        .controller->RagdollWhenDie = false;
  for (int i = 0; i < 60; ++i) game.Step();   // settle: Start, shader compiles
  w.service<Screen>()->targetFrameRate = -1;  // as fast as it goes
  for (auto _ : state) game.Step();
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel(std::string(gpu ? "GPU" : "CPU") + " skinning, " + std::to_string(characters) +
                 (characters == 1 ? " character" : " characters"));
}
BENCHMARK(BM_CharacterDemoWindowedFrame)
    ->ArgsProduct({{0, 1}, {1, 10}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace
}  // namespace carcity

BENCHMARK_MAIN();
