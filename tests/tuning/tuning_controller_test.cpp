/*
 * Drives the body-part shop through browsing, buying and fitting, and checks the parts shown on
 * the car along with labels, sounds and stored preferences. Browsing puts a part on the car for
 * display, buying records ownership and can fit the part at once, and fitting stores the choice.
 * Going back returns the car to its fitted parts. Ownership is stored under the car's name and the
 * fitted part under its index, which matters when two cars have the same name. Preferences a test
 * wants loaded must be written before the first frame.
 */
#include "tuning/tuning_controller.h"

#include <gtest/gtest.h>

#include <array>

#include "garage/shop_fixture.h"

namespace carcity {
namespace {

using testing::Clip;
using testing::GarageFixture;

// The number of variants is also the number of prices, so a change here needs a matching price
// list.
constexpr int kVariants = 4;
constexpr std::array<int, kVariants> kPrices = {0, 1500, 3000, 4500};

// The body-part shop on the selector's object, each car with four variants per category.
struct BodyShop : GarageFixture {
  TuningController* shop = nullptr;
  Text *money, *locked, *price;
  Image* picture;
  GameObject *buy, *fit, *notMoney;
  std::shared_ptr<AudioClip> click = Clip("click"), buySound = Clip("buy"),
                             refusal = Clip("refusal");
  std::vector<std::shared_ptr<AudioClip>> fits = {Clip("fit0"), Clip("fit1"), Clip("fit2")};
  // parts[car][category][variant]; for wheels the front-left wheel of the set.
  std::vector<std::array<std::vector<GameObject*>, 7>> parts;
  std::vector<std::vector<std::array<GameObject*, 4>>> wheelSets;  // FL, FR, RL, RR

  // Builds the widgets, then a full set of parts per car, and hands the same objects to the shop
  // and to the test's own tables. The names go to the fixture as a copyable value and not by a
  // move, because the loops below read them again.
  explicit BodyShop(std::vector<std::string> names = {"Car0", "Car1", "Car2"})
      : GarageFixture(names) {
    shop = manager->AddComponent<TuningController>();
    money = Label("BodyMoney");
    locked = Label("BodyLocked");
    price = Label("BodyPrice");
    // The two helpers named Picture differ: this member makes the image widget on the panel, while
    // testing::Picture further down makes the textures shown in it.
    picture = GarageFixture::Picture("BodyCategoryImage");
    buy = Object("BodyBuy");
    fit = Object("BodyFit");
    notMoney = Object("BodyNotMoney", false);
    shop->MoneyText = money;
    shop->Locked = locked;
    shop->PartPrice = price;
    shop->CategoryImageUI = picture;
    shop->Buy = buy;
    shop->Fit = fit;
    shop->NotMoney = notMoney;
    shop->ButtonSound = click;
    shop->BuySound = buySound;
    shop->NotMoneySound = refusal;
    shop->FitSound = fits;
    for (int c = 0; c < 7; ++c)
      shop->CategoryImage.push_back(testing::Picture("category" + std::to_string(c)));
    for (size_t car = 0; car < names.size(); ++car) {
      TuningCars t;
      t.CarName = names[car];
      std::array<std::vector<GameObject*>, 7> objs;
      std::vector<std::array<GameObject*, 4>> sets;
      for (int i = 0; i < kVariants; ++i) {
        // Creates a part, files it in the test's table under its category, and returns it for the
        // shop's entry. The category number passed in has to match the list it is pushed to, or
        // Shown would look at the wrong part.
        auto part = [&](int category) {
          GameObject* go =
              Object(names[car] + "_part" + std::to_string(category) + "_" + std::to_string(i));
          objs[static_cast<size_t>(category)].push_back(go);
          return go;
        };
        int p = kPrices[static_cast<size_t>(i)];
        t.FrontBumpers.push_back({part(0), p});
        t.RearBumpers.push_back({part(1), p});
        t.SideSkirts.push_back({part(2), p});
        t.Hoods.push_back({part(3), p});
        t.Roofs.push_back({part(4), p});
        t.spoilers.push_back({part(5), p});
        // The test keeps a wheel set as front left, front right, rear left, rear right, but the
        // shop's entry takes front right, rear right, front left, rear left. That is the reason
        // for the order 1, 3, 0, 2 below.
        std::array<GameObject*, 4> set;
        for (int w = 0; w < 4; ++w)
          set[static_cast<size_t>(w)] =
              Object(names[car] + "_wheel" + std::to_string(i) + "_" + std::to_string(w));
        t.Wheels.push_back({set[1], set[3], set[0], set[2], p});
        // One wheel stands for the set, so Shown for category 6 says nothing about the other
        // three. The wheel test looks at wheelSets for that.
        objs[6].push_back(set[0]);
        sets.push_back(set);
      }
      shop->TuningCar.push_back(t);
      parts.push_back(objs);
      wheelSets.push_back(sets);
    }
  }

