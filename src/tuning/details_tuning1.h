#pragma once
// The suspension details panel: six sliders set front and rear camber, front and rear wheel
// offset and front and rear ride height of the car on the stand. Slider changes preview on the
// garage model at once; Back stores all six under the car's name. Lives on the car selector's
// object.
#include <memory>
#include <string>
#include <vector>

#include "garage/selector_link.h"
#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace carcity {

class AudioSource;
class AudioClip;
class CarSelector;
class Slider;

class DetailsTuning1 : public Component, public SelectorLink {
  CARCITY_COMPONENT(DetailsTuning1)

 public:
  struct Cars {
    std::string name;  // the stored keys start with it
    Ref<Transform> WheelFL, WheelFR, WheelRL, WheelRR;
    Ref<Transform> Body, Tuning;  // move with the ride height
    Vector3 StockWheelFL, StockWheelFR, StockWheelRL, StockWheelRR;
    Vector3 StockBody, StockTuning;
  };

  std::vector<Cars> car;  // by garage car number
  Ref<CarSelector> CarSelectorScript;
  int CarSelected = 0;
  int PreviousCarSelected = 0;
  Ref<AudioSource> AuSource;
  std::shared_ptr<AudioClip> ButtonSound;
  // The local axis of Body and Tuning along which the ride height moves them.
  bool UpIsX = false, UpIsY = true, UpIsZ = false;
  Ref<Slider> FrontCamberSlider, RearCamberSlider, FrontOffSetSlider, RearOffSetSlider,
      FrontHeighSlider, RearHeighSlider;
  float FrontCamber = 0, BackCamber = 0;  // degrees
  float FrontOffset = 0, BackOffset = 0;  // sideways, in the model's local units
  float FrontHeight = 0;                  // ride height of Body and Tuning
  float BackHeight = 0;                   // held, stored and shown on its slider only

  void Start() override;
  // The selector's telling: this car, then Load and the slider update.
  void OnSelectorCar(int car) override;

  void SetCarSelected(int car);
  void Load();
  void SetUIelementsValues();
  void SetFrontCamber(float degrees);
  void SetBackCamber(float degrees);
  void SetFrontOffSet(float d);
  void SetBackOffSet(float d);
  void SetFrontHeight(float h);
  void SetBackHeight(float h);
  void Back();

 private:
  Cars* CurrentCar();
  void ApplyCamber(Cars& c);
  void ApplyOffset(Cars& c);
  void ApplyHeight(Cars& c);
};

}  // namespace carcity
