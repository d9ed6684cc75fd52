/*
 * Builds a flat strip and a four-wheeled car, then measures the car by stepping the world and
 * reading its speed after each step. The test drive takes over the car's inputs, lets it settle,
 * runs it at full throttle until the speed levels off or time runs out, and brakes it to a near
 * stop. The phases share one car and world, so each starts from the speed and place the last one
 * left.
 */
#include "platform/vehicle/vehicle_test_drive.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_wheel.h"

namespace carcity {

GameObject* BuildTestStrip(World& world) {
  GameObject* strip = world.CreateGameObject("TestStrip");
  strip->transform()->SetPosition({0, -0.5f, 4950});
  strip->AddComponent<BoxCollider>()->size = {200, 1, 10000};
  return strip;
}

VehicleController* BuildTestCar(World& world, Vector3 position) {
  world.BeginBatch();
  GameObject* car = world.CreateGameObject("TestCar");
  // The wheel tops sit 0.5 m above the ground at rest.
  car->transform()->SetPosition(position + Vector3{0, 0.55f, 0});
  auto* rb = car->AddComponent<Rigidbody>();
  rb->mass = 1200;
  GameObject* shell = world.CreateGameObject("Body", car->transform());
  shell->transform()->SetLocalPosition({0, 0.45f, 0});
  shell->AddComponent<BoxCollider>()->size = {1.7f, 0.6f, 4.2f};
  auto* vc = car->AddComponent<VehicleController>();
  vc->externalController = true;
  const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  Vector3 at[] = {{-0.8f, 0, 1.35f}, {0.8f, 0, 1.35f}, {-0.8f, 0, -1.35f}, {0.8f, 0, -1.35f}};
  // The three arrays run in parallel: index i must mean the same corner in names, positions and
  // slots. Negative x is left and positive z is front.
  Ref<VehicleWheel>* slots[] = {&vc->FrontLeftWheel, &vc->FrontRightWheel, &vc->RearLeftWheel,
                                &vc->RearRightWheel};
  for (int i = 0; i < 4; ++i) {
    GameObject* w = world.CreateGameObject(names[i], car->transform());
    w->transform()->SetLocalPosition(at[i]);
    auto* wc = w->AddComponent<WheelCollider>();
    wc->radius = 0.34f;
    wc->suspensionDistance = 0.25f;
    wc->suspensionSpring = {35000, 4000, 0};
    auto* vw = w->AddComponent<VehicleWheel>();
    vw->wheelCollider = wc;
    *slots[i] = vw;
  }
  world.EndBatch();
  return vc;
}

TestDriveFigures VehicleTestDrive(World& world, VehicleController& car,
                                  const TestDriveOptions& options) {
  TestDriveFigures out;
  const float dt = world.time().fixedDeltaTime;
  auto step = [&] { world.Frame(dt); };
  bool wasExternal = car.externalController;
  car.externalController = true;
  car.throttleInput = car.brakeInput = car.steerInput = 0;
  car.handbrakeInput = car.boostInput = false;
  // The car is placed slightly above its rest height, so it needs time to drop onto its suspension
  // before timing starts; at a 0.02 s step this is about 75 steps.
  for (int i = 0; i < static_cast<int>(1.5f / dt); ++i) step();

  // Flat out.
  car.throttleInput = 1;
  float t = 0;
  std::deque<float> recent;  // speeds over the last two seconds
  const size_t window = static_cast<size_t>(2 / dt);
  while (t < options.maxSeconds) {
    step();
    t += dt;
    float kmh = car.speed;
    out.topSpeed = std::max(out.topSpeed, kmh);
    // The initial -1 marks the figure as not yet taken, so a later dip and second crossing of 100
    // can't overwrite it. Below, the half-step margin absorbs rounding in the summed time.
    if (out.zeroTo100 < 0 && kmh >= 100) out.zeroTo100 = t;
    if (out.speedAt6s == 0 && t >= 6 - dt / 2) out.speedAt6s = kmh;
    recent.push_back(kmh);
    if (recent.size() > window) recent.pop_front();
    // Waiting beyond 8 s ensures the six-second figure is already taken and keeps a slow launch
    // from passing for a settled top speed.
    if (t > 8 && recent.size() == window && recent.back() - recent.front() < options.settledKmh)
      break;
  }
  // Down to 100 on the brakes, then a full stop from there.
  if (out.topSpeed >= 100) {
    car.throttleInput = 0;
    // Light braking takes the car to just under 100, so the measured stop starts close to that
    // speed. The guards bound both loops in simulated time in case the car doesn't slow.
    car.brakeInput = 0.3f;
    int guard = static_cast<int>(60 / dt);
    while (car.speed > 100 && guard-- > 0) step();
    car.brakeInput = 1;
    Vector3 from = car.transform()->position();
    guard = static_cast<int>(30 / dt);
    while (car.speed > 0.5f && guard-- > 0) step();
    out.brakingDistance = Vector3::Distance(from, car.transform()->position());
  }
  car.throttleInput = car.brakeInput = 0;
  car.externalController = wasExternal;
  return out;
}

}  // namespace carcity
