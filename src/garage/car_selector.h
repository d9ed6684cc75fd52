#pragma once
// The heart of the garage screen: the garage car list, one car on the stand with its name, price,
// lock state and stat bars; stepping, buying with garage money, choosing; and telling the shops
// which car is on the stand.
#include <memory>
#include <string>
#include <vector>

#include "garage/purchase.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace carcity {

class Text;
class Slider;
class AudioSource;
class SelectorLink;
struct AudioClip;

struct Cars {
  std::string name;
  Ref<GameObject> carObj;
  int price = 0;
  bool Unlocked = false;
  float Torque = 0;
  float HorsePower = 0;
  float BrakeTorque = 0;
};

class CarSelector : public Component, public MoneyView {
  CARCITY_COMPONENT(CarSelector)

 public:
  std::vector<Cars> car;
  bool CanKeyboardChange = true;
  Ref<Text> Locked, CarName, CarPrice, MoneyText;
  Ref<GameObject> Buy, Select, NotMoney;
  Ref<Slider> CarTorqueUI, CarHpUI, CarBrakeUI;
  int CarSelected = 0;
  int TotalCar = 0;
  int StartMoney = 50000;
  int Money = 5000;
  Ref<AudioSource> AuSource;
  std::shared_ptr<AudioClip> ButtonSound, BuySound, NotMoneySound;
  // The shops told about a change of car; any may be unset. Each must implement SelectorLink.
  Ref<Component> ColorScript, BodyScript, PerformanceScript, DetailsScript, DecalsSystemScript;
  bool AutoBuyCar = true;
  float LatencyTime = 0;

  void Start() override;
  void Update() override;

  void Previous();
  void Next();
  void SetCarFromList(int i);
  void BuyFunc();
  void SelectFunc();
  void BackFunc();
  void NotMoneyBack();
  void genBut();

  void UpdateAllValues();
  void ShowMoney(int money) override;
  void SetToTuningCarSelectedVOID();
  // False (with one log line) when `shopCar` is not the car on the stand: a shop that has not been
  // told of the change yet must not buy or fit for the car that was there before. Such a shop is
  // told at once, so the player's next press acts on the car they see.
  bool OnStand(SelectorLink& shop, int shopCar);
  Routine SetToTuningCarSelected();

 private:
  void Play(const std::shared_ptr<AudioClip>& clip);
  void ShowOnly(int index);
  void TellShops();
  void Tell(const Ref<Component>& shop, bool skipOpen = false);
  void TellOpenShops();
  // The shops told at the last change of car because their panel was open, and that car.
  std::vector<const Component*> toldAtOnce_;
  int toldCar_ = -1;
};

}  // namespace carcity
