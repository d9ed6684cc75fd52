#include <cmath>
#include <limits>
#include <memory>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "vehicle_fixture.h"

namespace carcity::test {
namespace {

// Tuning the player pays for must show on the road: the figures of one car as its tunables
// change, each against the stock car. The stock car is a modest 200 N·m saloon: a stronger one
// is held by its tyres' grip through the first gears, where extra torque cannot show.
TEST(VehicleTuning, MoreTorqueOrMaxspeedIsQuickerAndFasterMoreBrakeStopsShorter) {
  struct Tune {
    const char* name;
    float maxspeed, torque, brake;
  };
  auto figures = [](Tune t) {
    World world;
    BuildTestStrip(world);
    VehicleController* car = BuildTestCar(world, {0, 0, 0});
    car->maxspeed = t.maxspeed;
    car->maxEngineTorque = t.torque;
    car->brakeTorque = t.brake;
    return VehicleTestDrive(world, *car);
  };
  TestDriveFigures stock = figures({"stock", 180, 200, 600});
  ASSERT_GT(stock.zeroTo100, 0.f);
  ASSERT_GT(stock.brakingDistance, 0.f);
  EXPECT_GT(stock.topSpeed, 150.f);  // a usable car to begin with
  EXPECT_LT(stock.zeroTo100, 15.f);

  for (Tune t : {Tune{"engine", 210, 200, 600}, Tune{"turbo", 180, 260, 600}}) {
    SCOPED_TRACE(t.name);
    TestDriveFigures f = figures(t);
    EXPECT_GT(f.speedAt6s, stock.speedAt6s + 1);
    EXPECT_LT(f.zeroTo100, stock.zeroTo100);
    EXPECT_GT(f.topSpeed, stock.topSpeed + 2);
  }
  TestDriveFigures brakes = figures({"brakes", 180, 200, 1200});
  EXPECT_LT(brakes.brakingDistance, stock.brakingDistance * 0.8f);
  // The same tunables give the same figures (headless runs are deterministic).
  TestDriveFigures again = figures({"stock", 180, 200, 600});
  EXPECT_EQ(again.zeroTo100, stock.zeroTo100);
  EXPECT_EQ(again.brakingDistance, stock.brakingDistance);
}

TEST_F(VehicleTest, GearboxShiftsUpUnderThrottleAndReversesFromStanding) {
  EXPECT_EQ(car->currentGear, 1);
  int highest = 1;
  car->throttleInput = 1;
  for (int i = 0; i < 1000; ++i) {
    Steps(1);
    highest = std::max(highest, car->currentGear);
    EXPECT_LE(car->engineRPM, car->maxEngineRPM * 1.1f + 1);
  }
  EXPECT_GE(highest, 5);
  EXPECT_GT(car->speed, 140.f);
  // Brake to a stop and keep the pedal down: reverse, and the car backs away.
  car->throttleInput = 0;
  car->brakeInput = 1;
  for (int i = 0; i < 1000 && car->speed > 0.5f; ++i) Steps(1);
  Seconds(2);
  EXPECT_EQ(car->currentGear, -1);
  EXPECT_LT(car->speed, -3.f);
  float z = car->transform()->position().z;
  Seconds(1);
  EXPECT_LT(car->transform()->position().z, z);
  // Throttle brakes the reversing car, then drives it forwards again in first.
  car->brakeInput = 0;
  car->throttleInput = 1;
  Seconds(4);
  EXPECT_GE(car->currentGear, 1);
  EXPECT_GT(car->speed, 5.f);
}

TEST_F(VehicleTest, WeightGoesForwardUnderBraking) {
  float frontRest = HitOf(car->FrontLeftWheel).force;
  float rearRest = HitOf(car->RearLeftWheel).force;
  EXPECT_NEAR(frontRest, rearRest, 0.15f * rearRest);  // the test car is balanced
  SpeedUpTo(100);
  car->brakeInput = 1;
  Seconds(0.5f);
  float front = HitOf(car->FrontLeftWheel).force;
  float rear = HitOf(car->RearLeftWheel).force;
  EXPECT_GT(front, rear * 1.3f);
  // The nose dips: the front springs are squeezed more than the rear.
  EXPECT_GT(car->FrontLeftWheel->collider()->compression(),
            car->RearLeftWheel->collider()->compression());
}

TEST_F(VehicleTest, HandbrakeTurnSwingsTheTailOutAndTheCarRecovers) {
  // The same turn at 70 km/h with and without the handbrake: only the handbrake drifts.
  auto turn = [&](bool handbrake) {
    World w;
    BuildTestStrip(w);
    VehicleController* c = BuildTestCar(w, {0, 0, 0});
    for (int i = 0; i < 50; ++i) w.Frame(0.02f);
    c->throttleInput = 1;
    for (int i = 0; i < 3000 && c->speed < 70; ++i) w.Frame(0.02f);
    c->throttleInput = 0.3f;
    c->steerInput = 1;
    c->handbrakeInput = handbrake;
    float most = 0;
    for (int i = 0; i < 50; ++i) {
      w.Frame(0.02f);
      Vector3 v = c->body()->velocity();
      v.y = 0;
      Vector3 f = c->transform()->forward();
      f.y = 0;
      most = std::max(most, Vector3::Angle(v, f));
    }
    // Let go of everything and countersteer: it straightens out and stays on its wheels.
    c->handbrakeInput = false;
    c->steerInput = 0;
    c->throttleInput = 0;
    c->brakeInput = 0.3f;
    for (int i = 0; i < 200; ++i) w.Frame(0.02f);
    EXPECT_GT(Vector3::Dot(c->transform()->up(), Vector3::up()), 0.95f);
    return most;
  };
  float grip = turn(false);
  float drift = turn(true);
  EXPECT_LT(grip, 10.f);
  EXPECT_GT(drift, 20.f);
}

TEST_F(VehicleTest, PowerOversteerHeldWithCountersteer) {
  // Traction control off, second gear, full throttle into a turn: the rear lets go; steering
  // the other way with the power on keeps the car sliding instead of spinning round.
  car->tractionControl = false;
  car->maxEngineTorque = 600;
  SpeedUpTo(45);
  car->throttleInput = 1;
  car->steerInput = 1;
  // The tail steps out within a second; the player catches it as soon as it does.
  for (int i = 0; i < 50 && SideSlip() < 10; ++i) Steps(1);
  EXPECT_GE(SideSlip(), 10.f);
  int sideways = 0;
  for (int i = 0; i < 75; ++i) {
    // Countersteer against the slide and feather the throttle, as a player would.
    float yawRate = car->body()->angularVelocity().y;
    car->steerInput = std::clamp(-yawRate * 1.2f, -1.f, 1.f);
    car->throttleInput = SideSlip() > 30 ? 0.f : 0.7f;
    Steps(1);
    sideways += SideSlip() > 8 ? 1 : 0;
  }
  EXPECT_GT(sideways, 25);      // it kept sliding for a good part of 1.5 s
  EXPECT_LT(SideSlip(), 90.f);  // without turning round
  EXPECT_GT(car->speed, 20.f);
}

TEST_F(VehicleTest, NitrousRevLimiterTurboAndFlames) {
  car->useNOS = car->useRevLimiter = car->useTurbo = car->useExhaustFlame = true;
  Steps(1);
  car->nitrousLeft = car->nitrousCapacity;
  // First gear flat out with traction control off hits the limiter; the exhaust spits.
  car->tractionControl = false;
  car->throttleInput = 1;
  bool limiter = false, flames = false;
  float spool = 0;
  for (int i = 0; i < 150; ++i) {
    Steps(1);
    limiter |= car->revLimiterActive;
    flames |= car->flameActive;
    spool = std::max(spool, car->turboSpool);
  }
  EXPECT_TRUE(limiter);
  EXPECT_TRUE(flames);
  EXPECT_GT(spool, 0.5f);
  EXPECT_LE(car->engineRPM, car->maxEngineRPM * 1.1f);

  // Boost burns the bottle and pulls harder than the same car without it.
  auto speedAfterBoost = [](bool boost) {
    World w;
    BuildTestStrip(w);
    VehicleController* c = BuildTestCar(w, {0, 0, 0});
    c->useNOS = true;
    for (int i = 0; i < 50; ++i) w.Frame(0.02f);
    c->throttleInput = 1;
    for (int i = 0; i < 3000 && c->speed < 80; ++i) w.Frame(0.02f);
    c->boostInput = boost;
    float before = c->nitrousLeft;
    for (int i = 0; i < 100; ++i) w.Frame(0.02f);
    if (boost) {
      EXPECT_NEAR(c->nitrousLeft, before - 2, 0.05f);
    }
    return c->speed;
  };
  EXPECT_GT(speedAfterBoost(true), speedAfterBoost(false) + 3);
}

TEST_F(VehicleTest, EnginePitchFollowsTheRevsWithinItsRange) {
  car->minEngineSoundPitch = 0.7f;
  car->maxEngineSoundPitch = 1.9f;
  Steps(2);
  auto* source = car->gameObject()->GetComponentInChildren<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->loop);
  ASSERT_NE(source->clip, nullptr);
  EXPECT_GT(source->clip->Peak(), 0.1f);
  EXPECT_NEAR(source->pitch, 0.7f, 0.02f);  // idling
  float low = source->pitch, high = low;
  car->throttleInput = 1;
  for (int i = 0; i < 150; ++i) {
    Steps(1);
    high = std::max(high, source->pitch);
    EXPECT_GE(source->pitch, 0.7f - 1e-4f);
    EXPECT_LE(source->pitch, 1.9f + 1e-4f);
  }
  EXPECT_GT(high, 1.6f);
  EXPECT_GT(source->volume, car->minEngineSoundVolume);
  // A dead engine is silent and does not drive.
  car->KillEngine();
  Seconds(1);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(car->engineRunning);
  float z = car->transform()->position().z;
  car->brakeInput = 1;
  Seconds(6);
  car->brakeInput = 0;
  z = car->transform()->position().z;
  Seconds(1);
  EXPECT_NEAR(car->transform()->position().z, z, 0.05f);
  car->StartEngine();
  Seconds(1);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_GT(car->speed, 1.f);  // throttle is still held
}

TEST_F(VehicleTest, CamberLeansTheWheelModelsAndChangesGrip) {
  GameObject* model = world.CreateGameObject("rim");
  car->FrontRightWheel->wheelModel = model->transform();
  GameObject* leftModel = world.CreateGameObject("rimL");
  car->FrontLeftWheel->wheelModel = leftModel->transform();
  car->FrontRightWheel->camberAngle = -5;
  car->FrontLeftWheel->camberAngle = -5;
  Steps(1);
  // The model sits on the collider's wheel centre, its top leaning in towards the car.
  Vector3 pos;
  Quaternion rot;
  car->FrontRightWheel->collider()->GetWorldPose(pos, rot);
  EXPECT_NEAR(Vector3::Distance(model->transform()->position(), pos), 0.f, 1e-4f);
  EXPECT_LT(model->transform()->up().x, -0.05f);     // right wheel: top towards -x
  EXPECT_GT(leftModel->transform()->up().x, 0.05f);  // left wheel: top towards +x
  EXPECT_NEAR(Vector3::Angle(model->transform()->up(), Vector3::up()), 5.f, 0.2f);
  struct Case {
    float camber, sideways, forward;
  };
  for (Case c : {Case{0, 1, 1}, Case{-3, 1.06f, 0.964f}, Case{-5, 1.0f, 0.94f},
                 Case{4, 1.03f, 0.952f}, Case{-20, 0.55f, 0.76f}}) {
    car->FrontRightWheel->camberAngle = c.camber;
    EXPECT_NEAR(car->FrontRightWheel->SidewaysGripFactor(), c.sideways, 1e-4f) << c.camber;
    EXPECT_NEAR(car->FrontRightWheel->ForwardGripFactor(), c.forward, 1e-4f) << c.camber;
  }
}

TEST_F(VehicleTest, PlayerAxesDriveOnlyWhileTheCarAcceptsControl) {
  auto* input = world.SetService(std::make_shared<Input>());
  InputAxis vertical, horizontal;
  vertical.name = "Vertical";
  vertical.positive = {KeyCode::W};
  vertical.negative = {KeyCode::S};
  horizontal.name = "Horizontal";
  horizontal.positive = {KeyCode::D};
  horizontal.negative = {KeyCode::A};
  input->SetAxis(vertical);
  input->SetAxis(horizontal);
  InputEvent w;
  w.type = InputEvent::Type::KeyDown;
  w.key = KeyCode::W;
  InputEvent d = w;
  d.key = KeyCode::D;
  input->Sample({w, d}, 0.02f);
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      input->Sample({}, 0.02f);
      world.Frame(0.02f);
    }
  };
  car->externalController = true;  // AI or network in charge: the keys do nothing
  car->throttleInput = 0;
  frames(25);
  EXPECT_EQ(car->throttleInput, 0.f);
  EXPECT_LT(car->speed, 1.f);
  car->externalController = false;
  car->canControl = true;
  frames(75);
  EXPECT_EQ(car->throttleInput, 1.f);
  EXPECT_EQ(car->steerInput, 1.f);
  EXPECT_GT(car->speed, 10.f);
  EXPECT_GT(car->FrontLeftWheel->collider()->steerAngle, 10.f);
  // Control taken away (a cut scene, the pause panel): the last inputs stay as they were set.
  car->canControl = false;
  car->throttleInput = 0;
  car->brakeInput = 1;
  frames(150);
  EXPECT_EQ(car->throttleInput, 0.f);
  EXPECT_LT(car->speed, 1.f);
}

