// The math library against values worked out by hand: left-handed, Y up, Z forward, degrees at
// the API, Euler order Z-X-Y, clamped factors.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/mathf.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace carcity {
namespace {

// The tolerance is absolute, the same for a result of 0.15625 as for one of 360. Near 360
// neighbouring floats lie about 0.00003 apart, which leaves a margin of only about three steps
// there.
constexpr float kEps = 1e-4f;

// Compares component by component with non-fatal checks, so the rows after a failing one still run
// and `what` tells which row it was.
void ExpectNear(Vector3 a, Vector3 b, const char* what, float eps = kEps) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

TEST(MathTable, ScalarFunctions) {
  struct Case {
    const char* what;
    float got, want;
  };
  // A difference of half a turn comes out positive: 0 to 540 gives 180, not -180. Moved angles are
  // not wrapped back: from 350 towards 20 the short way is +30, so a step of 10 ends at 360, not
  // 0. SmoothStep at 0.25 is 3 * 0.0625 - 2 * 0.015625 = 0.15625. InverseLerp with equal ends has
  // no span to divide by and must give 0.
  const Case cases[] = {
      {"DeltaAngle 10 -> 350", Mathf::DeltaAngle(10, 350), -20},
      {"DeltaAngle 350 -> 10", Mathf::DeltaAngle(350, 10), 20},
      {"DeltaAngle 0 -> 180", Mathf::DeltaAngle(0, 180), 180},
      {"DeltaAngle 0 -> 540", Mathf::DeltaAngle(0, 540), 180},
      {"DeltaAngle -720 -> 90", Mathf::DeltaAngle(-720, 90), 90},
      {"LerpAngle 350 10 .25", Mathf::LerpAngle(350, 10, 0.25f), 355},
      {"LerpAngle factor below 0", Mathf::LerpAngle(10, 50, -1), 10},
      {"Lerp factor above 1", Mathf::Lerp(2, 4, 3), 4},
      {"LerpUnclamped 2 4 1.5", Mathf::LerpUnclamped(2, 4, 1.5f), 5},
      {"InverseLerp 10 20 15", Mathf::InverseLerp(10, 20, 15), 0.5f},
      {"InverseLerp outside", Mathf::InverseLerp(10, 20, 30), 1},
      {"InverseLerp a == b", Mathf::InverseLerp(5, 5, 7), 0},
      {"MoveTowards overshoot", Mathf::MoveTowards(0, 2, 5), 2},
      {"MoveTowards down", Mathf::MoveTowards(10, 0, 4), 6},
      {"MoveTowardsAngle wraps", Mathf::MoveTowardsAngle(350, 20, 10), 360},
      {"Repeat 7.5 in 3", Mathf::Repeat(7.5f, 3), 1.5f},
      {"Repeat -1 in 3", Mathf::Repeat(-1, 3), 2},
      {"PingPong 3 in 2", Mathf::PingPong(3, 2), 1},
      {"PingPong 5 in 2", Mathf::PingPong(5, 2), 1},
      {"SmoothStep middle", Mathf::SmoothStep(0, 10, 0.5f), 5},
      {"SmoothStep quarter", Mathf::SmoothStep(0, 1, 0.25f), 0.15625f},
      {"Clamp01 below", Mathf::Clamp01(-3), 0},
      {"Sign of 0", Mathf::Sign(0), 1},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, kEps) << c.what;
}

TEST(MathTable, RotationsTurnTheAxesAsALeftHandedYUpWorld) {
  struct Case {
    const char* what;
    Quaternion q;
    Vector3 in, out;
  };
  // The row with two angles pins the order: pitch takes up to forward, then yaw takes forward to
  // right, while yaw first would leave up alone and end at forward. Slerp with factor 4 must stop
  // at 90 degrees; unclamped it would make a full turn and give forward again. Half of 90 is 45
  // degrees, hence sqrt(0.5) twice, and 30 degrees gives sin 0.5 and cos sqrt(0.75).
  const Case cases[] = {
      {"yaw 90: forward to right", Quaternion::Euler(0, 90, 0), Vector3::forward(),
       Vector3::right()},
      {"yaw -90: forward to left", Quaternion::Euler(0, -90, 0), Vector3::forward(),
       Vector3::left()},
      {"pitch 90: forward to down", Quaternion::Euler(90, 0, 0), Vector3::forward(),
       Vector3::down()},
      {"roll 90: right to up", Quaternion::Euler(0, 0, 90), Vector3::right(), Vector3::up()},
      {"yaw 180: right to left", Quaternion::Euler(0, 180, 0), Vector3::right(), Vector3::left()},
      {"Z then X then Y", Quaternion::Euler(90, 90, 0), Vector3::up(), Vector3::right()},
      {"AngleAxis 90 about up", Quaternion::AngleAxis(90, Vector3::up()), Vector3::forward(),
       Vector3::right()},
      {"AngleAxis about an unnormalised axis", Quaternion::AngleAxis(90, {0, 5, 0}),
       Vector3::forward(), Vector3::right()},
      {"LookRotation right", Quaternion::LookRotation(Vector3::right()), Vector3::forward(),
       Vector3::right()},
      {"LookRotation keeps up", Quaternion::LookRotation({0, 0, -1}), Vector3::up(), Vector3::up()},
      {"FromTo up to forward", Quaternion::FromToRotation(Vector3::up(), Vector3::forward()),
       Vector3::up(), Vector3::forward()},
      {"FromTo opposite", Quaternion::FromToRotation(Vector3::right(), Vector3::left()),
       Vector3::right(), Vector3::left()},
      {"Slerp half of 90",
       Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f),
       Vector3::forward(),
       {std::sqrt(0.5f), 0, std::sqrt(0.5f)}},
      {"Slerp factor clamped",
       Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 4),
       Vector3::forward(), Vector3::right()},
      {"RotateTowards by 30 of 90",
       Quaternion::RotateTowards(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 30),
       Vector3::forward(),
       {0.5f, 0, std::sqrt(0.75f)}},
  };
  for (const Case& c : cases) ExpectNear(c.q * c.in, c.out, c.what);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 90, 0)), 90, 1e-2f);
  // Yaws of 350 and 10 are 20 degrees apart the short way round, not 340.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0)), 20,
              1e-2f);
}

