#pragma once
// The profile store of the online side: city money, clicker income, city cars, character looks
// and the online name. One registered instance per World survives scene loads; its fields are
// the live state and the file is a copy written at each Save.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "profile/player_data_codec.h"

namespace carcity {

class SaveManager : public Component {
  CARCITY_COMPONENT(SaveManager)
  CARCITY_FIELD_TABLE(SaveManager)

 public:
  // The registered store of `world`, or null before one has started.
  static SaveManager* instance(World& world);

  int currentCar = 0;
  int money = 0;
  int TotalScore = 0;
  std::optional<std::vector<bool>> carsUnlocked =
      std::vector<bool>(kDefaultCarsUnlockedCount, false);
  std::string PlayerName;
  int customBody = 0;
  int customHead = 0;
  std::optional<std::vector<bool>> customBodyUnlocked;
  std::optional<std::vector<bool>> customHeadUnlocked;

  SaveManager() { (*carsUnlocked)[0] = true; }

  void Start() override;
  // Reads the profile file into the fields (once, at start) and applies the fallback rules.
  void Load();
  // Writes the fields to the profile file, replacing it atomically. On failure the previous
  // file stays, the in-memory values stay, and the log says why.
  bool Save();
  void SaveByName() { Save(); }

  std::string FilePath() const;
  PlayerDataStorage ToRecord() const;
  void FromRecord(const PlayerDataStorage& r);
};

}  // namespace carcity
