#include "garage/car_repair_system.h"

#include "garage/car_selector.h"
#include "garage/shop_ui.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/ui/text.h"
#include "profile/prefs.h"
#include "profile/settings_keys.h"

namespace carcity {

// clang-format off
CARCITY_METHODS(CarRepairSystem,
                .Add("Load", &CarRepairSystem::Load)
                .Add("Repair", &CarRepairSystem::Repair)
                .Add("Back", &CarRepairSystem::Back)
                .Add("SetCarLife", &CarRepairSystem::SetCarLife))
// clang-format on

using shop::SetLabel;
using shop::Show;

int CarRepairSystem::DamageLevelOf(float life) {
  if (life > 50) return 0;
  if (life > 25) return 1;
  return 2;
}

CarRepairSystem::Cars* CarRepairSystem::CurrentCar() {
  if (CarSelected < 0 || CarSelected >= static_cast<int>(Car.size())) {
    world().log().Write("CarRepairSystem has no car " + std::to_string(CarSelected));
    return nullptr;
  }
  return &Car[static_cast<size_t>(CarSelected)];
}

void CarRepairSystem::Play(const std::shared_ptr<AudioClip>& clip) {
  shop::PlayClip(AuSource, clip);
}

void CarRepairSystem::ReadMoney() {
  ShowMoney(GarageMoney(world()));
}

void CarRepairSystem::ShowMoney(int money) {
  Money = money;
  SetLabel(PlayerMoney, std::to_string(Money));
}

void CarRepairSystem::Start() {
  CarSelectorScript = gameObject()->GetComponent<CarSelector>();
  AuSource = gameObject()->GetComponent<AudioSource>();
  if (CarSelectorScript) CarSelected = PreviousCarSelected = CarSelectorScript->CarSelected;
  Load();
}

void CarRepairSystem::Update() {
  if (!CarSelectorScript) return;
  CarSelected = CarSelectorScript->CarSelected;
  if (CarSelected != PreviousCarSelected) {
    PreviousCarSelected = CarSelected;
    Load();
  }
}

void CarRepairSystem::Load() {
  ReadMoney();
  Cars* c = CurrentCar();
  if (!c) return;
  c->CarLife = Prefs(world()).GetFloat(keys::Life(c->CarName), 100);
  if (c->CarLife < kDamagedBelow) {
    Show(CarDamaged, true);
    Show(c->Damage, true);
    Show(MainMenu, false);
    DamageLevel = DamageLevelOf(c->CarLife);
  } else {
    // A car repaired while the panel stayed open keeps its damaged look until Back; should the
    // panel have closed on another car meanwhile, there is no Back left to take it off.
    Show(c->Damage, false);
    if (CarDamaged && CarDamaged->activeSelf()) {
      // The panel was open for the previous car; this one needs no repair, so it must not be
      // offered one.
      Show(CarDamaged, false);
      Show(MainMenu, true);
    }
  }
  SetLabel(RepairPrice, std::to_string(c->DamagePrice[static_cast<size_t>(DamageLevel)]));
}

void CarRepairSystem::Repair() {
  ReadMoney();
  Cars* c = CurrentCar();
  if (!c) return;
  // The panel stays open after a repair; pressing Repair again must not charge for nothing.
  if (c->CarLife >= kDamagedBelow) return;
  int price = c->DamagePrice[static_cast<size_t>(DamageLevel)];
  if (!Purchase(world(), price,
                [&](SettingsStore& prefs) { prefs.SetFloat(keys::Life(c->CarName), 100); })) {
    Play(NotMoneySound);
    return;
  }
  Play(RepairSound);
  c->CarLife = 100;
}

void CarRepairSystem::Back() {
  Play(ButtonSound);
  Show(CarDamaged, false);
  if (Cars* c = CurrentCar()) Show(c->Damage, false);
  // The damage panel stood in for the garage menu; closing it brings the menu back.
  Show(MainMenu, true);
}

void CarRepairSystem::SetCarLife(float life) {
  if (Cars* c = CurrentCar()) Prefs(world()).SetFloat(keys::Life(c->CarName), life);
  Load();
}

}  // namespace carcity
