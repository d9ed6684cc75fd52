/*
 * Runs the garage's upgrade shop on two kinds of state: the working levels, which browsing
 * changes, and the stored ownership, fitted levels and stats. On a car change Reload reads the
 * fitted levels, then ownership and stats, and then refreshes the buttons and sliders that depend
 * on them. Stepping changes a working level in memory; BuyPerformance and FitPerformance write to
 * the store. Stat changes also go into the CarSelector's record at the same car number, so the two
 * car lists must have the same order.
 */
#include "tuning/performance_tuning.h"

#include <type_traits>

#include "garage/car_selector.h"
#include "garage/shop_ui.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "profile/prefs.h"
#include "profile/settings_keys.h"

namespace carcity {

// clang-format off
CARCITY_METHODS(PerformanceTuning,
                .Add("SetCarSelected", &PerformanceTuning::SetCarSelected)
                .Add("LoadPurchasedTuning", &PerformanceTuning::LoadPurchasedTuning)
                .Add("Load", &PerformanceTuning::Load)
                .Add("UpdateAllValues", &PerformanceTuning::UpdateAllValues)
                .Add("UpdateCarStatsSlider", &PerformanceTuning::UpdateCarStatsSlider)
                .Add("NextCategory", &PerformanceTuning::NextCategory)
                .Add("PreviousCategory", &PerformanceTuning::PreviousCategory)
                .Add("NextLevel", &PerformanceTuning::NextLevel)
                .Add("PreviousLevel", &PerformanceTuning::PreviousLevel)
                .Add("BuyPerformance", &PerformanceTuning::BuyPerformance)
                .Add("FitPerformance", &PerformanceTuning::FitPerformance)
                .Add("NotMoneyBack", &PerformanceTuning::NotMoneyBack))
// clang-format on

namespace {

// Calls f with the level list of `category` in `c`; false for a category outside 0..4.
template <class F>
bool WithLevels(PerformanceTuning::Cars& c, int category, F&& f) {
  // The lists hold different record types, so f has to be a generic lambda that is compiled for
  // each of them; there is no common list type that could be returned instead.
  switch (category) {
    case PerformanceTuning::kEngine:
      f(c.CarEngine);
      return true;
    case PerformanceTuning::kTurbo:
      f(c.CarTurbo);
      return true;
    case PerformanceTuning::kBrake:
      f(c.CarBrake);
      return true;
    case PerformanceTuning::kClutch:
      f(c.CarClutch);
      return true;
    case PerformanceTuning::kN2O:
      f(c.CarN2O);
      return true;
    default:
      return false;
  }
}

void ShowPicture(const Ref<Image>& image, const std::vector<std::shared_ptr<Texture2D>>& pictures,
                 int i) {
  if (image && i >= 0 && i < static_cast<int>(pictures.size()))
    image->texture = pictures[static_cast<size_t>(i)];
}

}  // namespace

// Gives a pointer so that callers can both read and change the field. LoadPurchasedTuning
// dereferences it unchecked, which holds as long as every number below kCategories has a case
// here.
int* PerformanceTuning::WorkingLevel(int category) {
  switch (category) {
    case kEngine:
      return &EngineLevelSelected;
    case kTurbo:
      return &TurboLevelSelected;
    case kBrake:
      return &BrakeLevelSelected;
    case kClutch:
      return &ClutchLevelSelected;
    case kN2O:
      return &N2OLevelSelected;
    default:
      return nullptr;
  }
}

PerformanceTuning::Cars* PerformanceTuning::CurrentCar() {
  if (CarSelected < 0 || CarSelected >= static_cast<int>(car.size())) {
    world().log().Write("PerformanceTuning has no car " + std::to_string(CarSelected));
    return nullptr;
  }
  return &car[static_cast<size_t>(CarSelected)];
}

// Null without a log line when there is no selector or no such record; StoreFitted then still
// writes the stat to the store, and the sliders keep their values.
carcity::Cars* PerformanceTuning::StatRecord() {
  if (!CarSelectorScript) return nullptr;
  auto& list = CarSelectorScript->car;
  if (CarSelected < 0 || CarSelected >= static_cast<int>(list.size())) return nullptr;
  return &list[static_cast<size_t>(CarSelected)];
}

void PerformanceTuning::Click() {
  shop::PlayClip(AuSource, ButtonSound);
}

void PerformanceTuning::SetStageText() {
  int* level = WorkingLevel(CategorySelected);
  if (level) shop::SetLabel(LevelText, "Stage " + std::to_string(*level));
}

void PerformanceTuning::Start() {
  CarSelectorScript = gameObject()->GetComponent<CarSelector>();
  if (CarSelectorScript) CarSelected = PreviousCarSelected = CarSelectorScript->CarSelected;
  AuSource = gameObject()->GetComponent<AudioSource>();
  Reload();
}

// LoadPurchasedTuning must come first, as it checks and sets the working levels that the stage
// text in Load and the button choice in UpdateAllValues read. UpdateAllValues also needs the
// Bought flags from Load; run before it, an owned level of a newly chosen car could show the buy
// button.
void PerformanceTuning::Reload() {
  LoadPurchasedTuning();
  Load();
  UpdateAllValues();
  UpdateCarStatsSlider();
}

bool PerformanceTuning::PanelOpen() const {
  return (Buy && Buy->activeInHierarchy()) || (Fit && Fit->activeInHierarchy());
}

void PerformanceTuning::ShowMoney(int money) {
  Money = money;
  shop::SetLabel(MoneyText, std::to_string(Money) + " $");
}

void PerformanceTuning::SetCarSelected(int c) {
  CarSelected = c;
  Reload();
}

// Sets the working levels of all five categories to what is fitted, which drops levels that were
// browsed but not fitted.
void PerformanceTuning::LoadPurchasedTuning() {
  Cars* c = CurrentCar();
  if (!c) return;
  SettingsStore& prefs = Prefs(world());
  for (int cat = 0; cat < kCategories; ++cat) {
    WithLevels(*c, cat, [&](auto& levels) {
      std::string key = keys::LevelSelected(CarSelected, keys::LevelSelectedWords[cat]);
      int fitted = prefs.GetInt(key, 0);
      // A stored 4 in a list of 4 levels (0 to 3) becomes 0. An empty list also ends here and gets
      // level 0 with no entry behind it, so later lookups must check the range again.
      if (fitted < 0 || fitted >= static_cast<int>(levels.size())) {
        world().log().Write("Stored " + key + " = " + std::to_string(fitted) +
                            " is not a level of the list; using the stock level");
        fitted = 0;
      }
      *WorkingLevel(cat) = fitted;
    });
  }
}

void PerformanceTuning::Load() {
  SetStageText();
  Cars* c = CurrentCar();
  if (!c) return;
  SettingsStore& prefs = Prefs(world());
  for (int cat = 0; cat < kCategories; ++cat) {
    WithLevels(*c, cat, [&](auto& levels) {
      // Ownership is kept per level under the car's name, and just the value 1 counts as bought.
      // Level 0 needs no stored flag, because UpdateAllValues treats it as owned without looking.
      for (size_t i = 0; i < levels.size(); ++i)
        levels[i].Bought = prefs.GetInt(keys::LevelBought(c->CarName, keys::LevelUnlockedWords[cat],
                                                          static_cast<int>(i)),
                                        0) == 1;
    });
  }
  // The record's present value is the default, so a car with no stored stat keeps what the
  // selector already has.
  if (carcity::Cars* stats = StatRecord()) {
    stats->HorsePower =
        prefs.GetFloat(keys::Stat(c->CarName, keys::EngineStats), stats->HorsePower);
    stats->Torque = prefs.GetFloat(keys::Stat(c->CarName, keys::TurboStats), stats->Torque);
    stats->BrakeTorque =
        prefs.GetFloat(keys::Stat(c->CarName, keys::BrakeStats), stats->BrakeTorque);
  }
}

void PerformanceTuning::UpdateAllValues() {
  ShowMoney(GarageMoney(world()));
  Cars* c = CurrentCar();
  int* working = WorkingLevel(CategorySelected);
  if (!c || !working) return;
  int l = *working;
  WithLevels(*c, CategorySelected, [&](auto& levels) {
    if (l < 0 || l >= static_cast<int>(levels.size())) return;
    auto& r = levels[static_cast<size_t>(l)];
    // Level 0 counts as owned whatever its flag says. Both branches show one button and hide the
    // other, which keeps Buy and Fit from being up together.
    if (l != 0 && !r.Bought) {
      shop::SetLabel(PerformancePrice, std::to_string(r.price) + " $");
      shop::Show(Buy, true);
      shop::Show(Fit, false);
    } else {
      shop::SetLabel(PerformancePrice, "");
      shop::Show(Fit, true);
      shop::Show(Buy, false);
    }
  });
}

void PerformanceTuning::UpdateCarStatsSlider() {
  carcity::Cars* stats = StatRecord();
  if (!stats) return;
  if (CarTorqueUI) CarTorqueUI->SetValue(stats->Torque);
  if (CarHpUI) CarHpUI->SetValue(stats->HorsePower);
  if (CarBrakeUI) CarBrakeUI->SetValue(stats->BrakeTorque);
}

// The number of pictures sets how many categories can be reached, so CategoryImage needs one entry
// per category. Reloading the fitted levels discards what was browsed in the category being left.
void PerformanceTuning::StepCategory(int delta) {
  Click();
  int n = static_cast<int>(CategoryImage.size());
  CategorySelected =
      delta > 0 ? shop::WrapNext(CategorySelected, n) : shop::WrapPrevious(CategorySelected, n);
  ShowPicture(CategoryImageUI, CategoryImage, CategorySelected);
  ShowPicture(NextCategoryImageUI, CategoryImage, shop::WrapNext(CategorySelected, n));
  ShowPicture(PreviuosCategoryImageUI, CategoryImage, shop::WrapPrevious(CategorySelected, n));
  SetStageText();
  LoadPurchasedTuning();
  UpdateAllValues();
}

void PerformanceTuning::NextCategory() {
  StepCategory(+1);
}
void PerformanceTuning::PreviousCategory() {
  StepCategory(-1);
}

void PerformanceTuning::StepLevel(int delta) {
  Click();
  Cars* c = CurrentCar();
  int* working = WorkingLevel(CategorySelected);
  if (!c || !working) return;
  WithLevels(*c, CategorySelected, [&](auto& levels) {
    int n = static_cast<int>(levels.size());
    if (n == 0) return;
    *working = delta > 0 ? shop::WrapNext(*working, n) : shop::WrapPrevious(*working, n);
  });
  SetStageText();
  UpdateAllValues();
}

void PerformanceTuning::NextLevel() {
  StepLevel(+1);
}
void PerformanceTuning::PreviousLevel() {
  StepLevel(-1);
}

void PerformanceTuning::BuyPerformance() {
  Cars* c = CurrentCar();
  int* working = WorkingLevel(CategorySelected);
  if (!c || !working) return;
  if (CarSelectorScript && !CarSelectorScript->OnStand(*this, CarSelected)) return;
  const int l = *working;
  const int category = CategorySelected;
  bool bought = false;
  WithLevels(*c, category, [&](auto& levels) {
    if (l < 0 || l >= static_cast<int>(levels.size())) return;
    auto& r = levels[static_cast<size_t>(l)];
    // Ownership, and with AutoInstallParts the fitted level and stat, are written in the purchase
    // callback. The flag in memory changes after Purchase reports success, so a refused purchase
    // leaves the entry locked.
    bought = Purchase(world(), r.price, [&](SettingsStore& prefs) {
      prefs.SetInt(keys::LevelBought(c->CarName, keys::LevelUnlockedWords[category], l), 1);
      if (AutoInstallParts) StoreFitted(prefs);
    });
    if (!bought) {
      shop::Show(NotMoney, true);
      shop::PlayClip(AuSource, NotMoneySound);
      return;
    }
    r.Bought = true;
    shop::Show(Buy, false);
    shop::Show(Fit, true);
    shop::PlayClip(AuSource, BuySound);
  });
  UpdateAllValues();
  // The callback has already stored the level; this call writes the same values again and adds the
  // fit sound and the slider refresh.
  if (bought && AutoInstallParts) FitPerformance();
}

void PerformanceTuning::FitPerformance() {
  if (!FitSound.empty()) {
    if (FSTP < 0 || FSTP >= static_cast<int>(FitSound.size())) FSTP = 0;
    shop::PlayClip(AuSource, FitSound[static_cast<size_t>(FSTP)]);
    FSTP = shop::WrapNext(FSTP, static_cast<int>(FitSound.size()));
  }
  if (CarSelectorScript && !CarSelectorScript->OnStand(*this, CarSelected)) return;
  SettingsStore& prefs = Prefs(world());
  {
    // The inner block groups the level with the stat that belongs to it and ends the transaction
    // before the screen is refreshed.
    SettingsStore::Transaction tx(prefs);
    StoreFitted(prefs);
  }
  UpdateAllValues();
  UpdateCarStatsSlider();
}

void PerformanceTuning::StoreFitted(SettingsStore& prefs) {
  Cars* c = CurrentCar();
  int* working = WorkingLevel(CategorySelected);
  if (!c || !working) return;
  int l = *working;
  prefs.SetInt(keys::LevelSelected(CarSelected, keys::LevelSelectedWords[CategorySelected]), l);
  carcity::Cars* stats = StatRecord();
  // Writes the selector's record and the store together, so that the bars shown now and after the
  // next load agree.
  auto setStat = [&](float carcity::Cars::*field, std::string_view suffix, float value) {
    if (stats) stats->*field = value;
    prefs.SetFloat(keys::Stat(c->CarName, suffix), value);
  };
  // Always the stock value plus the fitted level's bonus: turbo, clutch and nitrous replace each
  // other's torque instead of adding up.
  WithLevels(*c, CategorySelected, [&](auto& levels) {
    if (l < 0 || l >= static_cast<int>(levels.size())) return;
    const auto& r = levels[static_cast<size_t>(l)];
    using Level = std::decay_t<decltype(r)>;
    // Turbo, nitrous and clutch share the last branch. With a stock torque of 400, fitting a turbo
    // of 60 gives 460, and then a clutch of 25 gives 425, not 485. The test has to be if
    // constexpr, because the branches name members that the other level types do not have.
    if constexpr (std::is_same_v<Level, Engine>)
      setStat(&carcity::Cars::HorsePower, keys::EngineStats, c->HorsePower + r.HP);
    else if constexpr (std::is_same_v<Level, Brake>)
      setStat(&carcity::Cars::BrakeTorque, keys::BrakeStats, c->BrakeTorque + r.BNM);
    else
      setStat(&carcity::Cars::Torque, keys::TurboStats, c->Torque + r.NM);
  });
}

void PerformanceTuning::NotMoneyBack() {
  Click();
  UpdateAllValues();
}

}  // namespace carcity
