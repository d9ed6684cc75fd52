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
