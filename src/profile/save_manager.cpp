/*
 * Moves the player's profile between live component fields and a file. Start registers the
 * instance, keeps its object across scene loads and calls Load, which removes leftover temporary
 * files, decodes the profile into the fields and then applies the fallback rules. Save goes the
 * other way, through ToRecord and the encoder to an atomic file replacement. PlayerDataStorage is
 * the form both directions share.
 */
#include "profile/save_manager.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/core/wall_clock.h"
#include "platform/core/world.h"
#include "profile/profile_file.h"

namespace carcity {

// Built once, on the first call. The name "Save" leads to SaveByName, which drops the bool result.
const MethodTable& SaveManager::MethodsOf() {
  static const MethodTable table = MethodTable::Builder<SaveManager>()
                                       .Add("Load", &SaveManager::Load)
                                       .Add("Save", &SaveManager::SaveByName)
                                       .Build();
  return table;
}

// Readable by scripts and tools (`get SaveManager.money`).
CARCITY_FIELDS(SaveManager, .Add("money", &SaveManager::money)
                                .Add("TotalScore", &SaveManager::TotalScore)
                                .Add("currentCar", &SaveManager::currentCar)
                                .Add("customHead", &SaveManager::customHead)
                                .Add("customBody", &SaveManager::customBody)
                                .Add("PlayerName", &SaveManager::PlayerName))

SaveManager* SaveManager::instance(World& world) {
  return world.single<SaveManager>();
}

// An instance that is already registered keeps its place; registering comes before Load, so the
// store can be found while it loads.
void SaveManager::Start() {
  SaveManager* registered = instance(world());
  if (!registered || registered == this) world().SetSingle(this);
  world().DontDestroyOnLoad(gameObject());
  Load();
}

std::string SaveManager::FilePath() const {
  return world().dataFolder + "/playerInfo.dat";
}

// Has to copy the same members as FromRecord; one left out here would be missing from the saved
// file.
PlayerDataStorage SaveManager::ToRecord() const {
  PlayerDataStorage r;
  r.TotalScore = TotalScore;
  r.currentCar = currentCar;
  r.money = money;
  r.carsUnlocked = carsUnlocked;
  r.PlayerName = PlayerName;
  r.customBody = customBody;
  r.customHead = customHead;
  r.customBodyUnlocked = customBodyUnlocked;
  r.customHeadUnlocked = customHeadUnlocked;
  return r;
}

void SaveManager::FromRecord(const PlayerDataStorage& r) {
  money = r.money;
  TotalScore = r.TotalScore;
  currentCar = r.currentCar;
  carsUnlocked = r.carsUnlocked;
  // The live name has no absent state, so an absent one becomes empty and is written as present at
  // the next save.
  PlayerName = r.PlayerName.value_or(std::string());
  customBody = r.customBody;
  customHead = r.customHead;
  customBodyUnlocked = r.customBodyUnlocked;
  customHeadUnlocked = r.customHeadUnlocked;
}

namespace {

namespace fs = std::filesystem;

// Removes "<name>.tmp.<pid>.<n>" files next to `path` that a save killed half-way left: those of
// this process (none of its saves is running while it loads) and of processes that no longer
// run. Another running game's file is left to it.
void ClearStaleTemporaries(const std::string& path) {
  const fs::path file(path);
  const std::string prefix = file.filename().string() + ".tmp.";
  std::error_code ec;
  // The error_code forms end the loop instead of throwing, for example when the folder does not
  // exist.
  for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    // For "123.4" the dot is at 3 and the pid is 123; the part after the dot is not examined.
    const size_t dot = rest.find('.');
    if (dot == 0 || dot == std::string::npos) continue;
    pid_t pid = 0;
    auto [p, err] = std::from_chars(rest.data(), rest.data() + dot, pid);
    // Zero and negative numbers must not reach kill, where they address process groups instead of
    // one process.
    if (err != std::errc() || p != rest.data() + dot || pid <= 0) continue;
    // Signal 0 delivers nothing and only tests whether the process exists. A failure other than
    // ESRCH, such as EPERM for another user's process, still means it may be running, so its file
    // stays.
    if (pid != ::getpid() && (::kill(pid, 0) == 0 || errno != ESRCH)) continue;
    // A separate code, because an error in `ec` would end the loop after one failed removal.
    std::error_code rm;
    fs::remove(it->path(), rm);
  }
}

// "<path>.broken-YYYYMMDD-HHMMSS", with "-2", "-3", ... when that name is taken.
std::string AsideName(const std::string& path, const std::tm& now) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &now);
  const std::string base = path + ".broken-" + stamp;
  std::string name = base;
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link also counts as a taken name.
  for (int n = 2; fs::exists(fs::symlink_status(name, ec)); ++n)
    name = base + "-" + std::to_string(n);
  return name;
}

}  // namespace

void SaveManager::Load() {
  const std::string path = FilePath();
  ClearStaleTemporaries(path);
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    std::string error;
    auto bytes = ReadWholeFile(path, kMaxProfileFileBytes, &error);
    if (!bytes) {
      world().log().Write("Profile " + path + " could not be read: " + error);
    } else if (DecodeResult d = DecodeProfileNrbf(*bytes); !d) {
      // Keep the player's bytes: the next save would otherwise replace them.
      const std::string aside = AsideName(path, WallClockOf(world()).Now());
      std::error_code mv;
      fs::rename(path, aside, mv);
      world().log().Write(
          "Profile " + path + " is not a player profile (" + d.error + "); " +
          (mv ? "could not move it aside (" + mv.message() + ")" : "moved it to " + aside) +
          " and started a fresh profile");
    } else {
      FromRecord(*d.profile);
    }
  }
  // The fallback rules, whether or not a file was read.
  PlayerDataStorage r = ToRecord();
  // The rules work on a record, so the fields go through one. Only the four members that the rules
  // can change are copied back; a new rule needs its member added below.
  ApplyProfileFallbacks(r);
  carsUnlocked = r.carsUnlocked;
  customBodyUnlocked = r.customBodyUnlocked;
  customHeadUnlocked = r.customHeadUnlocked;
  TotalScore = r.TotalScore;
}

bool SaveManager::Save() {
  std::vector<uint8_t> bytes = EncodeProfileNrbf(ToRecord());
  std::string error;
  if (!WriteFileAtomically(FilePath(), bytes, &error)) {
    world().log().Write("Profile could not be saved: " + error);
    return false;
  }
  return true;
}

}  // namespace carcity