TEST_F(VehicleTest, BadInputsAndMissingPartsDoNotBreakTheCar) {
  // Garbage from the network is taken as released pedals.
  car->throttleInput = std::nanf("");
  car->steerInput = std::numeric_limits<float>::infinity();
  car->brakeInput = -5;
  Seconds(1);
  EXPECT_EQ(car->throttleInput, 0.f);
  EXPECT_EQ(car->steerInput, 0.f);
  EXPECT_EQ(car->brakeInput, 0.f);
  EXPECT_TRUE(std::isfinite(car->transform()->position().y));
  EXPECT_NEAR(car->speed, 0.f, 0.5f);
  // A controller on a bare object (no body, no wheels yet) gets a body and idles.
  GameObject* bare = world.CreateGameObject("bare");
  bare->transform()->SetPosition({20, 2, 0});
  auto* c = bare->AddComponent<VehicleController>();
  c->externalController = true;
  c->throttleInput = 1;
  Seconds(1);
  ASSERT_NE(c->body(), nullptr);
  EXPECT_TRUE(std::isfinite(c->engineRPM));
  EXPECT_EQ(c->wheels(), (std::vector<VehicleWheel*>{nullptr, nullptr, nullptr, nullptr}));
}

TEST_F(VehicleTest, InfoLabelShowsForItsTimeAndFieldsReadByName) {
  car->ShowInfo("NITRO READY", 0.5f);
  EXPECT_EQ(car->infoLabel, "NITRO READY");
  Seconds(0.3f);
  EXPECT_EQ(car->infoLabel, "NITRO READY");
  Seconds(0.3f);
  EXPECT_EQ(car->infoLabel, "");
  const FieldTable& f = car->Fields();
  for (const char* name :
       {"speed", "engineRPM", "currentGear", "engineRunning", "maxspeed", "maxEngineTorque",
        "brakeTorque", "steerAngle", "useNOS", "canControl", "externalController"})
    EXPECT_TRUE(f.Has(name)) << name;
  car->maxspeed = 212.5f;
  EXPECT_EQ(FormatField(*f.Get(*car, "maxspeed")), "212.5");
  EXPECT_EQ(FormatField(*f.Get(*car, "currentGear")), "1");
  EXPECT_EQ(FormatField(*f.Get(*car, "engineRunning")), "true");
}

}  // namespace
}  // namespace carcity::test
