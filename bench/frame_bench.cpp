// One headless frame of the garage, and the cold start of the game process.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

#include "app/lib/game.h"

// POSIX leaves this declaration to the program. It must stay outside the namespaces to name the C
// library's variable.
extern char** environ;

namespace carcity {
namespace {

namespace fs = std::filesystem;

// Clears what an earlier process with the same id may have left, and returns the path without
// creating the folder.
fs::path TempData(const char* what) {
  fs::path dir = fs::temp_directory_path() / (std::string("carcity-bench-") + what + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  return dir;
}

void BM_GarageHeadlessFrame(benchmark::State& state) {
  fs::path dir = TempData("frame");
  GameOptions o;
  o.headless = true;
  o.dataDir = dir.string();
  Game game(o);
  std::string error;
  if (!game.Init(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  game.world().log().SetEcho(false);
  for (int i = 0; i < 120; ++i) game.Step();  // settle: Start, stat bars
  for (auto _ : state) game.Step();
  fs::remove_all(dir);
}
BENCHMARK(BM_GarageHeadlessFrame)->Unit(benchmark::kMicrosecond);

void BM_ColdStartHeadlessOneFrame(benchmark::State& state) {
  fs::path dir = TempData("start");
  std::string bin = std::string(CARCITY_BINARY_DIR) + "/src/app/carcity";
  std::string data = dir.string();
  for (auto _ : state) {
    // The argument list must end in a null pointer. The strings belong to bin and data, which
    // outlive the child's start.
    const char* argv[] = {bin.c_str(), "--headless", "--frames", "1", "--data-dir", data.c_str(), nullptr};
    pid_t pid;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Descriptor 2 is the child's error output, kept out of the benchmark's report.
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid, bin.c_str(), &fa, nullptr, const_cast<char**>(argv), environ) != 0) {
      state.SkipWithError("cannot start carcity");
      break;
    }
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    // Waiting for the exit makes one iteration cover the whole life of the process, and also reaps
    // it.
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("carcity failed");
      break;
    }
  }
  fs::remove_all(dir);
}
// Wall time is what counts here: the work happens in the child, so this process uses hardly any
// processor time.
BENCHMARK(BM_ColdStartHeadlessOneFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
}  // namespace carcity

BENCHMARK_MAIN();
