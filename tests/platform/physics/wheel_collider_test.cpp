/*
 * Drives wheel colliders through whole physics steps and compares the outcome with hand-worked
 * spring, rolling and steering figures. Each car test calls Build first, lets simulated time pass,
 * then reads the wheels, the body and the car's transform. The last test needs no world: it
 * samples a friction curve directly.
 */
#include "platform/physics/wheel_collider.h"

#include "physics_fixture.h"

namespace carcity::test {
namespace {

// A 1000 kg box on four wheels 1.6 m apart across and 2.6 m along.
class WheelTest : public PhysicsTest {
 protected:
  GameObject* car = nullptr;
  Rigidbody* body = nullptr;
  // Filled by Build in a fixed order the tests index by: 0 and 1 are the front pair (z = +1.3), 2
  // and 3 the rear pair.
  std::vector<WheelCollider*> wheels;

  void Build(float spring = 50000, float damper = 5000) {
    Ground(400);
    car = world.CreateGameObject("car");
    // The wheels reach 0.3 + 0.35 = 0.65 m below their mounts, so from 1.2 m the car first drops;
    // tests that need it at rest must let it settle.
    car->transform()->SetPosition({0, 1.2f, 0});
    body = car->AddComponent<Rigidbody>();
    body->mass = 1000;
    GameObject* shell = Box("shell", {0, 1.5f, 0}, {1.6f, 0.5f, 4}, 0, car->transform());
    (void)shell;
    for (Vector3 at : {Vector3{-0.8f, 0, 1.3f}, Vector3{0.8f, 0, 1.3f}, Vector3{-0.8f, 0, -1.3f},
                       Vector3{0.8f, 0, -1.3f}}) {
      GameObject* go = world.CreateGameObject("wheel", car->transform());
      go->transform()->SetLocalPosition(at);
      auto* w = go->AddComponent<WheelCollider>();
      w->radius = 0.35f;
      w->suspensionDistance = 0.3f;
      w->suspensionSpring = {spring, damper, 0};
      wheels.push_back(w);
    }
  }
};

TEST_F(WheelTest, BodyRestsWhereTheSpringsCarryItsWeight) {
  Build(50000);
  Seconds(4);
  // At rest the damper adds nothing, so each spring alone holds a quarter of the weight: 2452.5 N
  // / 50000 = 0.049 m.
  float expectedCompression = 1000 * 9.81f / 4 / 50000;  // 0.049 m
  for (WheelCollider* w : wheels) {
    EXPECT_TRUE(w->isGrounded());
    EXPECT_NEAR(w->sprungMass(), 250.f, 1e-3f);
    EXPECT_NEAR(w->compression(), expectedCompression, 2e-3f);
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_NEAR(hit.force, 250 * 9.81f, 30.f);
    ExpectNear(hit.normal, {0, 1, 0}, 5e-3f);
    EXPECT_NEAR(hit.point.y, 0.f, 1e-3f);
    // The wheel model goes to the centre: radius above the ground.
    Vector3 pos;
    Quaternion rot;
    w->GetWorldPose(pos, rot);
    EXPECT_NEAR(pos.y, 0.35f, 2e-3f);
  }
  // The wheel tops ride radius + travel - compression above the ground.
  EXPECT_NEAR(car->transform()->position().y, 0.35f + 0.3f - expectedCompression, 3e-3f);
}

TEST_F(WheelTest, SofterSpringSitsLower) {
  Build(25000);
  Seconds(4);
  float expected = 1000 * 9.81f / 4 / 25000;  // 0.098 m
  EXPECT_NEAR(wheels[0]->compression(), expected, 3e-3f);
  EXPECT_NEAR(car->transform()->position().y, 0.65f - expected, 4e-3f);
}

TEST_F(WheelTest, WheelsInTheAirReportNoGround) {
  Build();
  car->transform()->SetPosition({0, 10, 0});
  // Without gravity the car stays at y = 10 through both steps, which the 1 mm check on the wheel
  // height relies on.
  body->useGravity = false;
  Steps(2);
  for (WheelCollider* w : wheels) {
    EXPECT_FALSE(w->isGrounded());
    WheelHit hit;
    // A marker value no real contact would give, to show that a failed query leaves the caller's
    // struct alone.
    hit.force = -1;
    EXPECT_FALSE(w->GetGroundHit(hit));
    EXPECT_EQ(hit.force, -1);  // untouched
    // Hanging fully extended.
    Vector3 pos;
    Quaternion rot;
    w->GetWorldPose(pos, rot);
    EXPECT_NEAR(pos.y, 10 - 0.3f, 1e-3f);
  }
}

TEST_F(WheelTest, MotorDrivesAndBrakeStopsTheWheelAndTheCar) {
  Build();
  Seconds(2);
  // Only the rear pair is driven, so the front wheels can spin up only by rolling on the ground,
  // as checked below.
  for (int i = 2; i < 4; ++i) wheels[i]->motorTorque = 400;
  Seconds(3);
  float fast = body->velocity().z;
  EXPECT_GT(fast, 5.f);  // forwards is +z
  EXPECT_NEAR(std::fabs(body->velocity().x), 0.f, 0.2f);
  EXPECT_GT(wheels[0]->rpm(), 0.f);
  // Rolling without much slip: the front wheel's surface speed matches the ground speed.
  EXPECT_NEAR(wheels[0]->angularVelocity() * 0.35f, fast, 0.5f);
  for (WheelCollider* w : wheels) {
    w->motorTorque = 0;
    w->brakeTorque = 1500;
  }
  Seconds(4);
  EXPECT_NEAR(body->velocity().magnitude(), 0.f, 0.05f);
  for (WheelCollider* w : wheels) EXPECT_NEAR(w->rpm(), 0.f, 1.f);
}

TEST_F(WheelTest, SteeringTurnsTheCar) {
  Build();
  Seconds(1);
  body->SetVelocity({0, 0, 10});
  // Matches the spin to 10 m/s (about 28.6 rad/s), so the wheels start out rolling instead of
  // skidding up to speed.
  for (WheelCollider* w : wheels) w->spin_ = 10 / 0.35f;
  wheels[0]->steerAngle = wheels[1]->steerAngle = 20;  // to the right
  Seconds(1);
  EXPECT_GT(car->transform()->position().x, 0.5f);
  EXPECT_GT(car->transform()->eulerAngles().y, 10.f);
  // A left turn fails whichever way the angle is reported: -20 misses the lower bound, 340 this
  // one.
  EXPECT_LT(car->transform()->eulerAngles().y, 180.f);
}

TEST(WheelFrictionCurve, RisesToTheExtremumThenSettlesOnTheAsymptote) {
  WheelFrictionCurve c{0.2f, 1.f, 0.8f, 0.5f, 1.f};
  EXPECT_FLOAT_EQ(c.Evaluate(0), 0.f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.1f), 0.5f);
  EXPECT_FLOAT_EQ(c.Evaluate(-0.1f), 0.5f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.2f), 1.f);
  // Between the peak at 0.2 and the plateau from 0.8 only bounds are checked, leaving the shape of
  // the fall open.
  EXPECT_GT(c.Evaluate(0.5f), 0.5f);
  EXPECT_LT(c.Evaluate(0.5f), 1.f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.8f), 0.5f);
  EXPECT_FLOAT_EQ(c.Evaluate(5.f), 0.5f);
}

}  // namespace
}  // namespace carcity::test
