#pragma once
// The city car shop: the stand's children are the city cars' display models (child index = city
// car number). Shows one at a time, sells it for the profile's city money ("₽") and records the
// browsed car as the profile's currentCar.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace carcity {

class AudioSource;
struct AudioClip;
class Button;
class Text;

class CarSelection : public Component {
  CARCITY_COMPONENT(CarSelection)
  CARCITY_FIELD_TABLE(CarSelection)

 public:
  Ref<Button> previousButton, nextButton, play, buy;
  Ref<Text> priceText;
  std::vector<int> carPrices;
  int currentCar = 0;
  std::shared_ptr<AudioClip> purchase;
  Ref<AudioSource> source;

  void Start() override;
  void Update() override;

  void ChangeCar(int change);
  void BuyCar();
  void SelectCar(int index);

 private:
  int CarCount() const;
  bool Owned() const;
  int Price() const;
  void Refresh();
};

}  // namespace carcity
