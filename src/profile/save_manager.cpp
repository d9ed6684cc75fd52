#include "profile/save_manager.h"

#include <filesystem>
#include <system_error>

#include "platform/core/world.h"
#include "profile/profile_file.h"

namespace carcity {

const MethodTable& SaveManager::MethodsOf() {
  static const MethodTable table = MethodTable::Builder<SaveManager>()
                                       .Add("Load", &SaveManager::Load)
                                       .Add("Save", &SaveManager::SaveByName)
                                       .Build();
  return table;
}

SaveManager* SaveManager::instance(World& world) { return world.single<SaveManager>(); }

void SaveManager::Start() {
  SaveManager* registered = instance(world());
  if (!registered || registered == this) world().SetSingle(this);
  world().DontDestroyOnLoad(gameObject());
  Load();
}

std::string SaveManager::FilePath() const { return world().dataFolder + "/playerInfo.dat"; }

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
  PlayerName = r.PlayerName.value_or(std::string());
  customBody = r.customBody;
  customHead = r.customHead;
  customBodyUnlocked = r.customBodyUnlocked;
  customHeadUnlocked = r.customHeadUnlocked;
}

void SaveManager::Load() {
  const std::string path = FilePath();
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    std::string error;
    auto bytes = ReadWholeFile(path, kMaxProfileFileBytes, &error);
    if (!bytes) {
      world().log().Write("Profile " + path + " could not be read: " + error);
    } else if (DecodeResult d = DecodeProfileNrbf(*bytes); !d) {
      world().log().Write("Profile " + path + " is not a player profile: " + d.error);
    } else {
      FromRecord(*d.profile);
    }
  }
  // The fallback rules, whether or not a file was read.
  PlayerDataStorage r = ToRecord();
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
