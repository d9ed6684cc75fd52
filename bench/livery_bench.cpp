// The livery painter: merge and save of a 1024 x 1024 livery, decode and load of one, and frames
// of the garage with the painter open and 1000 unmerged stamps (headless, and windowed on the
// software OpenGL of a virtual display: run this one under xvfb-run).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/lib/game.h"
#include "app/lib/script_runner.h"
#include "content/paint_assets.h"
#include "paint/livery_files.h"
#include "paint/texture_painter.h"
#include "platform/core/transform.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"

namespace carcity {
namespace {

namespace fs = std::filesystem;

// Gives an empty folder that already exists, named after the benchmark and the process so that
// runs do not meet.
fs::path TempDir(const char* what) {
  fs::path dir = fs::temp_directory_path() /
                 (std::string("carcity-bench-livery-") + what + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A canvas as a player leaves it: a built-in livery under a few hundred coloured stamps.
Texture2D PaintedCanvas() {
  auto livery = paint_assets::Liveries()[2].texture;  // flames
  Texture2D canvas(kLiveryCanvasSize, kLiveryCanvasSize);
  // Copies the livery pixel by pixel, sampling at pixel centres. The vertical coordinate is
  // flipped, as pixel rows count from the top: row 0 of a 1024 canvas reads at 1 - 0.5 / 1024,
  // just under 1.
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x)
      canvas.SetPixel(
          x, y, livery->Sample({(x + 0.5f) / canvas.width(), 1 - (y + 0.5f) / canvas.height()}));
  uint32_t seed = 7;
  // A small generator with a fixed seed, so every run paints the same picture and the file sizes
  // and times can be compared. The shift drops the lowest bits, which repeat quickly in this kind
  // of generator.
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  for (int s = 0; s < 300; ++s) {
    // Radii run from 8 to 47 pixels.
    int cx = static_cast<int>(next() % 1024), cy = static_cast<int>(next() % 1024),
        r = 8 + static_cast<int>(next() % 40);
    Color32 c{static_cast<uint8_t>(next()), static_cast<uint8_t>(next()),
              static_cast<uint8_t>(next()), 255};
    for (int y = cy - r; y < cy + r; ++y)
      for (int x = cx - r; x < cx + r; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r) canvas.SetPixel(x, y, c);
  }
  return canvas;
}

void BM_LiveryMergeAndSave(benchmark::State& state) {
  fs::path dir = TempDir("save");
  Texture2D canvas = PaintedCanvas();
  Material base("Unlit");
  fs::path file = LiveryFile(dir, 3, 2);
  std::string err;
  for (auto _ : state) {
    // A new image is made in every iteration, so its allocation and copy are part of the time. The
    // material keeps it alive until the next one replaces it.
    auto image = std::make_shared<Texture2D>(ReadPixels(canvas));  // the merge's read-back
    base.SetMainTexture(image);
    if (!SaveLiveryImage(file, *image, &err)) state.SkipWithError(err.c_str());
  }
  // Read after the loop, this is the size of the last file saved, and every iteration writes the
  // same canvas to the same path.
  state.counters["file_kB"] = static_cast<double>(fs::file_size(file)) / 1024.0;
  fs::remove_all(dir);
}
BENCHMARK(BM_LiveryMergeAndSave)->Unit(benchmark::kMillisecond);

void BM_LiveryDecodeAndLoad(benchmark::State& state) {
  fs::path dir = TempDir("load");
  fs::path file = LiveryFile(dir, 3, 2);
  std::string err;
  // The file is written once, before the timing starts, so the loop measures only reading,
  // decoding and handing the image to the material.
  if (!SaveLiveryImage(file, PaintedCanvas(), &err)) state.SkipWithError(err.c_str());
  Material body("Standard");
  for (auto _ : state) {
    auto image = LoadLiveryImage(file, &err);
    if (!image) state.SkipWithError(err.c_str());
    body.SetMainTexture(image);
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_LiveryDecodeAndLoad)->Unit(benchmark::kMillisecond);

// The garage with the painter open and `stamps` stamps spread over the canvas, none merged yet
// (the benchmarks run 1000, and 0 to compare).
std::unique_ptr<Game> GarageWithStamps(const fs::path& dir, bool headless, int stamps,
                                       std::string* error) {
  GameOptions o;
  o.headless = headless;
  o.script = "inline";
  o.dataDir = dir.string();
  auto game = std::make_unique<Game>(o);
  if (!game->Init(error)) return nullptr;
  game->world().log().SetEcho(false);
  auto* p = game->world().FindObjectOfType<TexturePainter>(true);
  if (!p) {
    *error = "no painter";
    return nullptr;
  }
  // The limit must be set before any stamp is placed, or a merge could empty the canvas of the
  // very stamps being measured.
  p->MAX_BRUSH_COUNT = 1001;  // room for 1000 without the automatic merge
  std::ostringstream out, err;
  // Opens the painter through the same buttons a player clicks. A result other than 0 means a step
  // failed, and the script's error text becomes the benchmark's.
  if (ScriptRunner(*game).Run(
          "frames 10\nclick PaintMenuButton\nclick PaintLiveryButton\nwait 0.5\n"
          "call TexturePainter.SetBrushSize 0.06\n",
          out, err) != 0) {
    *error = err.str();
    return nullptr;
  }
  uint32_t seed = 11;
  auto next = [&] {
    // The shift binds tighter than the mask, so this takes 16 bits from the middle of the seed and
    // scales them to 0 to 1, both ends included.
    return static_cast<float>((seed = seed * 1103515245u + 12345u) >> 8 & 0xFFFF) / 65535.f;
  };
  Transform* cursor = p->brushCursor->transform();
  for (int i = 0; i < stamps; ++i) {
    p->SetBrushDecal(static_cast<int>(next() * 39));
    p->SetBrushRotation(next() * 360);
    // The cursor is placed directly, without mouse input. A random value of 0.25 becomes -0.25, so
    // x and y cover -0.5 to 0.5 around the canvas centre.
    cursor->SetLocalPosition({next() - 0.5f, next() - 0.5f, -0.05f});
    p->ApplyDecals();
  }
  // The painter's own count must match the request; otherwise the frame times would belong to a
  // different number of stamps.
  if (p->brushCounter != stamps) {
    *error = "stamps were not placed";
    return nullptr;
  }
  // Thirty frames absorb the one-time work that follows the stamps, so the timed loop sees a
  // steady scene.
  for (int i = 0; i < 30; ++i) game->Step();
  return game;
}

void BM_GarageHeadlessFramePainter(benchmark::State& state) {
  fs::path dir = TempDir("headless");
  std::string error;
  auto game = GarageWithStamps(dir, true, static_cast<int>(state.range(0)), &error);
  if (!game) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) game->Step();
  // The game is destroyed before its data folder is removed, because it may use the folder for as
  // long as it lives.
  game.reset();
  fs::remove_all(dir);
}
BENCHMARK(BM_GarageHeadlessFramePainter)->Arg(1000)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_GarageWindowedFramePainter(benchmark::State& state) {
  // Checked before anything is created, so a machine without a display skips this benchmark with a
  // clear message and leaves no folder behind.
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no DISPLAY: run under xvfb-run");
    return;
  }
  fs::path dir = TempDir("windowed");
  std::string error;
  auto game = GarageWithStamps(dir, false, static_cast<int>(state.range(0)), &error);
  if (!game) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) game->Step();
  game.reset();
  fs::remove_all(dir);
}
// Measured in wall time, as a software renderer can do its drawing on other threads, which the
// processor time of the main thread would not show.
BENCHMARK(BM_GarageWindowedFramePainter)
    ->Arg(1000)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace carcity

BENCHMARK_MAIN();
