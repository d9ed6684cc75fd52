// Profile file costs: the game rewrites the whole profile on every work click, so encode + atomic
// write (with both fsyncs) must stay well under a frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "profile/player_data_codec.h"
#include "profile/profile_file.h"

namespace {

carcity::PlayerDataStorage TypicalProfile() {
  carcity::PlayerDataStorage p = carcity::MakeDefaultProfile();
  p.money = 48250;
  p.currentCar = 3;
  p.TotalScore = 40;
  p.PlayerName = "Street King";
  (*p.carsUnlocked)[3] = true;
  (*p.customHeadUnlocked)[2] = true;
  p.customHead = 2;
  return p;
}

void BM_EncodeProfile(benchmark::State& state) {
  const carcity::PlayerDataStorage profile = TypicalProfile();
  for (auto _ : state) benchmark::DoNotOptimize(carcity::EncodeProfileNrbf(profile));
}
BENCHMARK(BM_EncodeProfile);

void BM_DecodeProfile(benchmark::State& state) {
  const std::vector<uint8_t> bytes = carcity::EncodeProfileNrbf(TypicalProfile());
  for (auto _ : state) benchmark::DoNotOptimize(carcity::DecodeProfileNrbf(bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeProfile);

// One save as the game does it: encode, write a temporary file, fsync, rename, fsync the folder.
// The folder is under $TMPDIR (default /tmp); the figure depends on that file system.
void BM_SaveProfileAtomically(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / "carcity-bench-XXXXXX").string();
  if (!::mkdtemp(folder.data())) {
    state.SkipWithError("cannot create a temporary folder");
    return;
  }
  const std::string path = folder + "/playerInfo.dat";
  carcity::PlayerDataStorage profile = TypicalProfile();
  std::string error;
  for (auto _ : state) {
    ++profile.money;  // a work click
    if (!carcity::WriteFileAtomically(path, carcity::EncodeProfileNrbf(profile), &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveProfileAtomically)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
