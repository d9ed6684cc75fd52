/*
 * Drives a CarRepairSystem through the RepairShop fixture: a test stores a car's life and the
 * money balance, runs a frame, then checks the panel, menu, labels and damage objects. The
 * settings store, with keys such as Car0_Life and Money, is the state that test and shop share.
 * Repair, Back and SetCarLife are checked straight after the call, while a step of the selector is
 * followed by a frame before the shop is checked.
 */
#include "garage/car_repair_system.h"

#include <gtest/gtest.h>

#include <optional>

#include "garage/shop_fixture.h"

namespace carcity {
namespace {

using testing::Clip;
using testing::GarageFixture;

// The repair shop on the selector's object; repair prices 500, 1200, 3000 for every car.
struct RepairShop : GarageFixture {
  CarRepairSystem* shop = nullptr;
  GameObject *panel, *menu;
  Text *money, *price;
  std::vector<GameObject*> damage;
  std::shared_ptr<AudioClip> click = Clip("click"), repairSound = Clip("repair"),
                             refusal = Clip("refusal");

  // Wires the shop by hand and runs no frame itself, which leaves each test room to store lives
  // and money first.
  RepairShop() {
    shop = manager->AddComponent<CarRepairSystem>();
    panel = Object("CarDamagedPanel", false);
    menu = Object("GarageMenu");
    money = Label("RepairMoney");
    price = Label("RepairPrice");
    shop->CarDamaged = panel;
    shop->MainMenu = menu;
    shop->PlayerMoney = money;
    shop->RepairPrice = price;
    shop->ButtonSound = click;
    shop->RepairSound = repairSound;
    shop->NotMoneySound = refusal;
    // One shop entry per selector car in the same order, so an index means the same car in
    // selector->car, shop->Car and damage.
    for (const Cars& sc : selector->car) {
      CarRepairSystem::Cars c;
      c.CarName = sc.name;
      c.DamagePrice = {500, 1200, 3000};
      GameObject* d = world.CreateGameObject(sc.name + "Damage", sc.carObj->transform());
      // Starts hidden, so an active damage object in a test means the shop turned it on.
      d->SetActive(false);
      c.Damage = d;
      damage.push_back(d);
      shop->Car.push_back(c);
    }
  }
};

// A car is damaged below 90. Level 0 holds above 50, level 1 above 25, level 2 from 25 down, so a
// life exactly on 50 or 25 belongs to the worse level.
TEST(CarRepairSystem, DamageLevelBoundaries) {
  struct Case {
    std::optional<float> life;  // none: nothing stored
    bool damaged;
    int level;
    const char* price;
  };
  for (Case k :
       {Case{std::nullopt, false, 0, "500"}, Case{100.f, false, 0, "500"},
        Case{90.f, false, 0, "500"}, Case{89.9f, true, 0, "500"}, Case{50.01f, true, 0, "500"},
        Case{50.f, true, 1, "1200"}, Case{25.01f, true, 1, "1200"}, Case{25.f, true, 2, "3000"},
        Case{0.f, true, 2, "3000"}}) {
    SCOPED_TRACE(k.life ? std::to_string(*k.life) : "absent");
    // A new shop for each case, because DamageLevel and the price label keep their last values
    // while a car is in good condition.
    RepairShop g;
    if (k.life) g.prefs().SetFloat("Car0_Life", *k.life);
    g.Frame();
    EXPECT_EQ(g.panel->activeSelf(), k.damaged);
    EXPECT_EQ(g.damage[0]->activeSelf(), k.damaged);
    EXPECT_EQ(g.menu->activeSelf(), !k.damaged);
    EXPECT_EQ(g.shop->DamageLevel, k.level);
    EXPECT_EQ(g.price->text(), k.price);
    // With nothing stored, the shop is expected to take the life as 100.
    EXPECT_FLOAT_EQ(g.shop->Car[0].CarLife, k.life.value_or(100.f));
  }
}

// Life 40 lies between 25 and 50, so the price is the level 1 price, 1200. Funds of 1200 leave 0;
// funds of 1199 leave both money and life as they were.
TEST(CarRepairSystem, RepairAtExactPriceRestoresTheCarAndOneShortIsRefused) {
  for (int funds : {1200, 1199}) {
    SCOPED_TRACE(funds);
    RepairShop g;
    g.prefs().SetInt("Money", funds);
    g.prefs().SetFloat("Car0_Life", 40);
    g.Frame();
    EXPECT_EQ(g.money->text(), std::to_string(funds));
    g.shop->Repair();
    if (funds == 1200) {
      EXPECT_EQ(g.audio->clip, g.repairSound);
      // The default of -1 tells a stored 0 from a missing key.
      EXPECT_EQ(g.prefs().GetInt("Money", -1), 0);
      EXPECT_FLOAT_EQ(g.prefs().GetFloat("Car0_Life"), 100);
      EXPECT_FLOAT_EQ(g.shop->Car[0].CarLife, 100);
      EXPECT_EQ(g.money->text(), "0");
    } else {
      EXPECT_EQ(g.audio->clip, g.refusal);
      EXPECT_EQ(g.prefs().GetInt("Money"), 1199);
      EXPECT_FLOAT_EQ(g.prefs().GetFloat("Car0_Life"), 40);
    }
    EXPECT_TRUE(g.panel->activeSelf()) << "the panel stays open until Back";
  }
}

TEST(CarRepairSystem, SecondRepairOnTheOpenPanelChargesNothing) {
  RepairShop g;
  g.prefs().SetInt("Money", 5000);
  g.prefs().SetFloat("Car0_Life", 40);
  g.Frame();
  g.shop->Repair();
  // 5000 - 1200 = 3800; a second charge at the same price would leave 2600.
  ASSERT_EQ(g.prefs().GetInt("Money"), 3800);
  ASSERT_TRUE(g.panel->activeSelf());
  g.shop->Repair();
  EXPECT_EQ(g.prefs().GetInt("Money"), 3800) << "the car was already repaired";
  EXPECT_FLOAT_EQ(g.prefs().GetFloat("Car0_Life"), 100);
}

// A garage that never stored a balance has the selector's start money in every shop.
TEST(CarRepairSystem, MoneyAbsentReadsTheStartMoney) {
  RepairShop g;
  // Life 80 is damaged at level 0, which costs 500.
  g.prefs().SetFloat("Car0_Life", 80);
  g.Frame();
  EXPECT_EQ(g.money->text(), std::to_string(g.selector->StartMoney));
  g.shop->Repair();
  EXPECT_EQ(g.prefs().GetInt("Money", -1), g.selector->StartMoney - 500);
  EXPECT_EQ(g.money->text(), std::to_string(g.selector->StartMoney - 500));
}

TEST(CarRepairSystem, FollowsTheCarOnTheStand) {
  RepairShop g;
  // Life 20 puts car 1 at level 2. Car 0 has no stored life, so the first frame must leave the
  // panel closed.
  g.prefs().SetFloat("Car1_Life", 20);
  g.Frame();
  EXPECT_FALSE(g.panel->activeSelf());
  g.selector->Next();
  g.Frame();
  EXPECT_EQ(g.shop->CarSelected, 1);
  EXPECT_TRUE(g.panel->activeSelf());
  EXPECT_TRUE(g.damage[1]->activeSelf());
  EXPECT_FALSE(g.menu->activeSelf());
  EXPECT_EQ(g.price->text(), "3000");

  // A car in good condition keeps the previous level's price, and is offered no repair.
  g.selector->Next();
  g.Frame();
  EXPECT_EQ(g.shop->DamageLevel, 2);
  EXPECT_EQ(g.price->text(), "3000");
  EXPECT_FALSE(g.panel->activeSelf());
  EXPECT_TRUE(g.menu->activeSelf());
}

TEST(CarRepairSystem, RepairedCarLosesItsDamagedLookWhenTheStandMovesOnWithoutBack) {
  RepairShop g;
  g.prefs().SetInt("Money", 5000);
  g.prefs().SetFloat("Car0_Life", 40);
  g.Frame();
  g.shop->Repair();
  ASSERT_TRUE(g.damage[0]->activeSelf()) << "the panel and the look stay until Back";
  g.selector->Next();  // car 1 is in good condition: the panel closes, there is no Back to press
  g.Frame();
  ASSERT_FALSE(g.panel->activeSelf());
  g.selector->Previous();
  g.Frame();
  EXPECT_EQ(g.shop->CarSelected, 0);
  EXPECT_FALSE(g.panel->activeSelf());
  EXPECT_FALSE(g.damage[0]->activeSelf()) << "the repaired car shows its damaged look";
  EXPECT_TRUE(g.menu->activeSelf());
}

TEST(CarRepairSystem, BackClosesThePanelAndBringsTheMenuBack) {
  RepairShop g;
  g.Frame();
  // SetCarLife stores the life and opens the panel by itself, with no frame in between.
  g.shop->SetCarLife(30);
  EXPECT_FLOAT_EQ(g.prefs().GetFloat("Car0_Life"), 30);
  ASSERT_TRUE(g.panel->activeSelf());
  ASSERT_FALSE(g.menu->activeSelf());
  // Back closes the panel without a repair. The checks follow with no frame between, so they
  // describe what Back itself does.
  g.shop->Back();
  EXPECT_EQ(g.audio->clip, g.click);
  EXPECT_FALSE(g.panel->activeSelf());
  EXPECT_FALSE(g.damage[0]->activeSelf());
  EXPECT_TRUE(g.menu->activeSelf());
}

}  // namespace
}  // namespace carcity
