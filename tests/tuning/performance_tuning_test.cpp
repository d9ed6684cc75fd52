/*
 * Drives the performance shop as its buttons would and checks labels, bars, sounds and stored
 * preferences together. Each test builds a new shop, writes the preferences that should exist
 * beforehand, and runs a frame so that the shop loads them. It then browses to a level and buys or
 * fits it. Browsing changes what is on display, while fitting changes the selector's car stats and
 * the stored keys. Ownership and stats are stored under the car's name, fitted levels under a
 * number.
 */
#include "tuning/performance_tuning.h"

#include <gtest/gtest.h>

#include "garage/shop_fixture.h"

namespace carcity {
namespace {

using testing::Clip;
using testing::GarageFixture;
using PT = PerformanceTuning;

// The performance shop on the selector's object; every car has four levels per category with
// prices 0, 800, 1600, 2400 and bonuses 0, 20, 50, 90 (brake: 0, 200, 500, 900).
struct PerformanceShop : GarageFixture {
  PerformanceTuning* shop = nullptr;
  Text *stage, *price, *money;
  GameObject *buy, *fit, *notMoney;
  Image *current, *next, *previous;
  Slider *torqueBar, *hpBar, *brakeBar;
  std::shared_ptr<AudioClip> click = Clip("click"), buySound = Clip("buy"),
                             refusal = Clip("refusal");

  // Wires the shop to widgets made by the fixture and keeps its own pointer to each, so a test
  // reads exactly the object the shop writes. The shop does its loading in the first frame, which
  // leaves a test free to alter prices or preferences after construction.
  PerformanceShop() {
    shop = manager->AddComponent<PerformanceTuning>();
    stage = Label("PerfStage");
    price = Label("PerfPrice");
    money = Label("PerfMoney");
    buy = Object("PerfBuy");
    fit = Object("PerfFit");
    notMoney = Object("PerfNotMoney", false);
    current = Picture("PerfCategory");
    next = Picture("PerfNextCategory");
    previous = Picture("PerfPreviousCategory");
    torqueBar = Bar("Torque", 0, 1000);
    hpBar = Bar("Hp", 0, 1000);
    brakeBar = Bar("Brake", 0, 5000);
    shop->LevelText = stage;
    shop->PerformancePrice = price;
    shop->MoneyText = money;
    shop->Buy = buy;
    shop->Fit = fit;
    shop->NotMoney = notMoney;
    shop->CategoryImageUI = current;
    shop->NextCategoryImageUI = next;
    shop->PreviuosCategoryImageUI = previous;
    shop->CarTorqueUI = torqueBar;
    shop->CarHpUI = hpBar;
    shop->CarBrakeUI = brakeBar;
    shop->ButtonSound = click;
    shop->BuySound = buySound;
    shop->NotMoneySound = refusal;
    shop->FitSound = {Clip("fit0"), Clip("fit1")};
    for (int c = 0; c < 5; ++c)
      shop->CategoryImage.push_back(testing::Picture("category" + std::to_string(c)));
    // The shop's stock figures are taken from the selector's cars, so both sides start from the
    // same base and a fitted bonus can be checked as stock plus bonus.
    for (const Cars& sc : selector->car) {
      PT::Cars c;
      c.CarName = sc.name;
      c.Torque = sc.Torque;
      c.HorsePower = sc.HorsePower;
      c.BrakeTorque = sc.BrakeTorque;
      const int prices[4] = {0, 800, 1600, 2400};
      const float bonus[4] = {0, 20, 50, 90};
      for (int l = 0; l < 4; ++l) {
        c.CarEngine.push_back({prices[l], bonus[l]});
        c.CarTurbo.push_back({prices[l], bonus[l]});
        // Brake bonuses are ten times the others, so level 2 adds 500 where the other categories
        // add 50.
        c.CarBrake.push_back({prices[l], bonus[l] * 10});
        c.CarClutch.push_back({prices[l], bonus[l]});
        c.CarN2O.push_back({prices[l], bonus[l]});
      }
      shop->car.push_back(c);
    }
  }

