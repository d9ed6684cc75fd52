/*
 * Lets the player browse, buy and fit body parts and wheels, showing the choice on the car in the
 * garage. Load fills the unlocked flags and working indices from the store, ShowParts turns those
 * indices into visible objects, and UpdateAllValues picks the price and the Buy or Fit button.
 * Stepping changes an index in memory, so what is seen can differ from what is fitted until
 * SelectTuningPart or an auto-installing purchase stores it. The car number must agree with the
 * CarSelector's, which is read in Start and arrives through OnSelectorCar afterwards.
 */
#include "tuning/tuning_controller.h"

#include <type_traits>

#include "garage/car_selector.h"
#include "garage/shop_ui.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "profile/prefs.h"
#include "profile/settings_keys.h"

namespace carcity {

// clang-format off
CARCITY_METHODS(TuningController,
                .Add("SetCarSelected", &TuningController::SetCarSelected)
                .Add("Load", &TuningController::Load)
                .Add("ShowParts", &TuningController::ShowParts)
                .Add("UpdateAllValues", &TuningController::UpdateAllValues)
                .Add("NextTuningCategory", &TuningController::NextTuningCategory)
                .Add("PreviousTuningCategory", &TuningController::PreviousTuningCategory)
                .Add("NextTuningPart", &TuningController::NextTuningPart)
                .Add("PreviousTuningPart", &TuningController::PreviousTuningPart)
                .Add("BuyPart", &TuningController::BuyPart)
                .Add("SelectTuningPart", &TuningController::SelectTuningPart)
                .Add("Back", &TuningController::Back)
                .Add("NotMoneyBack", &TuningController::NotMoneyBack))
// clang-format on

namespace {

// These overloads give the differently named objects of the part types one common name, so that
// ShowParts can treat six lists with one lambda. There is none for WheelsParts, which holds four
// objects per entry.
const Ref<GameObject>& PartObject(const FrontBumperParts& p) {
  return p.FrontBumper;
}
const Ref<GameObject>& PartObject(const RearBumperParts& p) {
  return p.RearBumper;
}
const Ref<GameObject>& PartObject(const SideSkirtParts& p) {
  return p.SideSkirt;
}
const Ref<GameObject>& PartObject(const HoodsParts& p) {
  return p.Hood;
}
const Ref<GameObject>& PartObject(const RoofsParts& p) {
  return p.Roof;
}
const Ref<GameObject>& PartObject(const SpoilersParts& p) {
  return p.Spoiler;
}

// Calls f with the list of `category` in `car`; false for a category outside 0..6.
template <class F>
bool WithList(TuningCars& car, int category, F&& f) {
  switch (category) {
    case TuningController::kFrontBumper:
      f(car.FrontBumpers);
      return true;
    case TuningController::kRearBumper:
      f(car.RearBumpers);
      return true;
    case TuningController::kSideSkirt:
      f(car.SideSkirts);
      return true;
    case TuningController::kHood:
      f(car.Hoods);
      return true;
    case TuningController::kRoof:
      f(car.Roofs);
      return true;
    case TuningController::kSpoiler:
      f(car.spoilers);
      return true;
    case TuningController::kWheels:
      f(car.Wheels);
      return true;
    default:
      return false;
  }
}

}  // namespace

// Load and ShowParts dereference the result unchecked, so a new category needs a case here as well
// as in WithList.
int* TuningController::WorkingIndex(int category) {
  switch (category) {
    case kFrontBumper:
      return &FrontBumperSelected;
    case kRearBumper:
      return &RearBumperSelected;
    case kSideSkirt:
      return &SideSkirtSelected;
    case kHood:
      return &HoodSelected;
    case kRoof:
      return &RoofSelected;
    case kSpoiler:
      return &SpoilerSelected;
    case kWheels:
      return &WheelSelected;
    default:
      return nullptr;
  }
}

TuningCars* TuningController::CurrentCar() {
  if (TuningCarSelected < 0 || TuningCarSelected >= static_cast<int>(TuningCar.size())) {
    world().log().Write("TuningController has no car " + std::to_string(TuningCarSelected));
    return nullptr;
  }
  return &TuningCar[static_cast<size_t>(TuningCarSelected)];
}

void TuningController::Click() {
  shop::PlayClip(AuSource, ButtonSound);
}

void TuningController::Start() {
  CarSelectorScript = gameObject()->GetComponent<CarSelector>();
  if (CarSelectorScript)
    TuningCarSelected = PreviousTuningCarSelected = CarSelectorScript->CarSelected;
  AuSource = gameObject()->GetComponent<AudioSource>();
  Load();
}

// The six body part indices go to 0 first, so if the new car number has no entry and Load returns
// early, they hold nothing from the previous car.
void TuningController::OnSelectorCar(int car) {
  SideSkirtSelected = HoodSelected = RoofSelected = SpoilerSelected = 0;
  FrontBumperSelected = RearBumperSelected = 0;
  TuningCarSelected = car;
  Load();
}

// activeInHierarchy is also false when a parent is hidden, so closing the whole screen counts as
// closed even though UpdateAllValues left one button on.
bool TuningController::PanelOpen() const {
  return (Buy && Buy->activeInHierarchy()) || (Fit && Fit->activeInHierarchy());
}

void TuningController::ShowMoney(int money) {
  Money = money;
  shop::SetLabel(MoneyText, std::to_string(Money) + " $");
}

void TuningController::SetCarSelected(int car) {
  TuningCarSelected = car;
  Load();
}

void TuningController::Load() {
  TuningCars* car = CurrentCar();
  if (!car) return;
  SettingsStore& prefs = Prefs(world());
  for (int c = 0; c < kCategories; ++c) {
    WithList(*car, c, [&](auto& list) {
      for (size_t i = 0; i < list.size(); ++i)
        list[i].unlocked =
            prefs.GetInt(keys::PartBought(car->CarName, keys::PartWords[c], static_cast<int>(i)),
                         0) == 1;
      // Ownership above is stored under the car's name but the fitted part under its number, so
      // reordering TuningCar would give cars each other's fitted parts.
      std::string key = keys::PartSelected(TuningCarSelected, keys::PartSelectedWords[c]);
      int fitted = prefs.GetInt(key, 0);
      // With 5 parts, 0 to 4 pass and a stored 5 becomes 0. An empty list fails too, as 0 >= 0,
      // and its index is then 0 with no entry behind it, so later lookups must check the range
      // again.
      if (fitted < 0 || fitted >= static_cast<int>(list.size())) {
        world().log().Write("Stored " + key + " = " + std::to_string(fitted) +
                            " is not a part of the list; showing the stock part");
        fitted = 0;
      }
      *WorkingIndex(c) = fitted;
    });
  }
  ShowParts();
  UpdateAllValues();
}

void TuningController::ShowParts() {
  TuningCars* car = CurrentCar();
  if (!car) return;
  for (int c = 0; c < kWheels; ++c) {
    int k = *WorkingIndex(c);
    WithList(*car, c, [&](auto& list) {
      // The lambda is compiled for every list type WithList can pass, wheels included, even though
      // the loop stops before them. Without this test the PartObject call would not compile for
      // WheelsParts.
      if constexpr (!std::is_same_v<std::decay_t<decltype(list[0])>, WheelsParts>) {
        // Hiding the whole list before showing one part lets entries share an object; in the other
        // order, a later entry could hide it again.
        for (auto& part : list) shop::Show(PartObject(part), false);
        if (k >= 0 && k < static_cast<int>(list.size()))
          shop::Show(PartObject(list[static_cast<size_t>(k)]), true);
      }
    });
  }
  for (auto& set : car->Wheels) shop::Show(set.WheelFL, false);
  for (auto& set : car->Wheels) shop::Show(set.WheelFR, false);
  for (auto& set : car->Wheels) shop::Show(set.WheelRL, false);
  for (auto& set : car->Wheels) shop::Show(set.WheelRR, false);
  if (WheelSelected >= 0 && WheelSelected < static_cast<int>(car->Wheels.size())) {
    WheelsParts& set = car->Wheels[static_cast<size_t>(WheelSelected)];
    shop::Show(set.WheelFL, true);
    shop::Show(set.WheelFR, true);
    shop::Show(set.WheelRL, true);
    shop::Show(set.WheelRR, true);
  }
  UpdateAllValues();
}

void TuningController::UpdateAllValues() {
  ShowMoney(GarageMoney(world()));
  if (CategoryImageUI && CategorySelected >= 0 &&
      CategorySelected < static_cast<int>(CategoryImage.size()))
    CategoryImageUI->texture = CategoryImage[static_cast<size_t>(CategorySelected)];
  TuningCars* car = CurrentCar();
  if (!car) return;
  int* working = WorkingIndex(CategorySelected);
  if (!working) return;
  int k = *working;
  WithList(*car, CategorySelected, [&](auto& list) {
    if (k < 0 || k >= static_cast<int>(list.size())) return;
    auto& e = list[static_cast<size_t>(k)];
    // For part 2 with no stored purchase the price and Buy appear; once it is unlocked, or for
    // part 0, the price is blank and Fit appears.
    if (k != 0 && !e.unlocked) {
      shop::SetLabel(Locked, "Locked");
      shop::SetLabel(PartPrice, std::to_string(e.Price) + " $");
      shop::Show(Buy, true);
      shop::Show(Fit, false);
    } else {
      shop::SetLabel(Locked, "Unlocked");
      shop::SetLabel(PartPrice, "");
      shop::Show(Fit, true);
      shop::Show(Buy, false);
    }
  });
}

void TuningController::NextTuningCategory() {
  Click();
  // Wraps over the number of pictures, so CategoryImage needs one entry per category for all of
  // them to be reachable. Nothing is reloaded here, so browsed parts stay on the car.
  CategorySelected = shop::WrapNext(CategorySelected, static_cast<int>(CategoryImage.size()));
  UpdateAllValues();
}

void TuningController::PreviousTuningCategory() {
  Click();
  CategorySelected = shop::WrapPrevious(CategorySelected, static_cast<int>(CategoryImage.size()));
  UpdateAllValues();
}

// Browsing moves the working index and swaps the visible part; the store is untouched until
// BuyPart or SelectTuningPart, and Back undoes it.
void TuningController::StepPart(int delta) {
  Click();
  TuningCars* car = CurrentCar();
  int* working = WorkingIndex(CategorySelected);
  if (!car || !working) return;
  WithList(*car, CategorySelected, [&](auto& list) {
    int n = static_cast<int>(list.size());
    if (n == 0) return;
    *working = delta > 0 ? shop::WrapNext(*working, n) : shop::WrapPrevious(*working, n);
  });
  ShowParts();
}

void TuningController::NextTuningPart() {
  StepPart(+1);
}
void TuningController::PreviousTuningPart() {
  StepPart(-1);
}

void TuningController::BuyPart() {
  TuningCars* car = CurrentCar();
  int* working = WorkingIndex(CategorySelected);
  if (!car || !working) return;
  if (CarSelectorScript && !CarSelectorScript->OnStand(*this, TuningCarSelected)) return;
  const int k = *working;
  const int category = CategorySelected;
  bool bought = false;
  WithList(*car, category, [&](auto& list) {
    if (k < 0 || k >= static_cast<int>(list.size())) return;
    auto& e = list[static_cast<size_t>(k)];
    // The ownership flag, and with AutoInstallParts the fitted index, are written in the callback,
    // using the index and category copied above so that price, keys and flag refer to the same
    // entry.
    bought = Purchase(world(), e.Price, [&](SettingsStore& prefs) {
      prefs.SetInt(keys::PartBought(car->CarName, keys::PartWords[category], k), 1);
      if (AutoInstallParts)
        prefs.SetInt(keys::PartSelected(TuningCarSelected, keys::PartSelectedWords[category]), k);
    });
    if (!bought) {
      shop::Show(NotMoney, true);
      shop::PlayClip(AuSource, NotMoneySound);
      return;
    }
    // Brings memory in line with the store; without it UpdateAllValues below would put the Buy
    // button back.
    e.unlocked = true;
    shop::Show(Buy, false);
    shop::Show(Fit, true);
    shop::PlayClip(AuSource, BuySound);
  });
  UpdateAllValues();
  // The index is already stored at this point; the call stores the same value again and adds the
  // fit sound.
  if (bought && AutoInstallParts) SelectTuningPart();
}

void TuningController::SelectTuningPart() {
  if (!FitSound.empty()) {
    // An index outside the list starts the round again at the first sound; without this the access
    // below could run past the end.
    if (FSTP < 0 || FSTP >= static_cast<int>(FitSound.size())) FSTP = 0;
    shop::PlayClip(AuSource, FitSound[static_cast<size_t>(FSTP)]);
    FSTP = shop::WrapNext(FSTP, static_cast<int>(FitSound.size()));
  }
  if (CarSelectorScript && !CarSelectorScript->OnStand(*this, TuningCarSelected)) return;
  if (int* working = WorkingIndex(CategorySelected))
    Prefs(world()).SetInt(
        keys::PartSelected(TuningCarSelected, keys::PartSelectedWords[CategorySelected]), *working);
  UpdateAllValues();
}

// Load puts the working indices back to the fitted parts and shows them, which takes browsed but
// unfitted parts off the car.
void TuningController::Back() {
  Click();
  Load();
  UpdateAllValues();
}

void TuningController::NotMoneyBack() {
  Click();
}

}  // namespace carcity
