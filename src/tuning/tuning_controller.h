#pragma once
// The body-part shop of the garage: browse the variants of seven categories live on the car on
// the stand, buy them with garage money (owned, stored under the car's name) and fit them (the
// fitted index, stored under the car number). Lives on the car selector's object.
#include <memory>
#include <string>
#include <vector>

#include "garage/purchase.h"
#include "garage/selector_link.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace carcity {

class AudioSource;
class AudioClip;
class CarSelector;
class Image;
class Text;
class Texture2D;

// One variant of a category; index 0 of every list is the stock part and always counts as owned.
struct FrontBumperParts {
  Ref<GameObject> FrontBumper;
  int Price = 0;
  bool unlocked = false;
};
struct RearBumperParts {
  Ref<GameObject> RearBumper;
  int Price = 0;
  bool unlocked = false;
};
struct SideSkirtParts {
  Ref<GameObject> SideSkirt;
  int Price = 0;
  bool unlocked = false;
};
struct HoodsParts {
  Ref<GameObject> Hood;
  int Price = 0;
  bool unlocked = false;
};
struct RoofsParts {
  Ref<GameObject> Roof;
  int Price = 0;
  bool unlocked = false;
};
struct SpoilersParts {
  Ref<GameObject> Spoiler;
  int Price = 0;
  bool unlocked = false;
};
// A wheel set: the four wheel models change together.
struct WheelsParts {
  Ref<GameObject> WheelFR, WheelRR, WheelFL, WheelRL;
  int Price = 0;
  bool unlocked = false;
};

struct TuningCars {
  std::string CarName;  // ownership keys start with it
  std::vector<FrontBumperParts> FrontBumpers;
  std::vector<RearBumperParts> RearBumpers;
  std::vector<SideSkirtParts> SideSkirts;
  std::vector<HoodsParts> Hoods;
  std::vector<RoofsParts> Roofs;
  std::vector<SpoilersParts> spoilers;
  std::vector<WheelsParts> Wheels;
};

class TuningController : public Component, public SelectorLink, public MoneyView {
  CARCITY_COMPONENT(TuningController)

 public:
  // Category numbers, the values of CategorySelected.
  enum Category { kFrontBumper, kRearBumper, kSideSkirt, kHood, kRoof, kSpoiler, kWheels };
  static constexpr int kCategories = 7;

  std::vector<TuningCars> TuningCar;  // by garage car number
  Ref<CarSelector> CarSelectorScript;
  int TuningCarSelected = 0;
  int PreviousTuningCarSelected = 0;
  int CategorySelected = 0;
  std::vector<std::shared_ptr<Texture2D>> CategoryImage;  // one picture per category
  Ref<Image> CategoryImageUI;
  // Working (browsed) index per category, in category order.
  int FrontBumperSelected = 0, RearBumperSelected = 0, SideSkirtSelected = 0, HoodSelected = 0,
      RoofSelected = 0, SpoilerSelected = 0, WheelSelected = 0;
  int Money = 5000;
  Ref<Text> MoneyText, Locked, PartPrice;
  Ref<GameObject> Buy, Fit, NotMoney;
  Ref<AudioSource> AuSource;
  std::shared_ptr<AudioClip> ButtonSound, BuySound, NotMoneySound;
  std::vector<std::shared_ptr<AudioClip>> FitSound;  // played in turn
  int FSTP = 0;
  bool AutoInstallParts = true;

  void Start() override;
  // The selector's telling: working indices back to stock (the wheels keep theirs), this car,
  // then Load.
  void OnSelectorCar(int car) override;
  bool PanelOpen() const override;
  void ShowMoney(int money) override;

  void SetCarSelected(int car);
  void Load();
  void ShowParts();
  void UpdateAllValues();
  void NextTuningCategory();
  void PreviousTuningCategory();
  void NextTuningPart();
  void PreviousTuningPart();
  void BuyPart();
  void SelectTuningPart();
  void Back();
  void NotMoneyBack();

  // The working index field of a category (nullptr outside 0..6).
  int* WorkingIndex(int category);

 private:
  TuningCars* CurrentCar();
  void Click();
  void StepPart(int delta);
};

}  // namespace carcity
