/*
 * Builds a small car in code, stores tuning choices in the preferences, and checks what the two
 * loader components make of them when the car starts. The car root stays inactive while a test
 * writes its keys; Start then activates it and runs one frame, after which the results are read
 * from the controller and the wheels. Keys written after Start come too late for these checks.
 * Performance keys begin with the car's number and detail keys with its name, so the prefixes 3_
 * and Car3_ tie each test to the car set up here.
 */
#include "tuning/performance_loaders.h"

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/physics/wheel_collider.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_wheel.h"
#include "profile/prefs.h"

namespace carcity {
namespace {

// A car root with a controller and four wheel objects, built inactive so the loaders start when
// the test has stored its keys.
struct LoaderCar {
  // Stays the first member: members are initialised in declaration order, and root below is
  // created from this world.
  World world;
  GameObject* root = world.CreateGameObject("Car");
  VehicleController* vc = nullptr;
  PerformanceLoader* perf = nullptr;
  DetailsLoader* details = nullptr;
  VehicleWheel* wheels[4] = {};
  // Local positions in the order front left, front right, rear left, rear right. The left side has
  // negative x, which decides the expected sign of a wheel offset.
  const Vector3 at[4] = {{-80, 30, 130}, {80, 30, 130}, {-80, 30, -130}, {80, 30, -130}};

