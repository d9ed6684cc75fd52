#pragma once
// A headless World with the profile store started in a temporary folder, for the city money
// components: the store's fields, what the file holds, and frames.
#include <optional>
#include <string>

#include "../platform/store/temp_folder.h"
#include "platform/core/world.h"
#include "profile/player_data_codec.h"
#include "profile/profile_file.h"
#include "profile/save_manager.h"

namespace carcity::testing {

struct CityProfile {
  static constexpr float kDt = 0.02f;
  test::TempFolder folder;
  World world;
  SaveManager* profile = nullptr;

  explicit CityProfile(int money = 0) {
    world.dataFolder = folder.path();
    profile = world.CreateGameObject("SaveManager")->AddComponent<SaveManager>();
    world.Frame(kDt);
    profile->money = money;
  }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) world.Frame(kDt);
  }
  // The profile as the file holds it now.
  std::optional<PlayerDataStorage> Stored() const {
    auto bytes = ReadWholeFile(world.dataFolder + "/playerInfo.dat", kMaxProfileFileBytes, nullptr);
    if (!bytes) return std::nullopt;
    return DecodeProfileNrbf(*bytes).profile;
  }
  int StoredMoney() const {
    auto p = Stored();
    return p ? p->money : -1;
  }
};

}  // namespace carcity::testing
