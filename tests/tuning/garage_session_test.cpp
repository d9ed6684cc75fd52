// A garage visit as a player makes it: the real "TuningScene" with its UI, every step a click on
// a button found by its name (its onClick bindings call the shops by name), then the stored keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "content/garage_data.h"
#include "content/scenes.h"
#include "content/tuning_data.h"
#include "garage/car_repair_system.h"
#include "garage/car_selector.h"
#include "paint/change_color.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/store/memory_settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "profile/prefs.h"
#include "profile/settings_keys.h"
#include "tuning/details_tuning1.h"
#include "tuning/performance_tuning.h"
#include "tuning/tuning_controller.h"

namespace carcity {
namespace {

constexpr float kDt = 0.02f;

// One run of the game on a shared store: a restart is a new Session on the same store.
struct Session {
  World world;
  ScriptedInputSource* keys = nullptr;

  explicit Session(std::shared_ptr<SettingsStore> store, const std::string& dataDir) {
    world.dataFolder = dataDir;
    world.SetService<SettingsStore>(std::move(store));
    auto source = std::make_unique<ScriptedInputSource>();
    keys = source.get();
    InstallInput(world, std::move(source));
    RegisterScenes(world);
    EXPECT_TRUE(world.LoadSceneNow(kTuningSceneName));
    Frames(2);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kDt);
  }
  // Long enough for the selector to tell every shop (four steps of LatencyTime).
  void Settle() { Frames(30); }

