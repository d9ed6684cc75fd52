#include <string>
#include <vector>

#include "physics_fixture.h"
#include "platform/core/tags_layers.h"

namespace carcity::test {
namespace {

// Writes down every contact callback it hears, as "Kind:other".
class ContactLog : public Component {
  CARCITY_COMPONENT_NO_METHODS(ContactLog)
 public:
  std::vector<std::string> events;
  std::vector<Collision> collisions;  // enter events only
  void OnTriggerEnter(Collider* o) override { events.push_back("TriggerEnter:" + o->name()); }
  void OnTriggerStay(Collider* o) override { events.push_back("TriggerStay:" + o->name()); }
  void OnTriggerExit(Collider* o) override { events.push_back("TriggerExit:" + o->name()); }
  void OnCollisionEnter(const Collision& c) override {
    events.push_back("CollisionEnter:" + c.gameObject->name);
    collisions.push_back(c);
  }
  void OnCollisionStay(const Collision& c) override {
    events.push_back("CollisionStay:" + c.gameObject->name);
  }
  void OnCollisionExit(const Collision& c) override {
    events.push_back("CollisionExit:" + c.gameObject->name);
  }
  int Count(const std::string& e) const {
    int n = 0;
    for (auto& s : events) n += s == e;
    return n;
  }
  // The events in order with repeats of the same event folded into one.
  std::vector<std::string> Folded() const {
    std::vector<std::string> out;
    for (auto& s : events)
      if (out.empty() || out.back() != s) out.push_back(s);
    return out;
  }
};

TEST_F(PhysicsTest, TriggerReportsEnterStayExitToBothSides) {
  GameObject* zone = Box("zone", {0, 5, 0}, {4, 2, 4});
  zone->GetComponent<Collider>()->isTrigger = true;
  auto* zoneLog = zone->AddComponent<ContactLog>();
  GameObject* ball = Ball("ball", {0, 10, 0}, 0.25f, 1);
  auto* ballLog = ball->AddComponent<ContactLog>();
  Seconds(2.5f);  // falls through the zone (y 4..6) and on down
  EXPECT_EQ(zoneLog->Folded(), (std::vector<std::string>{"TriggerEnter:ball", "TriggerStay:ball",
                                                         "TriggerExit:ball"}));
  EXPECT_EQ(ballLog->Folded(), (std::vector<std::string>{"TriggerEnter:zone", "TriggerStay:zone",
                                                         "TriggerExit:zone"}));
  EXPECT_GT(zoneLog->Count("TriggerStay:ball"), 1);
  // The trigger did not stop it.
  EXPECT_LT(ball->transform()->position().y, 0.f);
}

TEST_F(PhysicsTest, DisablingAColliderInsideATriggerEndsTheStayWithAnExit) {
  GameObject* zone = Box("zone", {0, 0, 0}, {4, 4, 4});
  zone->GetComponent<Collider>()->isTrigger = true;
  auto* log = zone->AddComponent<ContactLog>();
  GameObject* crate = Box("crate", {0, 0, 0}, {1, 1, 1}, 1);
  crate->GetComponent<Rigidbody>()->useGravity = false;
  Steps(3);
  EXPECT_EQ(log->Count("TriggerEnter:crate"), 1);
  crate->SetActive(false);
  Steps(3);
  EXPECT_EQ(log->Folded().back(), "TriggerExit:crate");
  EXPECT_EQ(log->Count("TriggerExit:crate"), 1);
}

TEST_F(PhysicsTest, CollisionCarriesContactsAndImpactVelocity) {
  GameObject* ground = Ground();
  auto* groundLog = ground->AddComponent<ContactLog>();
  // Dropped from 5 m above its resting height: hits at about sqrt(2 g h) = 9.9 m/s.
  GameObject* ball = Ball("ball", {0, 5.5f, 0}, 0.5f, 2);
  auto* ballLog = ball->AddComponent<ContactLog>();
  Seconds(2);
  ASSERT_EQ(ballLog->collisions.size(), 1u);
  const Collision& hit = ballLog->collisions[0];
  EXPECT_EQ(hit.gameObject, ground);
  EXPECT_EQ(hit.rigidbody, nullptr);
  ASSERT_GE(hit.contactCount(), 1);
  ExpectNear(hit.contacts[0].normal, {0, 1, 0}, 1e-2f);  // from the ground towards the ball
  EXPECT_NEAR(hit.contacts[0].point.y, 0.f, 0.05f);
  EXPECT_EQ(hit.contacts[0].thisCollider, ball->GetComponent<Collider>());
  EXPECT_NEAR(hit.relativeVelocity.y, -9.9f, 0.5f);
  EXPECT_NEAR(hit.relativeVelocity.magnitude(), 9.9f, 0.5f);
  ASSERT_EQ(groundLog->collisions.size(), 1u);
  EXPECT_EQ(groundLog->collisions[0].gameObject, ball);
  EXPECT_NEAR(groundLog->collisions[0].relativeVelocity.y, 9.9f, 0.5f);
  ExpectNear(groundLog->collisions[0].contacts[0].normal, {0, -1, 0}, 1e-2f);
  EXPECT_GT(ballLog->Count("CollisionStay:ground"), 10);
  // Lifted off: exit.
  ball->transform()->SetPosition({0, 5, 0});
  Steps(2);
  EXPECT_EQ(ballLog->Count("CollisionExit:ground"), 1);
  EXPECT_EQ(groundLog->Count("CollisionExit:ball"), 1);
}

TEST_F(PhysicsTest, CallbacksReachTheBodyObjectOfAChildCollider) {
  Ground();
  GameObject* car = world.CreateGameObject("car");
  car->transform()->SetPosition({0, 2, 0});
  car->AddComponent<Rigidbody>()->mass = 100;
  auto* log = car->AddComponent<ContactLog>();
  Box("bumper", {0, 2, 0}, {2, 0.5f, 1}, 0, car->transform());
  Seconds(2);
  EXPECT_EQ(log->Count("CollisionEnter:ground"), 1);
  EXPECT_NEAR(car->transform()->position().y, 0.25f, 0.03f);
}

TEST_F(PhysicsTest, CollisionMatrixLetsIgnoredLayersPassThrough) {
  Ground()->layer = layers::Terrain;
  GameObject* a = Ball("a", {-2, 2, 0}, 0.5f, 1);
  GameObject* b = Ball("b", {2, 2, 0}, 0.5f, 1);
  b->layer = layers::Weapon;
  Physics::IgnoreLayerCollision(world, layers::Weapon, layers::Terrain);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(world, layers::Terrain, layers::Weapon));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(world, layers::Default, layers::Terrain));
  Seconds(1.5f);
  EXPECT_NEAR(a->transform()->position().y, 0.5f, 0.03f);
  EXPECT_LT(b->transform()->position().y, -2.f);
  // Colliding again from now on: a ball dropped afresh lands.
  Physics::IgnoreLayerCollision(world, layers::Weapon, layers::Terrain, false);
  b->transform()->SetPosition({2, 2, 0});
  b->GetComponent<Rigidbody>()->SetVelocity({});
  Seconds(1.5f);
  EXPECT_NEAR(b->transform()->position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsTest, ContinuousCollisionStopsAFastSphereAtAThinWall) {
  // 300 m/s covers 6 m per step; the wall is 5 cm thick.
  Box("wall", {0, 0, 10}, {10, 10, 0.05f});
  auto launch = [&](CollisionDetectionMode mode, const char* name) {
    GameObject* ball = Ball(name, {0, 0, 0}, 0.1f, 1);
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->useGravity = false;
    rb->collisionDetectionMode = mode;
    rb->SetVelocity({0, 0, 300});
    return ball;
  };
  GameObject* discrete = launch(CollisionDetectionMode::Discrete, "discrete");
  Steps(5);
  EXPECT_GT(discrete->transform()->position().z, 20.f);  // tunnelled through
  world.DestroyImmediate(discrete);
  GameObject* swept = launch(CollisionDetectionMode::Continuous, "continuous");
  Steps(5);
  EXPECT_LT(swept->transform()->position().z, 10.f);
  EXPECT_GT(swept->transform()->position().z, 9.f);  // stopped at the wall, not before it
}

// Removes things from inside its contact callbacks, as game code does (a pickup, a crash).
class Wrecker : public Component {
  CARCITY_COMPONENT_NO_METHODS(Wrecker)
 public:
  bool destroyOther = false;
  int heard = 0;
  void OnCollisionEnter(const Collision& c) override {
    ++heard;
    if (!destroyOther)
      world().DestroyImmediate(gameObject());
    else if (c.gameObject->name == "crate")
      world().DestroyImmediate(c.gameObject);
  }
  void OnTriggerEnter(Collider* other) override {
    ++heard;
    world().DestroyImmediate(other->gameObject());
  }
};

TEST_F(PhysicsTest, CallbacksMayDestroyEitherSideAtOnce) {
  // Each object carries two listeners: the first destroys, the second must hear nothing stale.
  Ground();
  GameObject* self = Ball("self-destroying", {-3, 0.6f, 0}, 0.5f, 1);
  self->AddComponent<Wrecker>();
  self->AddComponent<Wrecker>();
  GameObject* crate = Box("crate", {3, 0.6f, 0}, {1, 1, 1}, 1);
  GameObject* rammer = Ball("rammer", {3, 2, 0}, 0.5f, 1);
  auto* r1 = rammer->AddComponent<Wrecker>();
  r1->destroyOther = true;
  auto* r2 = rammer->AddComponent<Wrecker>();
  r2->destroyOther = true;
  (void)crate;
  GameObject* zone = Box("zone", {10, 0.5f, 0}, {2, 2, 2});
  zone->GetComponent<Collider>()->isTrigger = true;
  auto* z1 = zone->AddComponent<Wrecker>();
  zone->AddComponent<Wrecker>();
  Ball("visitor", {10, 3, 0}, 0.3f, 1);
  Seconds(2);
  EXPECT_NE(world.Find("ground"), nullptr);
  EXPECT_EQ(world.Find("self-destroying"), nullptr);
  EXPECT_EQ(world.Find("visitor"), nullptr);
  EXPECT_EQ(z1->heard, 1);
  // The rammer's first listener destroyed the crate; the second never heard of it; both heard
  // the ground the rammer fell onto next.
  EXPECT_EQ(world.Find("crate"), nullptr);
  EXPECT_EQ(r1->heard, 2);
  EXPECT_EQ(r2->heard, 1);
  EXPECT_NE(world.Find("rammer"), nullptr);
  // The physics world forgot them: nothing is hit where they were.
  EXPECT_FALSE(Physics::Raycast(world, {-3, 5, 0}, {0, -1, 0}, 4.4f));
}

// The same scene stepped twice from scratch gives the same poses to the last bit.
TEST(PhysicsDeterminism, SameInputsGiveSamePoses) {
  auto run = [] {
    World world;
    GameObject* ground = world.CreateGameObject("ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {50, 1, 50};
    std::vector<Transform*> pile;
    for (int i = 0; i < 12; ++i) {
      GameObject* go = world.CreateGameObject("crate");
      go->transform()->SetPosition({(i % 3) * 0.6f, 1 + i * 1.1f, (i % 2) * 0.3f});
      go->transform()->SetRotation(Quaternion::Euler(i * 7.f, i * 13.f, 0));
      go->AddComponent<BoxCollider>();
      go->AddComponent<Rigidbody>()->mass = 1 + i;
      pile.push_back(go->transform());
    }
    for (int i = 0; i < 200; ++i) world.Frame(0.02f);
    std::vector<float> out;
    for (Transform* t : pile) {
      Vector3 p = t->position();
      Quaternion q = t->rotation();
      out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
  };
  std::vector<float> first = run(), second = run();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;
  // And the pile really moved (the comparison is not between two untouched scenes).
  EXPECT_LT(first[1], 10.f);
}

}  // namespace
}  // namespace carcity::test

namespace carcity::test {
namespace {

// A kinematic body (a ragdoll limb following the animation) touches nothing that cannot move:
// no contacts with the ground or another kinematic body, while triggers and dynamic bodies still
// meet it. Let go (dynamic), it lands on the ground like any body.
TEST_F(PhysicsTest, KinematicBodiesMeetTriggersAndDynamicBodiesOnly) {
  Ground();
  GameObject* limb = Box("limb", {0, 0.4f, 0}, {1, 1, 1}, 1);  // sunk 10 cm into the ground
  limb->GetComponent<Rigidbody>()->isKinematic = true;
  auto* log = limb->AddComponent<ContactLog>();
  GameObject* other = Box("other", {0.8f, 0.5f, 0}, {1, 1, 1}, 1);  // overlapping the limb
  other->GetComponent<Rigidbody>()->isKinematic = true;
  auto* otherLog = other->AddComponent<ContactLog>();
  GameObject* zone = Box("zone", {0, 1, 0}, {3, 3, 3});
  zone->GetComponent<Collider>()->isTrigger = true;
  Ball("ball", {0, 3, 0}, 0.25f, 1);
  Seconds(1.5f);  // the ball drops onto the limb
  EXPECT_EQ(log->Count("CollisionEnter:ground"), 0);
  EXPECT_EQ(log->Count("CollisionEnter:other"), 0);
  EXPECT_EQ(otherLog->Count("CollisionEnter:limb"), 0);
  EXPECT_EQ(log->Count("TriggerEnter:zone"), 1);
  EXPECT_EQ(log->Count("CollisionEnter:ball"), 1);
  limb->transform()->SetPosition({-3, 2, 0});  // clear of the other body
  Steps(1);
  limb->GetComponent<Rigidbody>()->isKinematic = false;
  Seconds(2);
  EXPECT_EQ(log->Count("CollisionEnter:ground"), 1);
  EXPECT_NEAR(limb->transform()->position().y, 0.5f, 0.05f);
}

}  // namespace
}  // namespace carcity::test
