#pragma once
// The repair shop: follows the car on the stand, reads its stored condition and, below 90, shows
// the damage panel with the car's damaged look and the price for its damage level in place of the
// garage menu. A repair is paid with garage money and restores the condition to 100. Lives on the
// car selector's object.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "garage/purchase.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace carcity {

class AudioSource;
class AudioClip;
class CarSelector;
class Text;

class CarRepairSystem : public Component, public MoneyView {
  CARCITY_COMPONENT(CarRepairSystem)

 public:
  struct Cars {
    std::string CarName;               // forms the stored condition key
    float CarLife = 100;               // condition, 0 to 100
    std::array<int, 3> DamagePrice{};  // repair price for damage levels 0, 1, 2
    Ref<GameObject> Damage;            // the car's damaged look
  };

  // Below this condition a car is damaged.
  static constexpr float kDamagedBelow = 90;

  std::vector<Cars> Car;  // by garage car number
  Ref<CarSelector> CarSelectorScript;
  int CarSelected = 0;
  int PreviousCarSelected = 0;
  int Money = 5000;
  int DamageLevel = 0;  // index into the car's DamagePrice
  Ref<GameObject> CarDamaged, MainMenu;
  Ref<Text> PlayerMoney, RepairPrice;
  Ref<AudioSource> AuSource;
  std::shared_ptr<AudioClip> ButtonSound, RepairSound, NotMoneySound;

  // The damage level of a condition: 0 above 50, 1 above 25, else 2.
  static int DamageLevelOf(float life);

  void Start() override;
  void Update() override;

  void Load();
  void Repair();
  void Back();
  // Stores a condition for the car on the stand and loads it again (for testing the panel).
  void SetCarLife(float life);
  void ShowMoney(int money) override;

 private:
  Cars* CurrentCar();
  void Play(const std::shared_ptr<AudioClip>& clip);
  void ReadMoney();
};

}  // namespace carcity
