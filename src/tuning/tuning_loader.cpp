/*
 * Puts a car's stored body parts, wheels and plate on its models at start. Start copies the seven
 * part indices and, when LoadPlate is set, the plate text from the settings store into fields,
 * then hands the indices to UpdateTuning, which shows the matching variants. UpdateTuning itself
 * reads no settings and leaves the index fields as they are.
 */
#include "tuning/tuning_loader.h"

#include "platform/core/world.h"
#include "platform/render/text_mesh.h"
#include "profile/prefs.h"
#include "profile/settings_keys.h"

namespace carcity {

CARCITY_FIELDS(TuningLoader, .Add("CarNumber", &TuningLoader::CarNumber)
                                 .Add("FrontBumperSelected", &TuningLoader::FrontBumperSelected)
                                 .Add("RearBumperSelected", &TuningLoader::RearBumperSelected)
                                 .Add("SideSkirtSelected", &TuningLoader::SideSkirtSelected)
                                 .Add("HoodSelected", &TuningLoader::HoodSelected)
                                 .Add("RoofSelected", &TuningLoader::RoofSelected)
                                 .Add("SpoilerSelected", &TuningLoader::SpoilerSelected)
                                 .Add("WheelSelected", &TuningLoader::WheelSelected)
                                 .Add("PlateTextLoaded", &TuningLoader::PlateTextLoaded)
                                 .Add("LoadPlate", &TuningLoader::LoadPlate))

void TuningLoader::Start() {
  SettingsStore& prefs = Prefs(world());
  // The loop pairs this array with keys::PartSelectedWords by position, so both must keep the same
  // category order; swapping two entries here would load one category's index into another.
  int* fields[7] = {&FrontBumperSelected, &RearBumperSelected, &SideSkirtSelected, &HoodSelected,
                    &RoofSelected,        &SpoilerSelected,    &WheelSelected};
  for (size_t i = 0; i < 7; ++i)
    *fields[i] = prefs.GetInt(keys::PartSelected(CarNumber, keys::PartSelectedWords[i]), 0);
  if (LoadPlate) PlateTextLoaded = prefs.GetString(keys::KeyCar(keys::PlateText, CarNumber), "KVR");
  UpdateTuning(FrontBumperSelected, RearBumperSelected, SideSkirtSelected, HoodSelected,
               RoofSelected, SpoilerSelected, WheelSelected);
}

void TuningLoader::UpdateTuning(int FrBump, int ReBump, int SiSk, int Ho, int Ro, int spo,
                                int whe) {
  Log& log = world().log();
  ShowOneOf(FrontBumpers, FrBump, log, "FrontBumper");
  ShowOneOf(RearBumpers, ReBump, log, "RearBumper");
  ShowOneOf(SideSkirts, SiSk, log, "SideSkirt");
  ShowOneOf(Hoods, Ho, log, "Hood");
  ShowOneOf(Roofs, Ro, log, "Roof");
  ShowOneOf(spoilers, spo, log, "Spoiler");
  // An empty WheelFL list skips the whole wheel set; otherwise one index picks the variant for all
  // four corners.
  if (!WheelFL.empty()) ShowWheelSet(WheelFR, WheelFL, WheelRR, WheelRL, whe, log);
  if (LoadPlate && PlateText) PlateText->text = PlateTextLoaded;
}

}  // namespace carcity
