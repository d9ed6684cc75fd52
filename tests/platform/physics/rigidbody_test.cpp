#include "physics_fixture.h"

namespace carcity::test {
namespace {

TEST_F(PhysicsTest, BoxFallsOntoGroundAndRests) {
  Ground();
  GameObject* box = Box("crate", {0, 5, 0}, {1, 1, 1}, 10);
  Seconds(3);
  EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
  EXPECT_LT(box->GetComponent<Rigidbody>()->velocity().magnitude(), 0.05f);
}

}  // namespace
}  // namespace carcity::test

namespace carcity::test {
namespace {

TEST_F(PhysicsTest, ForceModesChangeVelocityAsDocumented) {
  // Weightless 2 kg balls far apart; each gets one kind of push for one step of 0.02 s.
  struct Case {
    ForceMode mode;
    float expected;  // m/s after the step for a push of 10 along x
  };
  for (Case c :
       {Case{ForceMode::Force, 10 / 2.f * 0.02f}, Case{ForceMode::Acceleration, 10 * 0.02f},
        Case{ForceMode::Impulse, 10 / 2.f}, Case{ForceMode::VelocityChange, 10.f}}) {
    World w;
    GameObject* go = w.CreateGameObject("ball");
    go->AddComponent<SphereCollider>();
    auto* rb = go->AddComponent<Rigidbody>();
    rb->mass = 2;
    rb->useGravity = false;
    w.Frame(0.02f);
    rb->AddForce({10, 0, 0}, c.mode);
    w.Frame(0.02f);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    // Forces last one step only.
    w.Frame(0.02f);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
  }
}

TEST_F(PhysicsTest, ForceAtAPointSpinsTheBody) {
  GameObject* go = Box("plank", {0, 0, 0}, {4, 0.2f, 0.2f}, 1);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->useGravity = false;
  Steps(1);
  rb->AddForceAtPosition({0, 0, 1}, {2, 0, 0}, ForceMode::Impulse);  // push one end forwards
  Steps(1);
  EXPECT_NEAR(rb->velocity().z, 1.f, 1e-3f);
  EXPECT_GT(std::fabs(rb->angularVelocity().y), 0.5f);
  EXPECT_NEAR(rb->angularVelocity().x, 0, 1e-4f);
  // The point velocity at the pushed end exceeds the centre's.
  EXPECT_GT(rb->GetPointVelocity(go->transform()->TransformPoint({2, 0, 0})).z, 1.5f);
}

TEST_F(PhysicsTest, DragSlowsAndConstraintsFreeze) {
  GameObject* go = Ball("puck", {0, 0, 0}, 0.5f, 1);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->drag = 1;
  rb->SetVelocity({10, 0, 0});
  Seconds(1);
  EXPECT_NEAR(rb->velocity().x, 10 * std::exp(-1.f), 0.1f);
  // Frozen along y and in rotation: an upward shove and a twist do nothing.
  rb->drag = 0;
  rb->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
  rb->AddForce({0, 50, 0}, ForceMode::VelocityChange);
  rb->AddTorque({0, 5, 0}, ForceMode::VelocityChange);
  Steps(5);
  EXPECT_NEAR(go->transform()->position().y, 0.f, 1e-4f);
  EXPECT_NEAR(rb->angularVelocity().magnitude(), 0.f, 1e-4f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesOthers) {
  GameObject* pusher = Box("pusher", {0, 0.5f, 0}, {1, 1, 4}, 1);
  auto* prb = pusher->GetComponent<Rigidbody>();
  prb->isKinematic = true;
  Ground();
  GameObject* crate = Box("crate", {1.6f, 0.5f, 0}, {1, 1, 1}, 1);
  Steps(5);
  for (int i = 0; i < 50; ++i) {
    prb->MovePosition(pusher->transform()->position() + Vector3{0.05f, 0, 0});
    Steps(1);
  }
  // Gravity does not pull it; it went where it was moved; the crate was pushed ahead of it.
  ExpectNear(pusher->transform()->position(), {2.5f, 0.5f, 0}, 1e-3f);
  EXPECT_GT(crate->transform()->position().x, 3.f);
}

TEST_F(PhysicsTest, TeleportingABodyMovesIt) {
  Ground();
  GameObject* crate = Box("crate", {0, 0.5f, 0}, {1, 1, 1}, 1);
  Steps(10);
  crate->transform()->SetPosition({20, 0.5f, 0});
  Steps(10);
  ExpectNear(crate->transform()->position(), {20, 0.5f, 0}, 0.02f);
}

TEST_F(PhysicsTest, InterpolationPlacesTheBodyBetweenSteps) {
  GameObject* go = Ball("ball", {0, 0, 0}, 0.5f, 1);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->interpolation = RigidbodyInterpolation::Interpolate;
  world.Frame(0.02f);
  rb->SetVelocity({10, 0, 0});
  world.Frame(0.02f);  // one step: the body is at 0.2
  world.Frame(0.01f);  // half a step later, no step ran: drawn half way back
  EXPECT_NEAR(go->transform()->position().x, 0.1f, 1e-3f);
  world.Frame(0.01f);  // the next step (to 0.4) with no time left over: drawn at the step before
  EXPECT_NEAR(go->transform()->position().x, 0.2f, 1e-3f);
  world.Frame(0.01f);
  EXPECT_NEAR(go->transform()->position().x, 0.3f, 1e-3f);
}

// Moves its object's Transform up a centimetre in every fixed step.
class FixedStepNudge : public Component {
  CARCITY_COMPONENT_NO_METHODS(FixedStepNudge)
 public:
  void FixedUpdate() override {
    transform()->SetPosition(transform()->position() + Vector3{0, 0.01f, 0});
  }
};

// Code that moves an interpolated body inside the fixed step moves it from where the simulation
// has it, not from where it was last drawn; a move outside the fixed step is a teleport.
TEST_F(PhysicsTest, InterpolatedBodyMovedInTheFixedStepKeepsItsSimulatedMotion) {
  GameObject* go = Ball("ball", {0, 0, 0}, 0.5f, 1);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->interpolation = RigidbodyInterpolation::Interpolate;
  world.Frame(0.02f);
  rb->SetVelocity({10, 0, 0});
  go->AddComponent<FixedStepNudge>();
  for (int i = 0; i < 100; ++i) world.Frame(0.01f);  // 50 steps, each frame half a step
  // Drawn where the last step began: after 49 steps of 0.2 m and the 50th nudge.
  EXPECT_NEAR(go->transform()->position().x, 9.8f, 0.02f);
  EXPECT_NEAR(go->transform()->position().y, 0.5f, 0.002f);
  EXPECT_NEAR(rb->velocity().x, 10.f, 1e-3f);

  world.Destroy(go->GetComponent<FixedStepNudge>());
  world.Frame(0.01f);
  go->transform()->SetPosition({-5, 0, 0});  // between steps: put there
  world.Frame(0.01f);
  world.Frame(0.01f);
  EXPECT_LT(go->transform()->position().x, -4.f);
}

// A body the physics has put to sleep wakes for a new velocity alone.
TEST_F(PhysicsTest, SettingAVelocityWakesASleepingBody) {
  Ground();
  GameObject* crate = Box("crate", {0, 0.5f, 0}, {1, 1, 1}, 5);
  auto* rb = crate->GetComponent<Rigidbody>();
  Seconds(4);  // long enough to fall asleep
  ExpectNear(crate->transform()->position(), {0, 0.5f, 0}, 0.02f);
  rb->SetVelocity({0, 4, 0});
  Steps(5);
  EXPECT_GT(crate->transform()->position().y, 0.8f);
  Seconds(3);
  rb->SetAngularVelocity({0, 5, 0});
  Steps(5);
  EXPECT_GT(Quaternion::Angle(crate->transform()->rotation(), Quaternion::identity()), 10.f);
}

}  // namespace
}  // namespace carcity::test
