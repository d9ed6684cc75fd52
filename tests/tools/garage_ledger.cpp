// Checks a garage's stored state after a crash: the balance is the start money minus the price of
// exactly what is owned (cars, body parts, performance stages), and each car's paint and each
// car's suspension hold the values of one single confirm (the crash session sets every value of a
// confirm to the same number). Prints what is wrong and exits 1; exits 0 when all holds.
//   carcity-garage-ledger DATA_FOLDER
#include <cstdio>
#include <string>
#include <vector>

#include "content/garage_data.h"
#include "content/tuning_data.h"
#include "platform/core/log.h"
#include "platform/store/open_settings_store.h"
#include "profile/settings_keys.h"

using namespace carcity;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: carcity-garage-ledger DATA_FOLDER\n");
    return 2;
  }
  Log log;
  auto store = OpenSettingsStore(argv[1], log);
  std::vector<std::string> faults;
  const auto cars = garage_data::Cars();
  long long spent = 0;
  for (int car = 0; car < static_cast<int>(cars.size()); ++car) {
    const std::string name = cars[static_cast<size_t>(car)].style.name;
    if (store->GetInt(keys::CarUnlocked(car), 0) == 1)
      spent += cars[static_cast<size_t>(car)].price;
    for (int cat = 0; cat < 7; ++cat)
      for (int v = 0; v < tuning_data::kBodyVariants; ++v)
        if (store->GetInt(keys::PartBought(name, keys::PartWords[cat], v), 0) == 1)
          spent += tuning_data::Scaled(tuning_data::kBodyPartPrices[cat][v], car);
    for (int cat = 0; cat < 5; ++cat)
      for (int l = 0; l < tuning_data::kStages; ++l)
        if (store->GetInt(keys::LevelBought(name, keys::LevelUnlockedWords[cat], l), 0) == 1)
          spent += tuning_data::Scaled(tuning_data::kStagesByCategory[cat][l].price, car);

    auto oneConfirm = [&](const char* what, const std::vector<std::string>& group) {
      int present = 0;
      for (const std::string& k : group) present += store->HasKey(k) ? 1 : 0;
      if (present == 0) return;
      if (present != static_cast<int>(group.size())) {
        faults.push_back(name + " " + what + ": " + std::to_string(present) + " of " +
                         std::to_string(group.size()) + " values stored");
        return;
      }
      const float first = store->GetFloat(group[0], -1);
      for (const std::string& k : group)
        if (store->GetFloat(k, -1) != first)
          faults.push_back(name + " " + what + ": " + k + " is from another confirm than " +
                           group[0]);
    };
    std::vector<std::string> paint;
    for (std::string_view k :
         {keys::RedMat, keys::GreenMat, keys::BlueMat, keys::GlossMat, keys::MetalMat, keys::GlassR,
          keys::GlassG, keys::GlassB, keys::GlassA, keys::Wheel1R, keys::Wheel1G, keys::Wheel1B,
          keys::NeonR, keys::NeonG, keys::NeonB})
      paint.push_back(keys::CarKey(car, k));
    oneConfirm("paint", paint);
    std::vector<std::string> suspension;
    for (std::string_view k : {keys::FrontCamber, keys::BackCamber, keys::FrontOffset,
                               keys::BackOffset, keys::FrontHeight, keys::BackHeight})
      suspension.push_back(keys::NameKey(name, k));
    oneConfirm("suspension", suspension);
  }
  const long long expected = garage_data::kStartMoney - spent;
  const int money = store->GetInt(keys::Money, garage_data::kStartMoney);
  if (money != expected)
    faults.push_back("balance " + std::to_string(money) + ", but the start money minus what is " +
                     "owned is " + std::to_string(expected));
  for (const std::string& f : faults) std::printf("%s\n", f.c_str());
  return faults.empty() ? 0 : 1;
}
