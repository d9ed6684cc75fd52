#include <gtest/gtest.h>

#include "platform/core/world.h"

namespace carcity {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, EulerOrderAndAxes) {
  // Yaw 90 turns forward (+Z) to right (+X) in a left-handed, Y-up world.
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
  // Pitch 90 turns forward to down.
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
  // Euler applies Z, then X, then Y.
  Quaternion q = Quaternion::Euler(30, 40, 50);
  Quaternion composed = Quaternion::AngleAxis(40, Vector3::up()) *
                        Quaternion::AngleAxis(30, Vector3::right()) *
                        Quaternion::AngleAxis(50, Vector3::forward());
  EXPECT_NEAR(std::fabs(Quaternion::Dot(q, composed)), 1.f, 1e-5f);
  ExpectNear(q.eulerAngles(), {30, 40, 50}, 1e-2f);
  ExpectNear(Quaternion::Euler(-10, 370, 0).eulerAngles(), {350, 10, 0}, 1e-2f);
  ExpectNear(Quaternion::LookRotation({1, 0, 0}) * Vector3::forward(), {1, 0, 0});
  ExpectNear(Quaternion::FromToRotation({0, 0, 1}, {0, 0, -1}) * Vector3::forward(), {0, 0, -1});
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360.f);
  EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 2.f), 10.f);  // factor clamped
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3.f);
}

TEST(Transform, HierarchyPoses) {
  World w;
  auto* parent = w.CreateGameObject("p");
  auto* child = w.CreateGameObject("c", parent->transform());
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  parent->transform()->SetLocalScale({2, 2, 2});
  child->transform()->SetLocalPosition({0, 0, 1});
  ExpectNear(child->transform()->position(), {12, 0, 0});
  ExpectNear(child->transform()->forward(), {1, 0, 0});
  ExpectNear(child->transform()->right(), {0, 0, -1});
  // world position stays when re-parented
  child->transform()->SetParent(nullptr);
  ExpectNear(child->transform()->position(), {12, 0, 0});
  ExpectNear(child->transform()->localScale(), {2, 2, 2});
  child->transform()->SetParent(parent->transform(), false);
  // local values kept: (12, 0, 0) in the parent's turned, doubled space
  ExpectNear(child->transform()->position(), {10, 0, -24});
  ExpectNear(parent->transform()->InverseTransformPoint({10, 0, -24}), {12, 0, 0});
  // no cycles
  parent->transform()->SetParent(child->transform());
  EXPECT_EQ(parent->transform()->parent(), nullptr);
}

// World rotation and scale are cached: every change above a transform, in any order of reads,
// shows in its next read, and the cached value is the one a fresh computation gives.
TEST(Transform, CachedWorldRotationAndScaleFollowEveryChangeAbove) {
  World w;
  auto* a = w.CreateGameObject("a");
  auto* b = w.CreateGameObject("b", a->transform());
  auto* c = w.CreateGameObject("c", b->transform());
  Transform* t = c->transform();
  c->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 30));
  auto fresh = [&] {  // the world rotation composed from scratch
    Quaternion q = t->localRotation();
    for (Transform* p = t->parent(); p; p = p->parent()) q = p->localRotation() * q;
    return q.normalized();
  };
  auto same = [&](const char* step) {
    SCOPED_TRACE(step);
    Quaternion q = t->rotation(), f = fresh();
    EXPECT_EQ(q.x, f.x);
    EXPECT_EQ(q.y, f.y);
    EXPECT_EQ(q.z, f.z);
    EXPECT_EQ(q.w, f.w);
  };
  same("start");
  a->transform()->SetLocalRotation(Quaternion::Euler(0, 90, 0));  // grandparent, child read
  same("grandparent turned");
  b->transform()->rotation();  // only the middle one read
  a->transform()->SetLocalRotation(Quaternion::Euler(45, 0, 0));
  same("grandparent turned again");
  a->transform()->SetLocalRotation(Quaternion::Euler(0, 10, 0));  // twice, unread in between
  a->transform()->SetLocalRotation(Quaternion::Euler(0, 20, 0));
  same("turned twice");
  auto* other = w.CreateGameObject("other");
  other->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
  b->transform()->SetParent(other->transform(), false);
  same("re-parented");
  other->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 0));
  same("new parent turned");

  ExpectNear(t->lossyScale(), {1, 1, 1});
  other->transform()->SetLocalScale({2, 3, 4});
  ExpectNear(t->lossyScale(), {2, 3, 4});
  b->transform()->SetLocalScale({0.5f, 1, 1});
  ExpectNear(t->lossyScale(), {1, 3, 4});
  b->transform()->SetParent(a->transform(), false);
  ExpectNear(t->lossyScale(), {0.5f, 1, 1});
}

}  // namespace
}  // namespace carcity
