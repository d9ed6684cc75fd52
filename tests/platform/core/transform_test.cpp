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

}  // namespace
}  // namespace carcity
