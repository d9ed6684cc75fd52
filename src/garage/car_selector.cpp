/*
 * Keeps one index, CarSelected, and draws the stand, labels, buttons and stat bars from it. Start
 * loads the stored index and the unlock flags; stepping, picking from a list and going back then
 * change the index, redraw through UpdateAllValues and pass the change on through TellShops.
 * Browsing does not touch the stored choice, which is written only on buying and selecting.
 * TotalCar is taken from the list once, in Start, and bounds the index checks, so the list must
 * not shrink afterwards.
 */
#include "garage/car_selector.h"

#include <algorithm>

#include "garage/selector_link.h"
#include "garage/shop_ui.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "profile/prefs.h"
#include "profile/settings_keys.h"

namespace carcity {

CARCITY_METHODS(CarSelector,
                .Add("Previous", &CarSelector::Previous)
                    .Add("Next", &CarSelector::Next)
                    .Add("SetCarFromList", &CarSelector::SetCarFromList)
                    .Add("BuyFunc", &CarSelector::BuyFunc)
                    .Add("SelectFunc", &CarSelector::SelectFunc)
                    .Add("BackFunc", &CarSelector::BackFunc)
                    .Add("NotMoneyBack", &CarSelector::NotMoneyBack)
                    .Add("genBut", &CarSelector::genBut)
                    .Add("UpdateAllValues", &CarSelector::UpdateAllValues)
                    .Add("SetToTuningCarSelectedVOID", &CarSelector::SetToTuningCarSelectedVOID))

using shop::SetLabel;
using shop::Show;

void CarSelector::Play(const std::shared_ptr<AudioClip>& clip) {
  if (AuSource && clip) AuSource->PlayOneShot(clip, 1.f);
}

void CarSelector::Start() {
  TotalCar = static_cast<int>(car.size());
  if (TotalCar == 0) {
    world().log().Write("CarSelector on " + name() + " has no cars");
    return;
  }
  // The first labels are filled from the index the component came with, before the stored one is
  // read, so it has to be in range already: 7 with 4 cars becomes 3. The early return above keeps
  // the upper bound from falling below 0.
  CarSelected = std::clamp(CarSelected, 0, TotalCar - 1);
  SetLabel(CarName, car[CarSelected].name);
  SetLabel(CarPrice, std::to_string(car[CarSelected].price) + " $");
  AuSource = gameObject()->GetComponent<AudioSource>();

  SettingsStore& prefs = Prefs(world());
  CarSelected = prefs.GetInt(keys::CarSelected, 0);
  if (CarSelected < 0 || CarSelected >= TotalCar) {
    world().log().Write("Stored CarSelected " + std::to_string(CarSelected) +
                        " is outside the car list; showing car 0");
    CarSelected = 0;
  }
  // Only a stored 1 unlocks a car. A car with no stored entry reads 0 and is locked, whatever flag
  // the list came with.
  for (int i = 0; i < TotalCar; ++i) car[i].Unlocked = prefs.GetInt(keys::CarUnlocked(i), 0) == 1;
  UpdateAllValues();
}

void CarSelector::Update() {
  if (TotalCar == 0) return;
  // Each frame closes a share of the remaining gap equal to three times the frame time. At 0.02 s
  // the share is 0.06, so a bar at 100 with a target of 200 is set to 106. The upper limit of 1
  // keeps a frame longer than a third of a second from overshooting the target.
  float k = std::clamp(world().time().deltaTime * 3.f, 0.f, 1.f);
  const Cars& c = car[CarSelected];
  auto approach = [k](const Ref<Slider>& bar, float target) {
    if (bar) bar->SetValue(bar->value() + (target - bar->value()) * k);
  };
  approach(CarTorqueUI, c.Torque);
  approach(CarHpUI, c.HorsePower);
  approach(CarBrakeUI, c.BrakeTorque);

  if (CanKeyboardChange) {
    if (Input* in = world().service<Input>()) {
      if (in->GetKeyDown(KeyCode::Left)) Previous();
      if (in->GetKeyDown(KeyCode::Right)) Next();
    }
  }
}

void CarSelector::ShowOnly(int index) {
  for (auto& c : car) Show(c.carObj, false);
  if (index >= 0 && index < TotalCar) Show(car[index].carObj, true);
}

void CarSelector::UpdateAllValues() {
  if (TotalCar == 0) return;
  ShowOnly(CarSelected);
  const Cars& c = car[CarSelected];
  // Buy and Select are switched as a pair, so a redraw leaves one of them on: a locked car offers
  // its price and Buy, an unlocked one clears the price and offers Select.
  if (!c.Unlocked) {
    SetLabel(Locked, "Locked");
    SetLabel(CarPrice, std::to_string(c.price) + " $");
    Show(Buy, true);
    Show(Select, false);
  } else {
    SetLabel(Locked, "Unlocked");
    SetLabel(CarPrice, "");
    Show(Select, true);
    Show(Buy, false);
  }
  SetLabel(CarName, c.name);
  ShowMoney(GarageMoney(world()));
}

void CarSelector::ShowMoney(int money) {
  Money = money;
  SetLabel(MoneyText, std::to_string(Money) + " $");
}

void CarSelector::Previous() {
  Play(ButtonSound);
  if (TotalCar == 0) return;
  // Wraps at the front: with 4 cars, a step back from 0 goes to 3.
  CarSelected = CarSelected <= 0 ? TotalCar - 1 : CarSelected - 1;
  UpdateAllValues();
  TellShops();
}

void CarSelector::Next() {
  Play(ButtonSound);
  if (TotalCar == 0) return;
  // Wraps at the end: with 4 cars, a step on from 3 goes to 0.
  CarSelected = CarSelected >= TotalCar - 1 ? 0 : CarSelected + 1;
  UpdateAllValues();
  TellShops();
}

void CarSelector::SetCarFromList(int i) {
  // An index outside the list is refused, not wrapped as in stepping. With no cars TotalCar is 0,
  // so every index is refused.
  if (i < 0 || i >= TotalCar) {
    world().log().Write("CarSelector.SetCarFromList: no car " + std::to_string(i));
    return;
  }
  CarSelected = i;
  UpdateAllValues();
  TellShops();
}

void CarSelector::BuyFunc() {
  Play(ButtonSound);
  if (TotalCar == 0) return;
  const int bought = CarSelected;
  // The stored unlock is written by the callback handed to Purchase, while the flag in the car
  // list changes only once the purchase reports that it was paid.
  const bool paid = Purchase(world(), car[bought].price, [&](SettingsStore& prefs) {
    prefs.SetInt(keys::CarUnlocked(bought), 1);
    // A bought car is chosen in the same write, so a crash never leaves it bought but not chosen.
    if (AutoBuyCar) prefs.SetInt(keys::CarSelected, bought);
  });
  if (!paid) {
    Show(NotMoney, true);
    Play(NotMoneySound);
  } else {
    car[bought].Unlocked = true;
    Show(Buy, false);
    Show(Select, true);
    // SelectFunc redraws the buttons from the Unlocked flag, so the flag has to be set before this
    // call or Buy would come back.
    if (AutoBuyCar) SelectFunc();
    Play(BuySound);
  }
  UpdateAllValues();
}

void CarSelector::SelectFunc() {
  Play(ButtonSound);
  Prefs(world()).SetInt(keys::CarSelected, CarSelected);
  ShowOnly(CarSelected);
  UpdateAllValues();
}

void CarSelector::BackFunc() {
  Play(ButtonSound);
  // Drops the browsed car and returns to the stored choice. A stored 9 with 4 cars falls back to
  // 0, and with no cars the redraw below returns early.
  CarSelected = Prefs(world()).GetInt(keys::CarSelected, 0);
  if (CarSelected < 0 || CarSelected >= TotalCar) CarSelected = 0;
  ShowOnly(CarSelected);
  UpdateAllValues();
  TellShops();
}

void CarSelector::NotMoneyBack() {
  Play(ButtonSound);
}
void CarSelector::genBut() {
  Play(ButtonSound);
}

// Passes the index to one shop. An unset shop is passed over silently, and one that is not a
// SelectorLink is logged. With skipOpen, the call is left out only if this shop was already told
// at the last change and the index is still the one it was told.
void CarSelector::Tell(const Ref<Component>& shop, bool skipOpen) {
  Component* c = shop.get();
  if (!c) return;
  if (auto* link = dynamic_cast<SelectorLink*>(c)) {
    if (skipOpen && toldCar_ == CarSelected &&
        std::find(toldAtOnce_.begin(), toldAtOnce_.end(), c) != toldAtOnce_.end())
      return;  // told at the change, while the player looked
    world().Guard(c, "OnSelectorCar", [&] { link->OnSelectorCar(CarSelected); });
  } else {
    world().log().Write(std::string(c->typeName()) + " does not follow the car selector");
  }
}

void CarSelector::SetToTuningCarSelectedVOID() {
  Tell(DetailsScript);
  Tell(ColorScript);
  Tell(BodyScript);
  Tell(PerformanceScript);
  Tell(DecalsSystemScript);
}

Routine CarSelector::SetToTuningCarSelected() {
  // Each step reads CarSelected when it runs; the livery painter is not told on this path.
  co_await Seconds{LatencyTime};
  Tell(DetailsScript, true);
  co_await Seconds{LatencyTime};
  Tell(ColorScript, true);
  co_await Seconds{LatencyTime};
  Tell(BodyScript, true);
  co_await Seconds{LatencyTime};
  Tell(PerformanceScript, true);
}

void CarSelector::TellOpenShops() {
  // The list and toldCar_ describe a single change and are read together in Tell, so both are
  // replaced before any shop is told.
  toldAtOnce_.clear();
  toldCar_ = CarSelected;
  for (const Ref<Component>* shop :
       {&DetailsScript, &ColorScript, &BodyScript, &PerformanceScript, &DecalsSystemScript}) {
    auto* link = dynamic_cast<SelectorLink*>(shop->get());
    if (link && link->PanelOpen()) {
      Tell(*shop);
      toldAtOnce_.push_back(shop->get());
    }
  }
}

bool CarSelector::OnStand(SelectorLink& shop, int shopCar) {
  if (shopCar == CarSelected) return true;
  world().log().Write("garage: the shop still showed car " + std::to_string(shopCar) +
                      ", not car " + std::to_string(CarSelected) + "; nothing bought or fitted");
  shop.OnSelectorCar(CarSelected);
  return false;
}

void CarSelector::TellShops() {
  // Without a delay all the shops are told within this call. With one, shops whose panel is open
  // are told first, and the record of them must exist before the coroutine's steps consult it.
  if (LatencyTime == 0) {
    SetToTuningCarSelectedVOID();
  } else {
    TellOpenShops();
    StartCoroutine(SetToTuningCarSelected());
  }
}

}  // namespace carcity