  // Which variant of a category car `car` shows; -1 when not exactly one.
  int Shown(int car, int category) {
    // Counting as well as remembering the index catches two variants shown at once, which a plain
    // search for the first active one would miss.
    int shown = -1, count = 0;
    for (int i = 0; i < kVariants; ++i)
      if (parts[static_cast<size_t>(car)][static_cast<size_t>(category)][static_cast<size_t>(i)]
              ->activeSelf()) {
        shown = i;
        ++count;
      }
    return count == 1 ? shown : -1;
  }
  // The steps count from the variant on show and not from 0, so two calls on one category add up.
  // With 0 steps the category changes but nothing is refreshed.
  void Browse(int category, int steps) {
    shop->CategorySelected = category;
    for (int i = 0; i < steps; ++i) shop->NextTuningPart();
  }
};

struct PurchaseCase {
  int money;
  bool succeeds;
};

// The limit is inclusive: 1500 buys the hood and leaves 0, while 1499 is refused and stays
// untouched. The test leaves AutoInstallParts at its default and expects the bought hood to be
// fitted as well.
TEST(TuningController, PurchaseAtExactPriceSucceedsAndOneShortIsRefused) {
  for (PurchaseCase pc : {PurchaseCase{1500, true}, PurchaseCase{1499, false}}) {
    SCOPED_TRACE(pc.money);
    BodyShop g;
    g.prefs().SetInt("Money", pc.money);
    g.Frame();
    g.Browse(TuningController::kHood, 1);  // hood 1 costs 1500
    // Makes sure the hood is really on offer, so that a later failure points to the purchase and
    // not to the browsing.
    ASSERT_TRUE(g.buy->activeSelf());
    g.shop->BuyPart();
    if (pc.succeeds) {
      EXPECT_EQ(g.prefs().GetInt("Money", -1), 0);
      EXPECT_EQ(g.money->text(), "0 $");
      EXPECT_EQ(g.prefs().GetInt("Car0_Hood_1"), 1);
      EXPECT_EQ(g.prefs().GetInt("0HoodSelected", -1), 1) << "AutoInstallParts fits at once";
      EXPECT_FALSE(g.notMoney->activeSelf());
      EXPECT_TRUE(g.fit->activeSelf());
      EXPECT_FALSE(g.buy->activeSelf());
      EXPECT_EQ(g.locked->text(), "Unlocked");
    } else {
      EXPECT_TRUE(g.notMoney->activeSelf());
      EXPECT_EQ(g.audio->clip, g.refusal);
      EXPECT_EQ(g.prefs().GetInt("Money"), 1499);
      // Both keys are checked, since a refusal must record neither ownership nor a fitted part.
      // The label, the price and the buy button also stay as they were.
      EXPECT_FALSE(g.prefs().HasKey("Car0_Hood_1"));
      EXPECT_FALSE(g.prefs().HasKey("0HoodSelected")) << "a refused purchase fits nothing";
      EXPECT_EQ(g.locked->text(), "Locked");
      EXPECT_EQ(g.price->text(), "1500 $");
      EXPECT_TRUE(g.buy->activeSelf());
    }
  }
}

TEST(TuningController, PurchaseReadsMoneySpentElsewhere) {
  BodyShop g;
  g.prefs().SetInt("Money", 5000);
  g.Frame();
  g.Browse(TuningController::kRoof, 1);
  EXPECT_EQ(g.money->text(), "5000 $");
  // From here the shop's own Money and the stored amount differ. The next assertion confirms that
  // the shop still holds 5000, as otherwise the refusal would prove nothing about which of the two
  // is used.
  g.prefs().SetInt("Money", 1000);  // another panel spent money since this shop's last refresh
  ASSERT_EQ(g.shop->Money, 5000);
  g.shop->BuyPart();
  EXPECT_TRUE(g.notMoney->activeSelf());
  EXPECT_EQ(g.prefs().GetInt("Money"), 1000);
  EXPECT_FALSE(g.prefs().HasKey("Car0_Roof_1"));
}

// Ownership is stored either way. With automatic fitting the clip ends up as the first fitting
// sound and FSTP moves to 1; without it the purchase sound remains, FSTP stays at 0 and no fitted
// part is stored.
TEST(TuningController, AutoInstallReplacesThePurchaseSoundWithTheNextFittingSound) {
  for (bool autoInstall : {true, false}) {
    SCOPED_TRACE(autoInstall);
    BodyShop g;
    g.shop->AutoInstallParts = autoInstall;
    g.prefs().SetInt("Money", 10000);
    g.Frame();
    g.Browse(TuningController::kSpoiler, 2);
    g.shop->BuyPart();
    EXPECT_EQ(g.prefs().GetInt("Car0_Spoiler_2"), 1);
    EXPECT_TRUE(g.audio->isPlaying());
    if (autoInstall) {
      EXPECT_EQ(g.audio->clip, g.fits[0]) << "the fitting sound replaced the purchase sound";
      EXPECT_EQ(g.shop->FSTP, 1);
      EXPECT_EQ(g.prefs().GetInt("0SpoilerSelected"), 2);
    } else {
      EXPECT_EQ(g.audio->clip, g.buySound);
      EXPECT_EQ(g.shop->FSTP, 0);
      EXPECT_FALSE(g.prefs().HasKey("0SpoilerSelected"));
    }
  }
}

// Four fittings with three clips show the return to the first one. No purchase is needed, as the
// stock part is fitted each time.
TEST(TuningController, FittingSoundsPlayInTurn) {
  BodyShop g;
  g.Frame();
  std::vector<std::string> played;
  for (int i = 0; i < 4; ++i) {
    g.shop->SelectTuningPart();
    played.push_back(g.audio->clip->name);
  }
  EXPECT_EQ(played, (std::vector<std::string>{"fit0", "fit1", "fit2", "fit0"}));
}

TEST(TuningController, PartsAndCategoriesWrapAround) {
  BodyShop g;
  g.Frame();
  g.shop->CategorySelected = TuningController::kFrontBumper;
  // One step back from variant 0 gives 3, the last of four, and the car has to show it as well.
  // The step forward then returns to 0.
  g.shop->PreviousTuningPart();
  EXPECT_EQ(g.shop->FrontBumperSelected, kVariants - 1);
  EXPECT_EQ(g.Shown(0, 0), kVariants - 1);
  g.shop->NextTuningPart();
  EXPECT_EQ(g.shop->FrontBumperSelected, 0);
  EXPECT_EQ(g.Shown(0, 0), 0);
  EXPECT_EQ(g.audio->clip, g.click);

  g.shop->CategorySelected = 0;
  // There are seven categories, so going back from 0 leads to 6 and forward from there to 0, with
  // the picture following both times.
  g.shop->PreviousTuningCategory();
  EXPECT_EQ(g.shop->CategorySelected, 6);
  EXPECT_EQ(g.picture->texture, g.shop->CategoryImage[6]);
  g.shop->NextTuningCategory();
  EXPECT_EQ(g.shop->CategorySelected, 0);
  EXPECT_EQ(g.picture->texture, g.shop->CategoryImage[0]);
  EXPECT_EQ(g.Shown(0, 0), 0) << "changing the category leaves the parts on show";
}

// The hood's price is set to 700 before the first frame. Variant 0 must still count as owned, with
// an empty price label and the fit button on offer.
TEST(TuningController, StockVariantCountsAsOwnedWhateverItsPrice) {
  BodyShop g;
  g.shop->TuningCar[0].Hoods[0].Price = 700;
  g.Frame();
  g.shop->CategorySelected = TuningController::kHood;
  // Assigning the category directly changes no widget, so the refresh has to be asked for before
  // the labels are read.
  g.shop->UpdateAllValues();
  EXPECT_EQ(g.locked->text(), "Unlocked");
  EXPECT_EQ(g.price->text(), "");
  EXPECT_TRUE(g.fit->activeSelf());
  EXPECT_FALSE(g.buy->activeSelf());
}

// Roof 2 is owned from the start, so it can be fitted without money. That leaves a fitted roof and
// a hood that is merely tried on, side by side.
TEST(TuningController, TryOnShowsOnTheCarUntilBack) {
  BodyShop g;
  g.prefs().SetInt("Car0_Roof_2", 1);
  g.Frame();
  g.Browse(TuningController::kHood, 3);
  EXPECT_EQ(g.Shown(0, TuningController::kHood), 3);
  EXPECT_EQ(g.locked->text(), "Locked");
  EXPECT_EQ(g.price->text(), "4500 $");
  EXPECT_TRUE(g.buy->activeSelf());
  EXPECT_FALSE(g.fit->activeSelf());

  // Fitting a roof stores the roof only; the browsed hood stays on show.
  g.Browse(TuningController::kRoof, 2);
  EXPECT_EQ(g.locked->text(), "Unlocked");
  g.shop->SelectTuningPart();
  EXPECT_EQ(g.prefs().GetInt("0RoofSelected"), 2);
  EXPECT_FALSE(g.prefs().HasKey("0HoodSelected"));
  EXPECT_EQ(g.Shown(0, TuningController::kHood), 3);

  // Back reloads the fitted parts: the hood, for which nothing is stored, drops from 3 to 0, while
  // the roof stays at the 2 that was just stored.
  g.shop->Back();
  EXPECT_EQ(g.Shown(0, TuningController::kHood), 0);
  EXPECT_EQ(g.Shown(0, TuningController::kRoof), 2);
  EXPECT_EQ(g.shop->HoodSelected, 0);
}

TEST(TuningController, WheelsChangeAsASetOfFour) {
  BodyShop g;
  g.Frame();
  g.Browse(TuningController::kWheels, 2);
  // Looks at all sixteen wheels of car 0: the four of set 2 must be on and the other twelve off.
  for (int set = 0; set < kVariants; ++set)
    for (GameObject* wheel : g.wheelSets[0][static_cast<size_t>(set)])
      EXPECT_EQ(wheel->activeSelf(), set == 2) << wheel->name;
}

// One index is too high and one is negative, and both fall back to 0 with a log line naming key
// and value. The spoiler's 2 is valid and must load unchanged next to them.
TEST(TuningController, StoredIndexOutsideTheListLoadsTheStockPart) {
  BodyShop g;
  g.prefs().SetInt("0HoodSelected", 9);
  g.prefs().SetInt("0RoofSelected", -1);
  g.prefs().SetInt("0SpoilerSelected", 2);
  g.Frame();
  EXPECT_EQ(g.shop->HoodSelected, 0);
  EXPECT_EQ(g.shop->RoofSelected, 0);
  EXPECT_EQ(g.shop->SpoilerSelected, 2);
  EXPECT_EQ(g.Shown(0, TuningController::kHood), 0);
  EXPECT_EQ(g.world.log().Count("0HoodSelected = 9"), 1u);
  EXPECT_EQ(g.world.log().Count("0RoofSelected = -1"), 1u);
}

TEST(TuningController, CarsOfOneNameShareOwnershipButNotFittedParts) {
  BodyShop g({"Twin", "Twin"});
  g.prefs().SetInt("Money", 10000);
  g.Frame();
  g.Browse(TuningController::kSideSkirt, 1);
  g.shop->BuyPart();
  EXPECT_EQ(g.prefs().GetInt("Twin_SideSkirt_1"), 1);
  EXPECT_EQ(g.prefs().GetInt("0SideSkirtSelected"), 1);

  // Both cars are called Twin, so the unlock key written for car 0 counts for car 1 too. The
  // fitted skirt is stored under index 0, so car 1 starts with its stock skirt and can then fit
  // the owned one without paying.
  g.shop->SetCarSelected(1);
  EXPECT_EQ(g.shop->SideSkirtSelected, 0) << "car 1 keeps its own fitted part";
  EXPECT_EQ(g.Shown(1, TuningController::kSideSkirt), 0);
  g.Browse(TuningController::kSideSkirt, 1);
  EXPECT_EQ(g.locked->text(), "Unlocked") << "owned through the shared name";
  EXPECT_TRUE(g.fit->activeSelf());
}

TEST(TuningController, SelectorTellingLoadsThatCar) {
  BodyShop g;
  g.selector->BodyScript = g.shop;
  g.prefs().SetInt("1HoodSelected", 2);
  g.Frame();
  // Leaves car 0 with a wheel set and a roof that are tried on but not fitted. Neither may carry
  // over, so car 1 has to show its stock roof next to its stored hood 2.
  g.Browse(TuningController::kWheels, 1);
  g.Browse(TuningController::kRoof, 1);
  // This tells the shop alone; the selector itself stays at car 0. That is why its step back below
  // ends at car 2, the last of three.
  g.shop->OnSelectorCar(1);
  EXPECT_EQ(g.shop->TuningCarSelected, 1);
  EXPECT_EQ(g.shop->HoodSelected, 2);
  EXPECT_EQ(g.Shown(1, TuningController::kHood), 2);
  EXPECT_EQ(g.Shown(1, TuningController::kRoof), 0);

  // Through the selector's own step, as its arrow button does (car 0 back to the last car).
  g.selector->Previous();
  EXPECT_EQ(g.selector->CarSelected, 2);
  // The shop has followed the selector without a call from the test, through the BodyScript link
  // set at the top.
  EXPECT_EQ(g.shop->TuningCarSelected, 2);
}

}  // namespace
}  // namespace carcity
