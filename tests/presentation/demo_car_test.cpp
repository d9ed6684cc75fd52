/*
 * Runs the demo car's scripts and its cameras in a small simulated world and compares their public
 * fields with worked numbers. A test makes a DemoWorld, in most cases with a FloatingCar, sets a
 * velocity or presses a scripted key, and steps frames. The scripts pick such changes up while a
 * frame runs, so the order is to change, step, then check. Waits are counted in frames of 1/60 s.
 */
#include "presentation/demo_car.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/scene_render.h"
#include "platform/ui/text.h"
#include "presentation/follow_rigs.h"

namespace carcity {
namespace {

struct DemoWorld {
  World world;
  ScriptedInputSource* keys = nullptr;
  DemoWorld() {
    auto s = std::make_unique<ScriptedInputSource>();
    // Taken before the move, which leaves s empty; the tests press keys through this borrowed
    // pointer.
    keys = s.get();
    InstallInput(world, std::move(s));
  }
  void Frame(float dt = 1.f / 60) { world.Frame(dt); }
};

// A car body floating in place (no gravity), moving at `velocity` for one frame.
struct FloatingCar {
  GameObject* go;
  Rigidbody* body;
  SmartCarController* car;
  AudioSource* engine;
  Light* lamp;
  explicit FloatingCar(World& w) {
    go = w.CreateGameObject("DemoCar");
    body = go->AddComponent<Rigidbody>();
    body->useGravity = false;
    engine = go->AddComponent<AudioSource>();
    car = go->AddComponent<SmartCarController>();
    lamp = w.CreateGameObject("BrakeLamp", go->transform())->AddComponent<Light>();
    // The brake logic gives 0 or 5 in these tests, so a starting value of 1 tells an untouched
    // lamp from a switched one.
    lamp->intensity = 1;
    car->BrakeLights.push_back(lamp);
  }
};

TEST(SmartCarController, SpeedPitchAndReverseFollowTheBody) {
  struct Case {
    Vector3 velocity;
    float speed, pitch;
    bool reversed;
  };
  // Speed is metres per second times 3.6, rounded, and pitch is a hundredth of that held within
  // 0.5 and 2: 250 km/h would give 2.5 and ends at 2. The last two rows lie on either side of the
  // backward speed at which reverse sets in.
  const Case cases[] = {
      {{0, 0, 12.5f}, 45, 0.5f, false},  // 45 km/h, pitch 0.45 clamped up
      {{0, 0, 0.4f}, 1, 0.5f, false},    // 1.44 rounds to 1
      {{0, 0, 150 / 3.6f}, 150, 1.5f, false},
      {{250 / 3.6f, 0, 0}, 250, 2.f, false},  // sideways does not reverse; pitch clamped down
      {{0, 0, -0.9f}, 3, 0.5f, false},
      {{0, 0, -1.1f}, 4, 0.5f, true},
  };
  for (const Case& c : cases) {
    DemoWorld d;
    FloatingCar f(d.world);
    d.Frame();
    f.body->SetVelocity(c.velocity);
    d.Frame();
    f.body->SetVelocity(c.velocity);  // what Update reads is the velocity it was given
    d.Frame();
    EXPECT_EQ(f.car->Speed, c.speed) << c.velocity.z;
    EXPECT_FLOAT_EQ(f.engine->pitch, c.pitch) << c.velocity.z;
    EXPECT_EQ(f.car->isReversed, c.reversed) << c.velocity.z;
  }
}

TEST(SmartCarController, BrakeLampsLightOnReverseThrottleAndKeepTheirStateAtRest) {
  DemoWorld d;
  FloatingCar f(d.world);
  d.Frame();
  EXPECT_EQ(f.lamp->intensity, 1);  // untouched until an input
  d.keys->KeyDown(KeyCode::S);
  d.Frame();
  EXPECT_EQ(f.lamp->intensity, 5);
  d.keys->KeyUp(KeyCode::S);
  // One second with no key down. A zero axis must change nothing; it takes forward throttle to
  // switch the lamp off.
  for (int i = 0; i < 60; ++i) d.Frame();  // the axis falls back to 0
  EXPECT_EQ(f.lamp->intensity, 5);
  d.keys->KeyDown(KeyCode::W);
  d.Frame();
  EXPECT_EQ(f.lamp->intensity, 0);
}

TEST(UIdashboard, ShowsTheWholeSpeedInKmH) {
  DemoWorld d;
  FloatingCar f(d.world);
  auto* dash = d.world.CreateGameObject("Dash")->AddComponent<UIdashboard>();
  dash->controller = f.car;
  dash->speed = d.world.CreateGameObject("SpeedText")->AddComponent<Text>();
  d.Frame();
  f.body->SetVelocity({0, 0, 12.5f});
  d.Frame();
  EXPECT_EQ(dash->speed->text(), "45 Km/h");
}

TEST(CameraZoom, HoldingZForASecondBringsTheViewMostOfTheWayTo30) {
  DemoWorld d;
  GameObject* cam = d.world.CreateGameObject("Cam");
  cam->AddComponent<Camera>()->fieldOfView = 45;
  cam->AddComponent<CameraZoom>();
  d.Frame();
  d.keys->KeyDown(KeyCode::Z);
  for (int i = 0; i < 60; ++i) d.Frame();
  float fov = cam->GetComponent<Camera>()->fieldOfView;
  // After 60 frames 0.95^60 = 0.046 of the 15 degree gap is left, about 0.69, so the view stands
  // near 30.69 and not at 30.
  EXPECT_NEAR(fov, 30 + 15 * std::pow(0.95f, 60.f), 0.05f);  // each frame closes 5 % of the gap
  d.keys->KeyUp(KeyCode::Z);
  for (int i = 0; i < 180; ++i) d.Frame();
  EXPECT_NEAR(cam->GetComponent<Camera>()->fieldOfView, 45, 0.1f);
}

TEST(CameraShake, StillAtRestDriftsWithSpeedAndJoltsOnACrash) {
  DemoWorld d;
  FloatingCar f(d.world);
  f.go->tag = "Player";
  GameObject* rig = d.world.CreateGameObject("Rig");
  rig->AddComponent<SmartCameraController>();
  GameObject* cam = d.world.CreateGameObject("ShakeCam", rig->transform());
  cam->transform()->SetLocalPosition({0, 2, -6});
  auto* shake = cam->AddComponent<CameraShake>();
  // The first second: rate 0, no movement at all, even at speed.
  for (int i = 0; i < 55; ++i) {
    // Set again before each frame so the car holds 100 km/h whatever the physics step does. These
    // 55 frames are 0.92 s; the 10 further down bring it to 1.08 s, past the still first second.
    f.body->SetVelocity({0, 0, 100 / 3.6f});
    d.Frame();
  }
  EXPECT_EQ(shake->SmoothAmount, 0);
  EXPECT_EQ(cam->transform()->localPosition(), Vector3(0, 2, -6));
  EXPECT_EQ(shake->Controller, f.car);  // found through the rig after 0.2 s
  for (int i = 0; i < 10; ++i) {
    f.body->SetVelocity({0, 0, 100 / 3.6f});
    d.Frame();
  }
  EXPECT_FLOAT_EQ(shake->Speed, 100);
  EXPECT_FLOAT_EQ(shake->SmoothAmount, 0.1f);
  EXPECT_LE((shake->ShakePosition - Vector3(0, 2, -6)).magnitude(), 2.f);
  // A crash at 100 km/h: radius 0.2 at rate 2 for 0.2 s.
  shake->CollisionAnimation();
  EXPECT_FLOAT_EQ(shake->ShakeIntensity, 0.2f);
  EXPECT_FLOAT_EQ(shake->SmoothAmount, 2.f);
  // The jolt's 0.2 s are 12 frames; 14 leave room for rounding before the normal radius must be
  // back.
  for (int i = 0; i < 14; ++i) d.Frame();
  EXPECT_FLOAT_EQ(shake->ShakeIntensity, 2.f);

  // At rest a crash gives radius and rate 0 and restores radius 2 at once.
  shake->Speed = 0;
  // The car has not been stopped, so the link to it is cut to keep its speed from replacing the 0
  // set above.
  shake->Controller = nullptr;
  shake->CollisionAnimation();
  EXPECT_EQ(shake->SmoothAmount, 0);
  d.Frame();
  EXPECT_FLOAT_EQ(shake->ShakeIntensity, 2.f);
}

TEST(CameraController, FollowsThePlayerAndLevelsOut) {
  DemoWorld d;
  GameObject* player = d.world.CreateGameObject("P");
  player->tag = "Player";
  player->transform()->SetPosition({10, 0, 0});
  GameObject* rig = d.world.CreateGameObject("Rig");
  rig->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  rig->AddComponent<CameraController>();
  for (int i = 0; i < 300; ++i) d.Frame();
  EXPECT_NEAR((rig->transform()->position() - Vector3(10, 0, 0)).magnitude(), 0, 0.01f);
  EXPECT_NEAR(Quaternion::Angle(rig->transform()->rotation(), Quaternion::identity()), 0, 0.1f);
}

TEST(SmartCameraController, FollowsTheCarAndLooksBackWhenReversing) {
  DemoWorld d;
  FloatingCar f(d.world);
  f.go->tag = "Player";
  f.go->transform()->SetPosition({0, 0, 20});
  auto* rig = d.world.CreateGameObject("Rig")->AddComponent<SmartCameraController>();
  for (int i = 0; i < 600; ++i) d.Frame();
  EXPECT_NEAR((rig->transform()->position() - Vector3(0, 0, 20)).magnitude(), 0, 0.3f);
  d.keys->KeyDown(KeyCode::B);
  // Two frames are allowed for half a turn to within 1 degree, so looking back has to be a jump
  // and not a glide.
  d.Frame();
  d.Frame();
  EXPECT_TRUE(rig->IsReversed);
  EXPECT_NEAR(Quaternion::Angle(rig->transform()->rotation(), Quaternion::Euler(0, 180, 0)), 0,
              1.f);
}

}  // namespace
}  // namespace carcity
