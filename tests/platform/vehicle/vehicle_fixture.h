#pragma once
// A headless World with the test strip and the plain test car, stepped at the fixed step.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_test_drive.h"
#include "platform/vehicle/vehicle_wheel.h"

namespace carcity::test {

class VehicleTest : public ::testing::Test {
 protected:
  World world;
  VehicleController* car = nullptr;

  void SetUp() override {
    BuildTestStrip(world);
    car = BuildTestCar(world, {0, 0, 0});
    Seconds(1);  // settle on the springs
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Frame(world.time().fixedDeltaTime);
  }
  void Seconds(float s) { Steps(static_cast<int>(s / world.time().fixedDeltaTime + 0.5f)); }
  // Full throttle until the car goes `kmh`.
  void SpeedUpTo(float kmh) {
    car->throttleInput = 1;
    for (int i = 0; i < 3000 && car->speed < kmh; ++i) Steps(1);
    car->throttleInput = 0;
  }
  // Angle in degrees between where the car points and where it goes, on the ground plane.
  float SideSlip() const {
    Vector3 v = car->body()->velocity();
    v.y = 0;
    Vector3 f = car->transform()->forward();
    f.y = 0;
    return Vector3::Angle(v, f);
  }
  WheelHit HitOf(Ref<VehicleWheel>& w) {
    WheelHit h;
    w->collider()->GetGroundHit(h);
    return h;
  }
};

}  // namespace carcity::test