  // The root is switched off before any component is added, so the loaders can be configured and
  // the keys stored before they run. The numbers given to the controller are the stock values from
  // which the expected results are counted.
  LoaderCar() {
    root->SetActive(false);
    perf = root->AddComponent<PerformanceLoader>();
    perf->CarNumber = 3;
    perf->Engine = {{0}, {10}, {20}, {30}, {45}};
    perf->Turbo = {{0}, {25}, {50}, {100}, {150}};
    perf->Brake = {{0}, {300}, {600}, {1000}, {1500}};
    details = root->AddComponent<DetailsLoader>();
    details->CarName = "Car3";
    vc = root->AddComponent<VehicleController>();
    vc->maxspeed = 150;
    vc->maxEngineTorque = 300;
    vc->brakeTorque = 2000;
    vc->steerAngle = 30;
    vc->minEngineSoundPitch = 0.6f;
    vc->maxEngineSoundPitch = 1.6f;
    vc->minEngineSoundVolume = 0.3f;
    vc->maxEngineSoundVolume = 0.8f;
    Ref<VehicleWheel>* slots[4] = {&vc->FrontLeftWheel, &vc->FrontRightWheel, &vc->RearLeftWheel,
                                   &vc->RearRightWheel};
    // The slot table and the wheels array share one index, so wheels[2] is the rear left wheel in
    // the tests and in the controller alike.
    for (int i = 0; i < 4; ++i) {
      GameObject* w = world.CreateGameObject("Wheel" + std::to_string(i), root->transform());
      w->transform()->SetLocalPosition(at[i]);
      w->AddComponent<WheelCollider>()->suspensionDistance = 0.3f;
      wheels[i] = w->AddComponent<VehicleWheel>();
      *slots[i] = wheels[i];
    }
  }
  // Call it once, after the last preference is written.
  void Start() {
    root->SetActive(true);
    world.Frame(0.02f);
  }
  SettingsStore& prefs() { return Prefs(world); }
  float Suspension(int i) { return wheels[i]->collider()->suspensionDistance; }
};

TEST(PerformanceLoader, AddsTheStagesOfItsCarNumberAndSwitchesFeaturesOn) {
  struct Case {
    int engine, turbo, brake;
    float maxspeed, torque, brakeTorque, sound;
    bool nos, turboOn;
  };
  const Case cases[] = {
      {0, 0, 0, 150, 300, 2000, 0, false, false},  // stock: entry 0 is added, sounds unchanged
      {3, 0, 0, 180, 300, 2000, 0.15f, true, false},
      {0, 2, 0, 150, 350, 2000, 0, false, true},
      {4, 4, 4, 195, 450, 3500, 0.2f, true, true},
  };
  // A new car for each case gives it stock values and preferences of its own; on a shared car the
  // bonuses of one case would be the starting point of the next.
  for (const Case& c : cases) {
    LoaderCar car;
    car.prefs().SetInt("3_EngineLevelSelected_", c.engine);
    car.prefs().SetInt("3_TurboLevelSelected_", c.turbo);
    car.prefs().SetInt("3_BrakeLevelSelected_", c.brake);
    car.prefs().SetInt("2_EngineLevelSelected_", 4);  // another car's stage
    car.Start();
    const VehicleController& v = *car.vc;
    EXPECT_FLOAT_EQ(v.maxspeed, c.maxspeed) << c.engine;
    EXPECT_FLOAT_EQ(v.maxEngineTorque, c.torque) << c.turbo;
    EXPECT_FLOAT_EQ(v.brakeTorque, c.brakeTorque) << c.brake;
    // One expected flag covers both nitrous and the rev limiter, as an engine stage above 0 turns
    // on the pair. The turbo stage does the same for the turbo and the exhaust flame.
    EXPECT_EQ(v.useNOS, c.nos);
    EXPECT_EQ(v.useRevLimiter, c.nos);
    EXPECT_EQ(v.useTurbo, c.turboOn);
    EXPECT_EQ(v.useExhaustFlame, c.turboOn);
    EXPECT_FLOAT_EQ(v.minEngineSoundPitch, 0.6f + c.sound);
    EXPECT_FLOAT_EQ(v.maxEngineSoundPitch, 1.6f + c.sound);
    EXPECT_FLOAT_EQ(v.minEngineSoundVolume, 0.3f + c.sound);
    EXPECT_FLOAT_EQ(v.maxEngineSoundVolume, 0.8f + c.sound);
  }
}

// No engine or turbo key is stored, so the two switches set beforehand must survive. Brake stage 9
// lies beyond the five entries: the torque stays at 2000 and a single log line reports it.
TEST(PerformanceLoader, LevelZeroKeepsTheTemplatesSwitchesAndAMissingStageAddsNothing) {
  LoaderCar car;
  car.vc->useNOS = true;
  car.vc->useTurbo = true;
  car.prefs().SetInt("3_BrakeLevelSelected_", 9);
  car.Start();
  EXPECT_TRUE(car.vc->useNOS);
  EXPECT_TRUE(car.vc->useTurbo);
  EXPECT_FALSE(car.vc->useRevLimiter);
  EXPECT_FLOAT_EQ(car.vc->brakeTorque, 2000);
  EXPECT_EQ(car.world.log().Count("no brake stage 9"), 1u);
}

TEST(DetailsLoader, FrontHeightIsClampedAndUsedForAllFourWheels) {
  const std::pair<float, float> cases[] = {
      {0.3f, 0.6f}, {0.7f, 1.0f}, {0.02f, 0.1f}, {0.f, 0.1f}, {-0.1f, 0.1f}};
  for (auto [height, expected] : cases) {
    LoaderCar car;
    car.prefs().SetFloat("Car3_FrontHeight", height);
    car.prefs().SetFloat("Car3_BackHeight", 0.9f);  // not read
    car.Start();
    for (int i = 0; i < 4; ++i)
      EXPECT_FLOAT_EQ(car.Suspension(i), expected) << height << " wheel " << i;
  }
}

// Camber is stored with the opposite sign to the wheel's angle and is the same on both sides: 5
// becomes -5 left and right.
TEST(DetailsLoader, CamberAndOffsetSignsPerWheel) {
  LoaderCar car;
  car.prefs().SetFloat("Car3_FrontCamber", 5);
  car.prefs().SetFloat("Car3_BackCamber", -2);
  car.prefs().SetFloat("Car3_FrontOffset", 0.01f);
  car.prefs().SetFloat("Car3_BackOffset", -0.03f);
  car.prefs().SetFloat("Car3_SteerAngle", 41);
  car.Start();
  EXPECT_FLOAT_EQ(car.wheels[0]->camberAngle, -5);
  EXPECT_FLOAT_EQ(car.wheels[1]->camberAngle, -5);
  EXPECT_FLOAT_EQ(car.wheels[2]->camberAngle, 2);
  EXPECT_FLOAT_EQ(car.wheels[3]->camberAngle, 2);
  // An offset is scaled by 100 and mirrored between the sides. A positive one moves wheels
  // outward, so 0.01 takes the front left from -80 to -81; a negative one moves them inward, so
  // -0.03 takes the rear left from -80 to -77.
  const float dx[4] = {-1, 1, 3, -3};
  for (int i = 0; i < 4; ++i) {
    Vector3 p = car.wheels[i]->transform()->localPosition();
    EXPECT_NEAR(p.x, car.at[i].x + dx[i], 1e-4) << "wheel " << i;
    EXPECT_EQ(p.y, car.at[i].y);
    EXPECT_EQ(p.z, car.at[i].z);
  }
  EXPECT_FLOAT_EQ(car.vc->steerAngle, 41);
}

// With no keys stored, camber, position and steering stay as built, but the suspension does not:
// the colliders start at 0.3 and end at 0.1, the same result as a stored height of 0.
TEST(DetailsLoader, AStockCarKeepsItsWheelsAndSteerAngle) {
  LoaderCar car;
  car.Start();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(car.wheels[i]->camberAngle, 0);
    EXPECT_EQ(car.wheels[i]->transform()->localPosition(), car.at[i]);
    EXPECT_FLOAT_EQ(car.Suspension(i), 0.1f);
  }
  EXPECT_FLOAT_EQ(car.vc->steerAngle, 30);
}

}  // namespace
}  // namespace carcity
