// One settings write and one settings read on the SQLite store, in a temporary data folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/store/open_settings_store.h"
#include "platform/store/sqlite_settings_store.h"

namespace {

// Each benchmark makes its own folder, opens a store in it and times only the calls inside the
// state loop. If opening gives no SQLite store, the run is marked skipped and the benchmark
// returns early. The folder is declared first, so it is destroyed last, after the store.
class BenchFolder {
 public:
  BenchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    path_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/carcity-store-bench-XXXXXX";
    // mkdtemp fills in the X's in place; an empty path marks failure and leaves the destructor
    // nothing to delete.
    if (!mkdtemp(path_.data())) path_.clear();
  }
  ~BenchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Opens the store; null (with the reason given to the benchmark) when it is not on SQLite.
std::unique_ptr<carcity::SettingsStore> OpenOrSkip(benchmark::State& state,
                                                   const BenchFolder& folder, carcity::Log& log) {
  auto store = carcity::OpenSettingsStore(folder.path(), log);
  // The cast also gives null for a null store, so one test covers both cases.
  if (!dynamic_cast<carcity::SqliteSettingsStore*>(store.get())) {
    state.SkipWithError("settings store did not open on SQLite");
    return nullptr;
  }
  return store;
}

void BM_SettingsSetInt(benchmark::State& state) {
  BenchFolder folder;
  carcity::Log log;
  auto store = OpenOrSkip(state, folder, log);
  if (!store) return;
  int32_t money = 0;
  // Writes 1, 2, 3 and so on, so no write repeats the previous value.
  for (auto _ : state) store->SetInt("Money", ++money);
  if (log.Lines().size() != 0) state.SkipWithError(log.Lines()[0].c_str());
}
BENCHMARK(BM_SettingsSetInt)->Unit(benchmark::kMicrosecond);

void BM_SettingsGetInt(benchmark::State& state) {
  BenchFolder folder;
  carcity::Log log;
  auto store = OpenOrSkip(state, folder, log);
  if (!store) return;
  // The timed read finds its key among 501: 0CarUnlocked to 499CarUnlocked, plus Money.
  for (int i = 0; i < 500; ++i) store->SetInt(std::to_string(i) + "CarUnlocked", 1);
  store->SetInt("Money", 50000);
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("Money"));
}
BENCHMARK(BM_SettingsGetInt)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
