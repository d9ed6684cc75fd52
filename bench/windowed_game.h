#pragma once
// The game in a 1280 x 720 window for a windowed benchmark, its data in a temporary folder of its
// own that goes with it. False (and the benchmark skipped with the reason) when there is no
// display or the game does not start.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/lib/game.h"

namespace carcity {

class WindowedGame {
 public:
  WindowedGame(benchmark::State& state, const std::string& tag, const std::string& scene = {}) {
    if (!std::getenv("DISPLAY")) {
      state.SkipWithError("no DISPLAY (run under xvfb-run -s '-screen 0 1280x720x24')");
      return;
    }
    dir_ = std::filesystem::temp_directory_path() /
           ("carcity-bench-" + tag + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    GameOptions o;
    o.dataDir = dir_.string();
    o.width = 1280;
    o.height = 720;
    if (!scene.empty()) o.scene = scene;
    auto game = std::make_unique<Game>(o);
    std::string error;
    if (!game->Init(&error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    game->world().log().SetEcho(false);
    game_ = std::move(game);
  }
  ~WindowedGame() {
    game_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  WindowedGame(const WindowedGame&) = delete;
  WindowedGame& operator=(const WindowedGame&) = delete;

  explicit operator bool() const { return game_ != nullptr; }
  Game& operator*() { return *game_; }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<Game> game_;
};

}  // namespace carcity
