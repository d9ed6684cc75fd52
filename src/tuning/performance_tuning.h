#pragma once
// The performance shop of the garage: upgrade levels ("Stage " n) for engine, turbo, brake,
// clutch and nitrous. Buying stores ownership under the car's name; fitting stores the level
// under the car number and recomputes the car's horsepower, torque or brake torque, which go into
// the car selector's records (so its stat bars show them) and into the store. Lives on the car
// selector's object.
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
struct Cars;
class Image;
class Slider;
class Text;
class Texture2D;
class SettingsStore;

class PerformanceTuning : public Component, public SelectorLink, public MoneyView {
  CARCITY_COMPONENT(PerformanceTuning)

 public:
  // Level records; level 0 of every list is the stock level and always counts as owned.
  struct Engine {
    int price = 0;
    float HP = 0;  // horsepower bonus
    bool Bought = false;
  };
  struct Turbo {
    int price = 0;
    float NM = 0;  // torque bonus
    bool Bought = false;
  };
  struct Brake {
    int price = 0;
    float BNM = 0;  // brake torque bonus
    bool Bought = false;
  };
  struct N2O {
    int price = 0;
    float NM = 0;
    bool Bought = false;
  };
  struct Clutch {
    int price = 0;
    float NM = 0;
    bool Bought = false;
  };
  struct Cars {
    std::string CarName;  // ownership and stat keys start with it
    std::vector<Engine> CarEngine;
    std::vector<Turbo> CarTurbo;
    std::vector<Brake> CarBrake;
    std::vector<N2O> CarN2O;
    std::vector<Clutch> CarClutch;
    float Torque = 0, HorsePower = 0, BrakeTorque = 0;  // stock stats
  };

  // Category numbers, the values of CategorySelected.
  enum Category { kEngine, kTurbo, kBrake, kClutch, kN2O };
  static constexpr int kCategories = 5;

  std::vector<Cars> car;  // by garage car number
  Ref<Text> LevelText, PerformancePrice, MoneyText;
  Ref<GameObject> Buy, Fit, NotMoney;
  Ref<Slider> CarTorqueUI, CarHpUI, CarBrakeUI;
  int CategorySelected = 0;
  std::vector<std::shared_ptr<Texture2D>> CategoryImage;  // one picture per category
  Ref<Image> CategoryImageUI, NextCategoryImageUI, PreviuosCategoryImageUI;
  Ref<AudioSource> AuSource;
  std::shared_ptr<AudioClip> ButtonSound, BuySound, NotMoneySound;
  std::vector<std::shared_ptr<AudioClip>> FitSound;  // played in turn
  int FSTP = 0;
  Ref<CarSelector> CarSelectorScript;
  int CarSelected = 0;
  int PreviousCarSelected = 0;
  int EngineLevelSelected = 0, TurboLevelSelected = 0, BrakeLevelSelected = 0,
      ClutchLevelSelected = 0, N2OLevelSelected = 0;  // working (browsed) levels
  int Money = 5000;
  bool AutoInstallParts = true;

  void Start() override;
  void OnSelectorCar(int car) override { SetCarSelected(car); }
  bool PanelOpen() const override;
  void ShowMoney(int money) override;

  void SetCarSelected(int car);
  void LoadPurchasedTuning();
  void Load();
  void UpdateAllValues();
  void UpdateCarStatsSlider();
  void NextCategory();
  void PreviousCategory();
  void NextLevel();
  void PreviousLevel();
  void BuyPerformance();
  void FitPerformance();
  void NotMoneyBack();

  // The working level field of a category (nullptr outside 0..4).
  int* WorkingLevel(int category);

 private:
  Cars* CurrentCar();
  carcity::Cars* StatRecord();
  void Click();
  void SetStageText();
  void StepCategory(int delta);
  void StepLevel(int delta);
  void Reload();
  // Stores the working level of the current category as fitted and the car's new stat.
  void StoreFitted(SettingsStore& prefs);
};

}  // namespace carcity
