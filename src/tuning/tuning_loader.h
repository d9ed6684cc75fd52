#pragma once
// On a drivable car: shows the body parts and wheel set fitted in the garage for this car number
// and writes the stored plate text, once, when the car starts. Only reads the settings store.
#include <string>

#include "platform/core/component.h"
#include "tuning/part_lists.h"

namespace carcity {

class TextMesh;

class TuningLoader : public Component {
  CARCITY_COMPONENT_NO_METHODS(TuningLoader)
  CARCITY_FIELD_TABLE(TuningLoader)

 public:
  int CarNumber = 0;
  VariantList FrontBumpers, RearBumpers, SideSkirts, Hoods, Roofs, spoilers;
  VariantList WheelFR, WheelRR, WheelFL, WheelRL;
  bool LoadPlate = true;
  Ref<TextMesh> PlateText;
  int FrontBumperSelected = 0, RearBumperSelected = 0, SideSkirtSelected = 0, HoodSelected = 0,
      RoofSelected = 0, SpoilerSelected = 0, WheelSelected = 0;
  std::string PlateTextLoaded = "null";

  void Start() override;
  void UpdateTuning(int FrBump, int ReBump, int SiSk, int Ho, int Ro, int spo, int whe);
};

}  // namespace carcity
