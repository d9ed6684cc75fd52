#include <algorithm>
#include <cmath>

#include "physics_fixture.h"
#include "platform/core/game_object.h"
#include "platform/math/mathf.h"
#include "platform/physics/character_joint.h"

namespace carcity::test {
namespace {

// The signed angle (degrees) of `q` about `axis`, for a rotation about that axis alone.
float SignedAngleAbout(Quaternion q, Vector3 axis) {
  Vector3 v{q.x, q.y, q.z};
  float s = Vector3::Dot(v, axis);
  return 2.f * std::atan2(s, q.w) * Mathf::Rad2Deg;
}

struct LimitCase {
  const char* name;
  Vector3 spin;    // world angular velocity given to the free body, rad/s
  float expected;  // signed stop angle about the joint's axis, degrees
};

// A weightless block on a joint to the world, spun about one axis, stops at that axis's limit
// and not before: twist about y (low -10, high 60), swing 1 about x (20), swing 2 about z (45).
TEST_F(PhysicsTest, JointStopsEachAxisAtItsLimit) {
  const LimitCase cases[] = {
      {"twist up", {0, 2, 0}, 60},  {"twist down", {0, -2, 0}, -10},
      {"swing 1 +", {2, 0, 0}, 20}, {"swing 1 -", {-2, 0, 0}, -20},
      {"swing 2 +", {0, 0, 2}, 45}, {"swing 2 -", {0, 0, -2}, -45},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    GameObject* go = w.CreateGameObject("limb");
    go->AddComponent<BoxCollider>()->size = {0.2f, 1, 0.2f};
    auto* rb = go->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->angularDrag = 0;
    auto* joint = go->AddComponent<CharacterJoint>();
    joint->anchorPoint = {0, 0.5f, 0};
    joint->axis = {0, 1, 0};
    joint->swingAxis = {1, 0, 0};
    joint->lowTwistLimit = -10;
    joint->highTwistLimit = 60;
    joint->swing1Limit = 20;
    joint->swing2Limit = 45;
    float dt = w.time().fixedDeltaTime;
    w.Frame(dt);
    ASSERT_TRUE(joint->active());
    rb->SetAngularVelocity(c.spin);
    // Measured about the spin axis, so it grows the way the block turns.
    Vector3 axis = c.spin.normalized();
    float reached = 0;
    for (int i = 0; i < 100; ++i) {
      w.Frame(dt);
      reached = std::max(reached, SignedAngleAbout(go->transform()->rotation(), axis));
    }
    EXPECT_NEAR(reached, std::fabs(c.expected), 3.f);
    // The anchor stayed put in the world.
    ExpectNear(go->transform()->TransformPoint(joint->anchorPoint), {0, 0.5f, 0}, 0.02f);
  }
}

// An arm of two limbs hangs from a fixed shoulder and swings under gravity; the joints keep each
// limb's anchor on its parent (the limbs overlap at the elbow, which would push them apart if
// they collided with each other).
TEST_F(PhysicsTest, JointedLimbsHangTogetherUnderGravity) {
  GameObject* shoulder = Box("shoulder", {0, 3, 0}, {0.3f, 0.3f, 0.3f}, 1);
  shoulder->GetComponent<Rigidbody>()->isKinematic = true;
  GameObject* upper = Box("upper", {0.45f, 3, 0}, {0.6f, 0.15f, 0.15f}, 2);
  GameObject* lower = Box("lower", {1.0f, 3, 0}, {0.6f, 0.12f, 0.12f}, 1.5f);
  auto* j1 = upper->AddComponent<CharacterJoint>();
  j1->connectedBody = shoulder->GetComponent<Rigidbody>();
  j1->anchorPoint = {-0.3f, 0, 0};
  j1->swing1Limit = j1->swing2Limit = 89;
  auto* j2 = lower->AddComponent<CharacterJoint>();
  j2->connectedBody = upper->GetComponent<Rigidbody>();
  j2->anchorPoint = {-0.25f, 0, 0};  // 0.05 into the upper arm
  j2->swing1Limit = j2->swing2Limit = 89;
  float lowest = 10;
  for (int i = 0; i < 100; ++i) {
    Steps(1);
    lowest = std::min(lowest, lower->transform()->position().y);
    for (CharacterJoint* j : {j1, j2}) {
      Transform* other = j->connectedBody->transform();
      ExpectNear(j->transform()->TransformPoint(j->anchorPoint),
                 other->TransformPoint(j->connectedAnchor()), 0.03f);
    }
  }
  EXPECT_TRUE(j1->active() && j2->active());
  EXPECT_LT(lowest, 2.6f);                            // it swung down
  EXPECT_GT(lower->transform()->position().y, 1.5f);  // but did not fall away
}

// Taking either side away releases the limb instead of holding it to a body that is gone.
TEST_F(PhysicsTest, JointLetsGoWhenASideGoesAway) {
  GameObject* anchorBody = Box("post", {0, 5, 0}, {0.3f, 0.3f, 0.3f}, 1);
  anchorBody->GetComponent<Rigidbody>()->isKinematic = true;
  GameObject* limb = Box("limb", {0, 4.5f, 0}, {0.2f, 0.7f, 0.2f}, 1);
  auto* joint = limb->AddComponent<CharacterJoint>();
  joint->connectedBody = anchorBody->GetComponent<Rigidbody>();
  joint->anchorPoint = {0, 0.35f, 0};
  Seconds(0.5f);
  ASSERT_TRUE(joint->active());
  EXPECT_NEAR(limb->transform()->position().y, 4.5f, 0.05f);

  world.Destroy(anchorBody);
  Seconds(0.5f);
  EXPECT_FALSE(joint->active());
  EXPECT_LT(limb->transform()->position().y, 3.5f);  // falling freely

  // A joint on an object without a body holds nothing; removing the body under a working joint
  // is safe too.
  GameObject* loose = Box("loose", {3, 5, 0}, {0.2f, 0.2f, 0.2f});
  auto* idle = loose->AddComponent<CharacterJoint>();
  GameObject* hung = Box("hung", {6, 5, 0}, {0.2f, 0.2f, 0.2f}, 1);
  auto* held = hung->AddComponent<CharacterJoint>();
  Seconds(0.5f);
  EXPECT_FALSE(idle->active());
  EXPECT_TRUE(held->active());
  EXPECT_NEAR(hung->transform()->position().y, 5.f, 0.02f);  // held to the world
  world.Destroy(hung->GetComponent<Rigidbody>());
  Seconds(0.1f);
  EXPECT_FALSE(held->active());
  held->SetEnabled(false);
  Seconds(0.1f);
}

}  // namespace
}  // namespace carcity::test