  GameObject* Shown(const std::string& name) { return world.Find(name); }
  template <class T>
  T* Get(const std::string& name) {
    GameObject* go = world.Find(name);
    EXPECT_NE(go, nullptr) << name << " is not shown";
    return go ? go->GetComponent<T>() : nullptr;
  }
  // A player's click: only a shown, interactable button can be pressed.
  void Click(const std::string& name) {
    auto* b = Get<Button>(name);
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(b->IsInteractable()) << name;
    b->Press();
    Frames(1);
  }
  void Click(const std::string& name, int times) {
    for (int i = 0; i < times; ++i) Click(name);
  }
  std::string TextOf(const std::string& name) {
    auto* t = Get<Text>(name);
    return t ? t->text() : "<missing>";
  }
  SettingsStore& prefs() { return Prefs(world); }
  template <class T>
  T* Shop() {
    return world.FindObjectOfType<T>();
  }
};

int BodyPrice(int category, int variant, int car) {
  return tuning_data::Scaled(tuning_data::kBodyPartPrices[category][variant], car);
}
int StagePrice(int category, int level, int car) {
  return tuning_data::Scaled(tuning_data::kStagesByCategory[category][level].price, car);
}

class GarageSession : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("carcity_garage_session_" +
            std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::shared_ptr<SettingsStore> store_ = std::make_shared<MemorySettingsStore>();
  std::filesystem::path dir_;
};

// Every click and slider of the scene calls a method its target has, by that name.
TEST_F(GarageSession, EveryBindingNamesAMethodOfItsTarget) {
  Session s(store_, dir_.string());
  size_t calls = 0;
  auto check = [&](const std::string& control, const std::vector<PersistentCall>& bound) {
    for (const PersistentCall& c : bound) {
      ++calls;
      ASSERT_TRUE(c.target) << control << " calls " << c.method << " on nothing";
      EXPECT_TRUE(c.target->methods().Has(c.method))
          << control << ": " << c.target->typeName() << " has no " << c.method;
    }
  };
  for (Button* b : s.world.FindObjectsOfType<Button>(true))
    check(b->gameObject()->name, b->onClick.calls);
  for (Slider* sl : s.world.FindObjectsOfType<Slider>(true))
    check(sl->gameObject()->name, sl->onValueChanged.calls);
  EXPECT_GT(calls, 40u);
  for (const char* button :
       {"BodyMenuButton", "PerformanceMenuButton", "SuspensionMenuButton", "RepairMenuButton"})
    EXPECT_NE(s.Shown(button), nullptr) << button;
}

TEST_F(GarageSession, BuyCarFitPartsUpgradeAdjustRepairAndCheat) {
  const int car = 2;
  int money = 50000;
  {
    Session s(store_, dir_.string());
    EXPECT_EQ(s.TextOf("MoneyText"), "50000 $");
    for (const char* hidden :
         {"BodyPanel", "PerformancePanel", "SuspensionPanel", "CarDamagedPanel", "CheatPanel"})
      EXPECT_EQ(s.Shown(hidden), nullptr) << hidden;

    // The selector: two steps right, buy the car (bought cars are chosen at once).
    s.Click("NextButton");
    EXPECT_EQ(s.Shop<TuningController>()->TuningCarSelected, 0)
        << "the shops are told after LatencyTime";
    s.Click("NextButton");
    s.Settle();
    EXPECT_EQ(s.TextOf("CarName"), "Velto Arco");
    EXPECT_EQ(s.Shop<TuningController>()->TuningCarSelected, car);
    EXPECT_EQ(s.Shop<PerformanceTuning>()->CarSelected, car);
    EXPECT_EQ(s.Shop<DetailsTuning1>()->CarSelected, car);
    s.Click("BuyButton");
    money -= 30000;
    EXPECT_EQ(s.prefs().GetInt("2CarUnlocked"), 1);
    EXPECT_EQ(s.prefs().GetInt("CarSelected"), car);

    // Body parts: hood (category 3), variant 2, bought and fitted at once.
    s.Click("BodyMenuButton");
    EXPECT_NE(s.Shown("BodyPanel"), nullptr);
    EXPECT_EQ(s.TextOf("BodyMoneyText"), std::to_string(money) + " $");
    s.Click("BodyNextCategoryButton", 3);
    EXPECT_EQ(s.Get<Image>("BodyCategoryImage")->texture,
              s.Shop<TuningController>()->CategoryImage[3]);
    s.Click("BodyNextPartButton", 2);
    EXPECT_NE(s.Shown("CarStand/Car2/Parts/Hood/Hood_2"), nullptr) << "the try-on shows on the car";
    EXPECT_EQ(s.Shown("CarStand/Car2/Parts/Hood/Hood_0"), nullptr);
    EXPECT_EQ(s.TextOf("BodyLocked"), "Locked");
    EXPECT_EQ(s.TextOf("BodyPartPrice"), std::to_string(BodyPrice(3, 2, car)) + " $");
    s.Click("BodyBuyButton");
    money -= BodyPrice(3, 2, car);
    EXPECT_NE(s.Shown("BodyFitButton"), nullptr);
    EXPECT_EQ(s.Shown("BodyBuyButton"), nullptr);

    // Wheels (category 6): set 1, all four wheels change.
    s.Click("BodyNextCategoryButton", 3);
    s.Click("BodyNextPartButton");
    s.Click("BodyBuyButton");
    money -= BodyPrice(6, 1, car);
    for (const char* w : {"FL", "FR", "RL", "RR"}) {
      std::string wheel = std::string("CarStand/Car2/WheelMount") + w + "/Wheel" + w + "/Hub/";
      EXPECT_NE(s.Shown(wheel + "Rim_1"), nullptr) << w;
      EXPECT_EQ(s.Shown(wheel + "Rim_0"), nullptr) << w;
    }

    // A roof tried on and dropped with Back.
    s.Click("BodyPreviousCategoryButton", 2);
    s.Click("BodyNextPartButton");
    EXPECT_NE(s.Shown("CarStand/Car2/Parts/Roof/Roof_1"), nullptr);
    s.Click("BodyBackButton");
    EXPECT_EQ(s.Shown("BodyPanel"), nullptr);
    EXPECT_EQ(s.Shown("CarStand/Car2/Parts/Roof/Roof_1"), nullptr);
    EXPECT_NE(s.Shown("CarStand/Car2/Parts/Roof/Roof_0"), nullptr);
    EXPECT_NE(s.Shown("CarStand/Car2/Parts/Hood/Hood_2"), nullptr) << "the fitted hood stays";

    // Performance: engine stage 1, turbo stage 2; the selector's bars follow.
    s.Click("PerformanceMenuButton");
    EXPECT_EQ(s.TextOf("PerfLevelText"), "Stage 0");
    s.Click("PerfNextLevelButton");
    EXPECT_EQ(s.TextOf("PerfLevelText"), "Stage 1");
    EXPECT_EQ(s.TextOf("PerfPrice"), std::to_string(StagePrice(0, 1, car)) + " $");
    s.Click("PerfBuyButton");
    money -= StagePrice(0, 1, car);
    s.Click("PerfNextCategoryButton");
    s.Click("PerfNextLevelButton");
    s.Click("PerfBuyButton");
    money -= StagePrice(1, 1, car);
    EXPECT_EQ(s.TextOf("PerfMoneyText"), std::to_string(money) + " $");
    s.Frames(200);
    EXPECT_NEAR(s.Get<Slider>("CarHpUI")->value(), 380 + 25, 0.5f);
    EXPECT_NEAR(s.Get<Slider>("CarTorqueUI")->value(), 450 + 30, 0.5f);

    // A stage the money does not reach: refused, the panel's OK closes it.
    s.Click("PerfPreviousCategoryButton", 2);  // nitrous
    s.Click("PerfPreviousLevelButton");        // the top stage
    s.Click("PerfBuyButton");
    EXPECT_NE(s.Shown("PerfNotMoneyPanel"), nullptr);
    s.Click("PerfNotMoneyOk");
    EXPECT_EQ(s.Shown("PerfNotMoneyPanel"), nullptr);
    EXPECT_EQ(s.prefs().GetInt("Money"), money);

    // Suspension: front camber stored with Back; a height change dropped by a car change.
    s.Click("SuspensionMenuButton");
    EXPECT_EQ(s.Shown("PerformancePanel"), nullptr) << "a menu button hides the other panels";
    s.Get<Slider>("FrontCamberSlider")->SetValue(6);  // as the player's drag sets it
    Transform* fl = s.Shown("CarStand/Car2/WheelMountFL/WheelFL")->transform();
    EXPECT_LT(Quaternion::Angle(fl->localRotation(), Quaternion::Euler(0, 6, 0)), 0.01f);
    Vector3 top = s.Shown("CarStand/Car2/WheelMountFL/WheelFL/Hub")->transform()->up();
    EXPECT_GT(top.x, 0.05f) << "the left wheel's top leans in";
    s.Click("SuspensionBackButton");
    s.Click("SuspensionMenuButton");
    s.Get<Slider>("FrontHeighSlider")->SetValue(-0.05f);
    Transform* body = s.Shown("CarStand/Car2/BodyShell")->transform();
    EXPECT_NEAR(body->localPosition().y, -0.05f, 1e-5f);
    s.Click("NextButton");
    s.Settle();
    s.Click("PreviousButton");
    s.Settle();
    EXPECT_NEAR(body->localPosition().y, 0, 1e-5f);
    EXPECT_FLOAT_EQ(s.Get<Slider>("FrontHeighSlider")->value(), 0);
    EXPECT_FLOAT_EQ(s.Get<Slider>("FrontCamberSlider")->value(), 6);
    EXPECT_EQ(s.world.log().Count("has no method"), 0u);
  }

  // The stored keys of the visit.
  SettingsStore& st = *store_;
  EXPECT_EQ(st.GetInt("Car2_Hood_2"), 1);
  EXPECT_EQ(st.GetInt("2HoodSelected"), 2);
  EXPECT_EQ(st.GetInt("Car2_Wheels_1"), 1);
  EXPECT_EQ(st.GetInt("2WheelSelected"), 1);
  EXPECT_FALSE(st.HasKey("Car2_Roof_1"));
  EXPECT_FALSE(st.HasKey("2RoofSelected"));
  EXPECT_EQ(st.GetInt("Car2_EngineUnlocked_1"), 1);
  EXPECT_EQ(st.GetInt("2_EngineLevelSelected_"), 1);
  EXPECT_FLOAT_EQ(st.GetFloat("Car2_EngineStats"), 405);
  EXPECT_EQ(st.GetInt("Car2_TurboUnlocked_1"), 1);
  EXPECT_EQ(st.GetInt("2_TurboLevelSelected_"), 1);
  EXPECT_FLOAT_EQ(st.GetFloat("Car2_TurboStats"), 480);
  EXPECT_FALSE(st.HasKey("Car2_N2OUnlocked_4"));
  EXPECT_FLOAT_EQ(st.GetFloat("Car2_FrontCamber"), 6);
  EXPECT_FLOAT_EQ(st.GetFloat("Car2_FrontHeight", -1), 0)
      << "stored with the camber, before the change";
  EXPECT_EQ(st.GetInt("Money"), money);

  // A restart: the tuned stats, the fitted parts and the suspension come back.
  Session s(store_, dir_.string());
  EXPECT_EQ(s.TextOf("CarName"), "Velto Arco");
  s.Frames(200);
  EXPECT_NEAR(s.Get<Slider>("CarHpUI")->value(), 405, 0.5f);
  EXPECT_NEAR(s.Get<Slider>("CarTorqueUI")->value(), 480, 0.5f);
  EXPECT_NE(s.Shown("CarStand/Car2/Parts/Hood/Hood_2"), nullptr);
  EXPECT_LT(
      Quaternion::Angle(s.Shown("CarStand/Car2/WheelMountFL/WheelFL")->transform()->localRotation(),
                        Quaternion::Euler(0, 6, 0)),
      0.01f);

  // Repair: the console's menu damages the car, the damage panel replaces the menu.
  s.Click("RepairMenuButton");
  EXPECT_NE(s.Shown("RepairInfoPanel"), nullptr);
  EXPECT_EQ(s.Shown("CarDamagedPanel"), nullptr);
  s.keys->KeyDown(KeyCode::LeftControl);
  s.keys->KeyPress(KeyCode::Backslash);
  s.Frames(1);
  s.keys->KeyUp(KeyCode::LeftControl);
  s.Frames(1);
  EXPECT_NE(s.Shown("CheatPanel"), nullptr);
  s.Click("DebugDamageCarButton");
  EXPECT_FLOAT_EQ(s.prefs().GetFloat("Car2_Life"), 40);
  EXPECT_NE(s.Shown("CarDamagedPanel"), nullptr);
  EXPECT_NE(s.Shown("CarStand/Car2/BodyShell/Damage"), nullptr);
  EXPECT_EQ(s.Shown("GarageMenu"), nullptr);
  int repairPrice = tuning_data::Scaled(tuning_data::kRepairPrices[1], car);
  EXPECT_EQ(s.TextOf("RepairPriceText"), std::to_string(repairPrice));
  EXPECT_EQ(s.TextOf("RepairMoneyText"), std::to_string(money));
  s.Click("RepairButton");
  money -= repairPrice;
  EXPECT_FLOAT_EQ(s.prefs().GetFloat("Car2_Life"), 100);
  EXPECT_EQ(s.prefs().GetInt("Money"), money);
  s.Click("RepairCloseButton");
  EXPECT_EQ(s.Shown("CarDamagedPanel"), nullptr);
  EXPECT_EQ(s.Shown("CarStand/Car2/BodyShell/Damage"), nullptr);
  EXPECT_NE(s.Shown("GarageMenu"), nullptr);

  // The console is still open: the add-money code.
  s.Get<InputField>("CheatField")->SetText("GoldNeedMore");
  s.keys->KeyPress(KeyCode::Return);
  s.Frames(2);
  money += 5000;
  EXPECT_EQ(s.prefs().GetInt("Money"), money);
  EXPECT_EQ(s.Shown("CheatPanel"), nullptr);
  s.Click("BodyMenuButton");
  EXPECT_EQ(s.TextOf("BodyMoneyText"), std::to_string(money) + " $");
  EXPECT_EQ(s.world.log().Count("has no method"), 0u);
  EXPECT_EQ(s.world.log().Count("has no target"), 0u);
}

// Every shop spends from the one stored balance, and every money label shows it at once.
TEST_F(GarageSession, SpendingInEveryShopThenBuyingACarChargesEveryPrice) {
  Session s(store_, dir_.string());
  int money = 50000;
  auto expectMoney = [&](const char* after) {
    EXPECT_EQ(s.prefs().GetInt("Money", -1), money) << after;
    EXPECT_EQ(s.TextOf("MoneyText"), std::to_string(money) + " $") << after;
  };
  s.Click("PerformanceMenuButton");
  s.Click("PerfNextLevelButton");
  s.Click("PerfBuyButton");
  money -= StagePrice(0, 1, 0);
  expectMoney("an engine stage");
  EXPECT_EQ(s.TextOf("PerfMoneyText"), std::to_string(money) + " $");
  s.Click("PerfBackButton");

  s.Click("BodyMenuButton");
  s.Click("BodyNextPartButton");
  s.Click("BodyBuyButton");
  money -= BodyPrice(0, 1, 0);
  expectMoney("a front bumper");
  s.Click("BodyBackButton");

  s.Shop<CarRepairSystem>()->SetCarLife(40);
  s.Frames(1);
  int repair = tuning_data::Scaled(tuning_data::kRepairPrices[1], 0);
  EXPECT_EQ(s.TextOf("RepairPriceText"), std::to_string(repair));
  s.Click("RepairButton");
  money -= repair;
  expectMoney("a repair");
  EXPECT_EQ(s.TextOf("RepairMoneyText"), std::to_string(money));
  s.Click("RepairCloseButton");

  s.Click("BuyButton");
  money -= 5000;
  expectMoney("the car");
  EXPECT_EQ(s.prefs().GetInt("0CarUnlocked"), 1);
}

// A shop acts on the car the player sees: stepping to the next car with a panel open, the buy
// that follows at once charges nothing for the car that was on the stand before.
TEST_F(GarageSession, ABuyRightAfterAChangeOfCarNeverLandsOnThePreviousCar) {
  struct Case {
    const char* menu;
    const char* nextPart;
    bool openAfterTheChange;  // the panel opened within the selector's telling
  };
  for (const Case& c : {Case{"BodyMenuButton", "BodyNextPartButton", false},
                        Case{"PerformanceMenuButton", "PerfNextLevelButton", false},
                        Case{"BodyMenuButton", "BodyNextPartButton", true},
                        Case{"PerformanceMenuButton", "PerfNextLevelButton", true}}) {
    SCOPED_TRACE(std::string(c.menu) + (c.openAfterTheChange ? " opened after" : " open"));
    store_->DeleteAll();
    Session s(store_, dir_.string());
    const bool body = std::string(c.menu) == "BodyMenuButton";
    if (!c.openAfterTheChange) {
      s.Click(c.menu);
      s.Click(c.nextPart);
      s.Click("NextButton");
    } else {
      s.Click("NextButton");
      s.Click(c.menu);
      s.Click(c.nextPart);
    }
    // The press the player makes before the selector's timed telling reaches the shop.
    if (body)
      s.Shop<TuningController>()->BuyPart();
    else
      s.Shop<PerformanceTuning>()->BuyPerformance();
    s.Frames(1);
    for (const SettingsEntry& e : store_->All())
      EXPECT_EQ(e.key.rfind("Car0", 0), std::string::npos) << e.key << " stored for car 0";
    EXPECT_FALSE(s.prefs().HasKey("0FrontBumperSelected"));
    EXPECT_FALSE(s.prefs().HasKey("0_EngineLevelSelected_"));
    int money = s.prefs().GetInt("Money", 50000);
    // Whatever was bought was bought for car 1, at car 1's price.
    int car1Price = body ? BodyPrice(0, 1, 1) : StagePrice(0, 1, 1);
    EXPECT_TRUE(money == 50000 || money == 50000 - car1Price) << money;
    if (money != 50000) {
      EXPECT_EQ(s.prefs().GetInt(body ? "Car1_FrontBumper_1" : "Car1_EngineUnlocked_1"), 1);
    }
    s.Settle();
    EXPECT_EQ(body ? s.Shop<TuningController>()->TuningCarSelected
                   : s.Shop<PerformanceTuning>()->CarSelected,
              1);
  }
}

// A paint confirm right after a change of car paints the car on the stand, not the previous one.
TEST_F(GarageSession, APaintConfirmRightAfterAChangeOfCarPaintsTheCarShown) {
  for (bool openAfterTheChange : {false, true}) {
    SCOPED_TRACE(openAfterTheChange ? "opened after the change" : "open at the change");
    store_->DeleteAll();
    Session s(store_, dir_.string());
    if (!openAfterTheChange) s.Click("PaintMenuButton");
    s.Click("NextButton");
    if (openAfterTheChange) s.Click("PaintMenuButton");
    s.Shop<ChangeColor>()->SetR(0.5f);
    s.Shop<ChangeColor>()->ConfirmColor();
    EXPECT_FALSE(s.prefs().HasKey("0RedMat"));
    s.Settle();
    EXPECT_EQ(s.Shop<ChangeColor>()->CarSelected, 1);
  }
}

// A swatch moves the sliders to its colour and finish; confirming stores them like dragged sliders.
TEST_F(GarageSession, ASwatchPaintsItsColourAndFinishAndConfirmsLikeTheSliders) {
  Session s(store_, dir_.string());
  s.Click("PaintMenuButton");
  s.Click("PaintSwatchOceanBlue");
  EXPECT_NEAR(s.Get<Slider>("PaintBlueSlider")->value(), 0.62f, 1e-6f);
  EXPECT_NEAR(s.Get<Slider>("PaintMetalSlider")->value(), 0.7f, 1e-6f);
  s.Click("PaintConfirmButton");
  s.Settle();
  const struct {
    std::string_view key;
    float value;
  } stored[] = {{keys::RedMat, 0.05f},
                {keys::GreenMat, 0.2f},
                {keys::BlueMat, 0.62f},
                {keys::GlossMat, 0.9f},
                {keys::MetalMat, 0.7f}};
  for (const auto& k : stored)
    EXPECT_NEAR(s.prefs().GetFloat(keys::CarKey(0, k.key), -1), k.value, 1e-6f) << k.key;
  // A matte swatch takes the gloss down with it.
  s.Click("PaintSwatchMatteGrey");
  EXPECT_NEAR(s.Get<Slider>("PaintGlossSlider")->value(), 0.15f, 1e-6f);
}

// The stat bars reach every car with every stage fitted, so the last stage always shows a gain.
TEST_F(GarageSession, EveryStatBarCoversEveryCarFullyUpgraded) {
  Session s(store_, dir_.string());
  const auto& stages = tuning_data::kStagesByCategory;
  auto top = [&](int category) { return stages[category][tuning_data::kStages - 1].bonus; };
  const float torqueBonus = std::max({top(1), top(3), top(4)});  // turbo, clutch, nitrous
  for (const garage_data::GarageCar& car : garage_data::Cars()) {
    SCOPED_TRACE(car.style.name);
    EXPECT_GE(s.Get<Slider>("CarHpUI")->maxValue, car.horsePower + top(0));
    EXPECT_GE(s.Get<Slider>("CarTorqueUI")->maxValue, car.torque + torqueBonus);
    EXPECT_GE(s.Get<Slider>("CarBrakeUI")->maxValue, car.brakeTorque + top(2));
  }
}

}  // namespace
}  // namespace carcity