TEST(MathTable, VectorsAndMatrices) {
  ExpectNear(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward(), "x cross y");
  EXPECT_NEAR(Vector3::Angle(Vector3::right(), {1, 1, 0}), 45, 1e-3f);
  EXPECT_NEAR(Vector3::Angle(Vector3::right(), Vector3::left()), 180, 1e-3f);
  ExpectNear(Vector3::ProjectOnPlane({3, 4, 5}, Vector3::up()), {3, 0, 5}, "project on floor");
  ExpectNear(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 4), {0, 0, 4}, "move towards");
  // Unclamped, a factor of -1 would give (-2, -4, -6).
  ExpectNear(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, -1), {0, 0, 0}, "lerp clamped");

  // Traced for (0, 0, 1): the scale makes it (0, 0, 2), the yaw turns that to (2, 0, 0), and the
  // move ends at (3, 2, 3). A vector takes the first two steps only.
  const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
  ExpectNear(m.MultiplyPoint3x4({0, 0, 1}), {3, 2, 3}, "TRS point: scale, turn, move");
  ExpectNear(m.MultiplyVector({0, 0, 1}), {2, 0, 0}, "TRS vector: no move");
  ExpectNear(m.inverse().MultiplyPoint3x4({3, 2, 3}), {0, 0, 1}, "inverse undoes TRS");
  // A camera at the origin looking down +Z sees a point ahead in the middle, in front.
  const Matrix4x4 proj = Matrix4x4::Perspective(90, 1, 1, 100);
  // The view matrix comes first, as the projection expects points relative to the camera.
  Vector3 ndcView = proj.MultiplyPoint(
      Matrix4x4::View({0, 0, 0}, Quaternion::identity()).MultiplyPoint3x4({0, 0, 10}));
  // Depth is replaced by 0 here because only x and y have an exact expected value; the two checks
  // below just hold z strictly between -1 and 1.
  ExpectNear({ndcView.x, ndcView.y, 0}, {0, 0, 0}, "ahead is in the middle");
  EXPECT_GT(ndcView.z, -1.f);
  EXPECT_LT(ndcView.z, 1.f);
}

}  // namespace
}  // namespace carcity
