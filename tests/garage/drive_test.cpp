// The garage cars as they are driven: a spawned car looks as the garage showed it, and the
// stages the garage sells are felt on the road.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "content/car_models.h"
#include "content/car_templates.h"
#include "content/garage_data.h"
#include "platform/core/world.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/text_mesh.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_test_drive.h"
#include "platform/vehicle/vehicle_wheel.h"
#include "profile/prefs.h"
#include "tuning/tuning_loader.h"

namespace carcity {
namespace {

GameObject* Spawn(World& w, int car, Vector3 at = {0, 0.03f, 0}) {
  return w.Instantiate(*GarageCarTemplates(CarRole::Player)[static_cast<size_t>(car)], at,
                       Quaternion::identity());
}

TEST(DrivenCar, WheelsSitWhereTheSuspensionScreenPutThem) {
  // The garage moves the front-left wheel by +offset and the front-right by -offset along x.
  World w;
  Prefs(w).SetFloat("Car1_FrontOffset", 0.05f);
  Prefs(w).SetFloat("Car1_BackOffset", -0.03f);
  BuiltCar garage = BuildCar(w, garage_data::Cars()[1].style);
  GameObject* car = Spawn(w, 1, {50, 0.03f, 0});
  w.Frame(0.02f);
  auto* vc = car->GetComponent<VehicleController>();
  VehicleWheel* wheels[4] = {vc->FrontLeftWheel.get(), vc->FrontRightWheel.get(),
                             vc->RearLeftWheel.get(), vc->RearRightWheel.get()};
  const float moved[4] = {0.05f, -0.05f, -0.03f, 0.03f};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(wheels[i]);
    float garageX = garage.wheels[static_cast<size_t>(i)]->transform()->localPosition().x;
    float drivenX = car->transform()->InverseTransformPoint(wheels[i]->transform()->position()).x;
    EXPECT_NEAR(drivenX, garageX + moved[i], 1e-3) << "wheel " << i;
    // The visible wheel follows its collider.
    float modelX = car->transform()->InverseTransformPoint(wheels[i]->wheelModel->position()).x;
    EXPECT_NEAR(modelX, drivenX, 1e-3) << "wheel " << i;
  }
}

TEST(DrivenCar, FittedPartsAndPlateShowOnTheSpawnedCar) {
  World w;
  Prefs(w).SetInt("4SpoilerSelected", 2);
  Prefs(w).SetInt("4WheelSelected", 1);
  Prefs(w).SetString("Plate_Text4", "RUN 42");
  GameObject* car = Spawn(w, 4);
  w.Frame(0.02f);
  auto* tl = car->GetComponent<TuningLoader>();
  ASSERT_TRUE(tl);
  for (size_t i = 0; i < tl->spoilers.size(); ++i) EXPECT_EQ(tl->spoilers[i]->activeSelf(), i == 2);
  for (const VariantList* l : {&tl->WheelFL, &tl->WheelFR, &tl->WheelRL, &tl->WheelRR})
    for (size_t i = 0; i < l->size(); ++i) EXPECT_EQ((*l)[i]->activeSelf(), i == 1);
  EXPECT_EQ(tl->PlateText->text, "RUN 42");
}

TEST(DrivenCar, UpgradesAreFeltOnTheRoad) {
  auto drive = [](const char* key, int level) {
    World w;
    if (key) Prefs(w).SetInt(key, level);
    BuildTestStrip(w);
    GameObject* go = Spawn(w, 1);
    auto* vc = go->GetComponent<VehicleController>();
    return VehicleTestDrive(w, *vc);
  };
  TestDriveFigures stock = drive(nullptr, 0);
  TestDriveFigures engine = drive("1_EngineLevelSelected_", 4);
  TestDriveFigures brakes = drive("1_BrakeLevelSelected_", 4);
  EXPECT_GT(stock.speedAt6s, 50);  // it drives at all
  // The engine stage raises the top speed and, flat out on a straight, the speed after 6 s.
  EXPECT_GT(engine.topSpeed, stock.topSpeed + 10);
  EXPECT_GT(engine.speedAt6s, stock.speedAt6s + 1);
  ASSERT_GT(stock.brakingDistance, 0);
  ASSERT_GT(brakes.brakingDistance, 0);
  EXPECT_LT(brakes.brakingDistance, stock.brakingDistance * 0.95f);
  RecordProperty("stock_at6s", std::to_string(stock.speedAt6s));
  RecordProperty("engine4_at6s", std::to_string(engine.speedAt6s));
}

// Every garage car, stock and with engine, turbo and brakes at the top stage: the upgraded car
// is quicker to 100, faster flat out and stops no longer, and the figures are a road car's.
TEST(DrivenCar, EveryCarIsQuickerFasterAndStopsShorterFullyUpgraded) {
  auto drive = [](int car, bool full) {
    World w;
    if (full)
      for (const char* k :
           {"_EngineLevelSelected_", "_TurboLevelSelected_", "_BrakeLevelSelected_"})
        Prefs(w).SetInt(std::to_string(car) + k, 4);
    BuildTestStrip(w);
    GameObject* go = Spawn(w, car);
    auto* vc = go->GetComponent<VehicleController>();
    TestDriveFigures f = VehicleTestDrive(w, *vc, {.maxSeconds = 40, .settledKmh = 1});
    // The stop is straight: the car still points down the strip.
    EXPECT_GT(vc->transform()->forward().z, 0.95f) << "car " << car << (full ? " full" : " stock");
    return f;
  };
  std::vector<float> stock0to100;
  for (int car = 0; car < 6; ++car) {
    SCOPED_TRACE("car " + std::to_string(car));
    TestDriveFigures stock = drive(car, false), full = drive(car, true);
    std::printf("car %d  stock %.2f s %.1f km/h %.1f m   full %.2f s %.1f km/h %.1f m\n", car,
                stock.zeroTo100, stock.topSpeed, stock.brakingDistance, full.zeroTo100,
                full.topSpeed, full.brakingDistance);
    ASSERT_GT(stock.zeroTo100, 0);
    ASSERT_GT(full.zeroTo100, 0);
    EXPECT_LT(full.zeroTo100, stock.zeroTo100);
    EXPECT_GT(full.topSpeed, stock.topSpeed);
    EXPECT_LE(full.brakingDistance, stock.brakingDistance);
    // Road tyres: no car stops from 100 km/h in much under 30 m (about 1.3 g).
    EXPECT_GT(full.brakingDistance, 30);
    EXPECT_LT(stock.brakingDistance, 75);
    stock0to100.push_back(stock.zeroTo100);
  }
  // The cheapest hatchback is the slowest, the supercar the quickest.
  EXPECT_EQ(std::max_element(stock0to100.begin(), stock0to100.end()) - stock0to100.begin(), 0);
  EXPECT_EQ(std::min_element(stock0to100.begin(), stock0to100.end()) - stock0to100.begin(), 5);
}

}  // namespace
}  // namespace carcity