  // Jumps straight to a level without stepping through the ones between. The category and the
  // level are written directly, so the refresh at the end is what brings labels and buttons into
  // line.
  void Browse(int category, int level) {
    shop->CategorySelected = category;
    *shop->WorkingLevel(category) = level;
    shop->UpdateAllValues();
  }
  // The selector's entry, not the shop's copy: this is where fitted stats are expected to arrive.
  Cars& stats(int car = 0) { return selector->car[static_cast<size_t>(car)]; }
};

// Level 0 is given a price of 999 to show that the stock level is free whatever its price says: no
// price is displayed and the fit button is offered. One step on, level 1 shows its 800 and swaps
// the buttons.
TEST(PerformanceTuning, StockLevelShowsStageZeroAndTheFitButton) {
  PerformanceShop g;
  g.shop->car[0].CarEngine[0].price = 999;
  g.Frame();
  EXPECT_EQ(g.stage->text(), "Stage 0");
  EXPECT_EQ(g.price->text(), "");
  EXPECT_TRUE(g.fit->activeSelf());
  EXPECT_FALSE(g.buy->activeSelf());
  g.shop->NextLevel();
  EXPECT_EQ(g.stage->text(), "Stage 1");
  EXPECT_EQ(g.price->text(), "800 $");
  EXPECT_TRUE(g.buy->activeSelf());
  EXPECT_FALSE(g.fit->activeSelf());
  EXPECT_FLOAT_EQ(g.stats().HorsePower, 200) << "browsing changes no stat";
}

// Having exactly the price is enough, so 800 buys turbo level 1 and leaves 0, while 799 is
// refused. A purchase also fits the level at once, which raises the torque from 300 to 320 and
// stores it.
TEST(PerformanceTuning, PurchaseAtExactPriceSucceedsAndOneShortIsRefused) {
  for (int funds : {800, 799}) {
    SCOPED_TRACE(funds);
    PerformanceShop g;
    g.prefs().SetInt("Money", funds);
    g.Frame();
    g.Browse(PT::kTurbo, 1);
    g.shop->BuyPerformance();
    if (funds == 800) {
      // The fallback of -1 tells a stored 0 from a key that does not exist. The fitted level below
      // is read the same way.
      EXPECT_EQ(g.prefs().GetInt("Money", -1), 0);
      EXPECT_EQ(g.money->text(), "0 $");
      EXPECT_EQ(g.prefs().GetInt("Car0_TurboUnlocked_1"), 1);
      EXPECT_EQ(g.prefs().GetInt("0_TurboLevelSelected_", -1), 1);
      EXPECT_FLOAT_EQ(g.prefs().GetFloat("Car0_TurboStats"), 320);
      EXPECT_EQ(g.audio->clip->name, "fit0") << "the fitting sound replaced the purchase sound";
      EXPECT_FALSE(g.notMoney->activeSelf());
      EXPECT_TRUE(g.fit->activeSelf());
    } else {
      EXPECT_TRUE(g.notMoney->activeSelf());
      EXPECT_EQ(g.audio->clip, g.refusal);
      // Counting the keys catches anything a refused purchase might write, whatever its name.
      EXPECT_EQ(g.prefs().All().size(), 1u) << "only the Money key the test wrote";
      EXPECT_FLOAT_EQ(g.stats().Torque, 300);
      // Leaving the refusal panel brings the buy button back and plays the click, so the player
      // can carry on browsing.
      g.shop->NotMoneyBack();
      EXPECT_TRUE(g.buy->activeSelf());
      EXPECT_EQ(g.audio->clip, g.click);
    }
  }
}

// The shop loaded 900, which would cover the price of 800, but 100 is stored by the time of the
// purchase. The refusal shows that the decision rests on the stored amount and not on the one
// loaded earlier.
TEST(PerformanceTuning, PurchaseReadsMoneySpentElsewhere) {
  PerformanceShop g;
  g.prefs().SetInt("Money", 900);
  g.Frame();
  g.Browse(PT::kEngine, 1);
  g.prefs().SetInt("Money", 100);  // the body-part shop spent money meanwhile
  g.shop->BuyPerformance();
  EXPECT_TRUE(g.notMoney->activeSelf());
  EXPECT_EQ(g.prefs().GetInt("Money"), 100);
  EXPECT_FALSE(g.prefs().HasKey("Car0_EngineUnlocked_1"));
}

// Turbo, clutch and nitrous share one torque value, stored under the turbo's key. Fitting one of
// them sets it to stock plus that bonus and drops the previous one: turbo 2 gives 350, then clutch
// 1 gives 320 and not 370. Fitting clutch level 0 brings back the stock 300.
TEST(PerformanceTuning, TurboClutchAndNitrousTorqueReplaceEachOther) {
  PerformanceShop g;
  g.Frame();
  struct Step {
    int category, level;
    float torque;
  };
  // Stock torque 300; bonuses by level 0, 20, 50, 90.
  for (Step s : {Step{PT::kTurbo, 2, 350}, Step{PT::kClutch, 1, 320}, Step{PT::kN2O, 3, 390},
                 Step{PT::kClutch, 0, 300}}) {
    // Packs both numbers into one for the failure message, with the level as the last digit.
    SCOPED_TRACE(s.category * 10 + s.level);
    g.Browse(s.category, s.level);
    g.shop->FitPerformance();
    EXPECT_FLOAT_EQ(g.prefs().GetFloat("Car0_TurboStats"), s.torque);
    EXPECT_FLOAT_EQ(g.stats().Torque, s.torque);
    EXPECT_FLOAT_EQ(g.torqueBar->value(), s.torque);
  }
  // The fitted levels are kept apart even though the torque is shared: turbo 2 and nitrous 3 stay
  // stored after the clutch has set the torque back to 300.
  EXPECT_EQ(g.prefs().GetInt("0_TurboLevelSelected_"), 2);
  EXPECT_EQ(g.prefs().GetInt("0_ClutchLevelSelected_", -1), 0);
  EXPECT_EQ(g.prefs().GetInt("0_N2OLevelSelected_"), 3);

  g.Browse(PT::kEngine, 3);
  g.shop->FitPerformance();
  g.Browse(PT::kBrake, 2);
  g.shop->FitPerformance();
  // Engine and brake have a stat each, again counted from stock: 200 + 90 = 290 and 1500 + 500 =
  // 2000.
  EXPECT_FLOAT_EQ(g.prefs().GetFloat("Car0_EngineStats"), 290);
  EXPECT_FLOAT_EQ(g.prefs().GetFloat("Car0_BrakeStats"), 2000);
  EXPECT_FLOAT_EQ(g.hpBar->value(), 290);
  EXPECT_FLOAT_EQ(g.brakeBar->value(), 2000);
  EXPECT_FLOAT_EQ(g.stats().Torque, 300) << "engine and brake leave the torque alone";
}

// The keys are written before the first frame, and the display must be right after that one frame.
// The stored stats are deliberately not stock plus bonus: 333 for the torque can only have come
// from the preferences.
TEST(PerformanceTuning, StoredLevelsOwnershipAndStatsLoadBeforeTheFirstRefresh) {
  PerformanceShop g;
  g.prefs().SetInt("Car0_EngineUnlocked_2", 1);
  g.prefs().SetInt("0_EngineLevelSelected_", 2);
  g.prefs().SetFloat("Car0_EngineStats", 250);
  g.prefs().SetFloat("Car0_TurboStats", 333);
  g.Frame();
  EXPECT_EQ(g.stage->text(), "Stage 2");
  EXPECT_EQ(g.price->text(), "");
  EXPECT_TRUE(g.fit->activeSelf()) << "an owned, fitted level offers the fit button";
  EXPECT_FALSE(g.buy->activeSelf());
  EXPECT_FLOAT_EQ(g.stats().HorsePower, 250);
  EXPECT_FLOAT_EQ(g.stats().Torque, 333);
  EXPECT_FLOAT_EQ(g.stats().BrakeTorque, 1500) << "never fitted: the scene's value";
  EXPECT_FLOAT_EQ(g.hpBar->value(), 250);

  // Another car keeps its own stats when the selector switches to it.
  g.shop->OnSelectorCar(1);
  // Car 1 has no keys, so it shows stage 0 and its stock 200. Car 0 must still hold its loaded 250
  // afterwards.
  EXPECT_EQ(g.stage->text(), "Stage 0");
  EXPECT_FLOAT_EQ(g.hpBar->value(), 200);
  EXPECT_FLOAT_EQ(g.stats(0).HorsePower, 250);
}

// Level 1 is fitted and two steps lead to level 3. Going to the next category and back has to
// return to the fitted 1, so a level that was merely looked at does not linger.
TEST(PerformanceTuning, CategoryChangeDropsTheBrowsedLevel) {
  PerformanceShop g;
  g.prefs().SetInt("0_EngineLevelSelected_", 1);
  g.prefs().SetInt("Car0_EngineUnlocked_1", 1);
  g.Frame();
  g.shop->NextLevel();
  g.shop->NextLevel();
  EXPECT_EQ(g.stage->text(), "Stage 3");
  g.shop->NextCategory();
  EXPECT_EQ(g.stage->text(), "Stage 0") << "the turbo's fitted level";
  g.shop->PreviousCategory();
  EXPECT_EQ(g.shop->EngineLevelSelected, 1);
  EXPECT_EQ(g.stage->text(), "Stage 1");
  EXPECT_TRUE(g.fit->activeSelf());
}

// Four levels and five categories form rings: one step back from 0 gives level 3 or category 4.
// The neighbouring pictures wrap as well, so category 4 has picture 0 as its next and category 0
// has picture 4 as its previous.
TEST(PerformanceTuning, LevelsCategoriesAndPicturesWrapAround) {
  PerformanceShop g;
  g.Frame();
  g.shop->PreviousLevel();
  EXPECT_EQ(g.stage->text(), "Stage 3");
  g.shop->NextLevel();
  EXPECT_EQ(g.stage->text(), "Stage 0");

  auto& pics = g.shop->CategoryImage;
  g.shop->PreviousCategory();
  EXPECT_EQ(g.shop->CategorySelected, 4);
  EXPECT_EQ(g.current->texture, pics[4]);
  EXPECT_EQ(g.next->texture, pics[0]);
  EXPECT_EQ(g.previous->texture, pics[3]);
  g.shop->NextCategory();
  EXPECT_EQ(g.shop->CategorySelected, 0);
  EXPECT_EQ(g.current->texture, pics[0]);
  EXPECT_EQ(g.next->texture, pics[1]);
  EXPECT_EQ(g.previous->texture, pics[4]);
}

// Fitting the stock level again and again still plays a sound, and the two clips take turns.
TEST(PerformanceTuning, FittingSoundsAlternate) {
  PerformanceShop g;
  g.Frame();
  std::vector<std::string> played;
  for (int i = 0; i < 4; ++i) {
    g.shop->FitPerformance();
    played.push_back(g.audio->clip->name);
  }
  EXPECT_EQ(played, (std::vector<std::string>{"fit0", "fit1", "fit0", "fit1"}));
}

// Index 4 is the first one past a list of four. It is replaced by the stock level, and the log
// names the key and the value once.
TEST(PerformanceTuning, StoredLevelOutsideTheListLoadsTheStockLevel) {
  PerformanceShop g;
  g.prefs().SetInt("0_BrakeLevelSelected_", 4);
  g.Frame();
  EXPECT_EQ(g.shop->BrakeLevelSelected, 0);
  EXPECT_EQ(g.world.log().Count("0_BrakeLevelSelected_ = 4"), 1u);
}

}  // namespace
}  // namespace carcity
