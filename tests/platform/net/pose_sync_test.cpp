// Poses between Worlds through a real server: copies interpolate behind a fixed delay, carry the
// owner's extra floats, never step back in time, and a late joiner starts where the object is.
#include "platform/net/pose_sync.h"

#include <cstring>

#include "platform/net/world_harness.h"

namespace carcity::testing {
namespace {

// A pose payload as the owner's PoseSync writes it: u32 milliseconds, then floats.
std::vector<uint8_t> Payload(uint32_t ms, std::vector<float> extra = {}) {
  std::vector<uint8_t> out;
  auto put = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(ms);
  for (float f : extra) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    put(bits);
  }
  return out;
}

class PoseSyncTest : public WorldFixture {
 protected:
  // a owns a car; b has its copy.
  void TwoWithACar() {
    a = &Add();
    b = &Add();
    Join(*a, "a");
    Join(*b, "b");
    car = a->net->Instantiate("Car", {0, 1, 0}, Quaternion::identity());
    ASSERT_NE(car, nullptr);
    view = car->GetComponent<NetworkView>()->viewID;
    ASSERT_TRUE(Frames([&] { return b->Object(view) != nullptr; }));
    copy = b->Object(view);
  }
  WorldPeer* a = nullptr;
  WorldPeer* b = nullptr;
  GameObject* car = nullptr;
  GameObject* copy = nullptr;
  int32_t view = 0;
};

TEST_F(PoseSyncTest, CopyFollowsSmoothlyBehindTheOwnerWithItsExtras) {
  TwoWithACar();
  auto* sync = car->GetComponent<PoseSync>();
  sync->writeExtra = [&](std::vector<float>& extra) {
    extra = {car->transform()->position().x * 2, 1.f};  // e.g. a wheel's spin, grounded
  };
  auto* theirs = copy->GetComponent<PoseSync>();
  std::vector<std::vector<float>> read;
  theirs->readExtra = [&](const std::vector<float>& extra) { read.push_back(extra); };

  constexpr float kSpeed = 6;  // m/s along x
  std::vector<float> seen;
  for (int i = 0; i < 90; ++i) {
    car->transform()->SetPosition(car->transform()->position() + Vector3(kSpeed * kDt, 0, 0));
    car->transform()->SetRotation(Quaternion::Euler(0, i * 1.f, 0));
    Frame();
    if (theirs->hasPose) seen.push_back(copy->transform()->position().x);
  }
  ASSERT_GT(seen.size(), 60u);
  EXPECT_NEAR(sync->posesSent, 90 / 3, 2) << "20 a second at 60 frames a second";
  for (std::size_t i = 1; i < seen.size(); ++i) ASSERT_GE(seen[i], seen[i - 1]) << "frame " << i;
  // Between the poses, not from one to the next: the copy moves on (almost) every frame.
  std::size_t moves = 0;
  for (std::size_t i = 1; i < seen.size(); ++i) moves += seen[i] > seen[i - 1];
  EXPECT_GT(moves, seen.size() * 8 / 10);
  EXPECT_GT(moves, static_cast<std::size_t>(theirs->posesReceived) * 2);
  // About the delay behind the owner (0.1 s = 0.6 m), plus a frame or two of travel.
  float lag = car->transform()->position().x - copy->transform()->position().x;
  EXPECT_GT(lag, 0.3f);
  EXPECT_LT(lag, 1.5f);
  EXPECT_NEAR(copy->transform()->position().y, 1, 1e-4);
  EXPECT_LT(Quaternion::Angle(copy->transform()->rotation(), car->transform()->rotation()), 20.f);

  // The extras of the pose being shown: its x (halved) is at most one interval behind the copy.
  ASSERT_FALSE(read.empty());
  const std::vector<float>& last = theirs->extra;
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[1], 1.f);
  float shownFrom = last[0] / 2;
  EXPECT_LE(shownFrom, copy->transform()->position().x + 1e-3f);
  EXPECT_GE(shownFrom, copy->transform()->position().x - kSpeed * 0.05f - 0.11f);
  EXPECT_EQ(read.back(), last);
  EXPECT_EQ(FormatField(*theirs->Fields().Get(*theirs, "extra1")), "1");
  EXPECT_EQ(FormatField(*theirs->Fields().Get(*theirs, "extraCount")), "2");
}

TEST_F(PoseSyncTest, LateAndRepeatedPosesAreDroppedAndACopyNeverStepsBack) {
  TwoWithACar();
  car->GetComponent<PoseSync>()->sendRate = 0;  // only the poses below reach the copy
  auto* theirs = copy->GetComponent<PoseSync>();
  uint32_t t0 = static_cast<uint32_t>(b->world->time().unscaledTime * 1000);
  Quaternion q = Quaternion::identity();
  theirs->OnPoseReceived({0, 0, 0}, q, Payload(t0));
  theirs->OnPoseReceived({1, 0, 0}, q, Payload(t0 + 50));
  theirs->OnPoseReceived({2, 0, 0}, q, Payload(t0 + 100));
  theirs->OnPoseReceived({-10, 0, 0}, q, Payload(t0 + 60));  // overtaken on the way
  theirs->OnPoseReceived({50, 0, 0}, q, Payload(t0 + 100));  // the same moment again
  theirs->OnPoseReceived({50, 0, 0}, q, {1, 2, 3});          // no time in it
  EXPECT_EQ(theirs->posesReceived, 3);
  EXPECT_EQ(theirs->posesDropped, 3);

  float last = copy->transform()->position().x;
  EXPECT_EQ(last, 0.f) << "the first pose is taken at once";
  bool extrapolated = false;
  for (int i = 0; i < 40; ++i) {
    Frame();
    float x = copy->transform()->position().x;
    ASSERT_GE(x, last) << "frame " << i;
    last = x;
    extrapolated = extrapolated || theirs->extrapolating;
  }
  // Past the newest pose it carried on at 20 m/s for at most 0.25 s, then held.
  EXPECT_TRUE(extrapolated);
  EXPECT_FALSE(theirs->extrapolating);
  EXPECT_NEAR(last, 2 + 20 * theirs->maxExtrapolation, 0.05);

  // A pose for an object this client owns moves nothing.
  auto* mine = car->GetComponent<PoseSync>();
  Vector3 at = car->transform()->position();
  mine->OnPoseReceived({100, 0, 0}, q, Payload(t0 + 500));
  Frame();
  EXPECT_EQ(car->transform()->position(), at);
  EXPECT_EQ(mine->posesReceived, 0);
}

// A copy placed by other means (out of a car, respawned) stays there instead of following the
// poses from before the move, and takes the owner's next pose at once.
TEST_F(PoseSyncTest, ARebasedCopyHoldsItsNewPlaceUntilTheNextPose) {
  TwoWithACar();
  car->GetComponent<PoseSync>()->sendRate = 0;  // only the poses below reach the copy
  auto* theirs = copy->GetComponent<PoseSync>();
  uint32_t t0 = static_cast<uint32_t>(b->world->time().unscaledTime * 1000);
  Quaternion q = Quaternion::identity();
  theirs->OnPoseReceived({0, 0, 0}, q, Payload(t0));
  theirs->OnPoseReceived({1, 0, 0}, q, Payload(t0 + 50));
  theirs->OnPoseReceived({2, 0, 0}, q, Payload(t0 + 100));
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_LT(copy->transform()->position().x, 2.5f);

  const Vector3 placed{20, 0, 5};
  copy->transform()->SetPosition(placed);
  theirs->Rebase();
  EXPECT_FALSE(theirs->hasPose);
  // A pose sent before the move, overtaken by it on the way, is not shown either.
  int dropped = theirs->posesDropped;
  theirs->OnPoseReceived({2, 0, 0}, q, Payload(t0 + 90));
  theirs->OnPoseReceived({2, 0, 0}, q, Payload(t0 + 100));
  EXPECT_EQ(theirs->posesDropped, dropped + 2);
  for (int i = 0; i < 30; ++i) {
    Frame();
    ASSERT_EQ(copy->transform()->position(), placed) << "frame " << i;
  }

  theirs->OnPoseReceived({21, 0, 5}, q, Payload(t0 + 600));
  EXPECT_EQ(copy->transform()->position(), Vector3(21, 0, 5)) << "taken at once";
  theirs->OnPoseReceived({22, 0, 5}, q, Payload(t0 + 650));
  float last = 21;
  for (int i = 0; i < 20; ++i) {
    Frame();
    float x = copy->transform()->position().x;
    ASSERT_GE(x, last) << "frame " << i;
    ASSERT_LE(x, 22 + 20 * theirs->maxExtrapolation + 0.05f) << "frame " << i;
    last = x;
  }
  EXPECT_GT(last, 21.5f) << "interpolating again from the new place";
}

TEST_F(PoseSyncTest, ALateJoinerStartsWhereTheObjectIsNow) {
  TwoWithACar();
  car->transform()->SetPosition({30, 2, -4});
  ASSERT_TRUE(Frames(
      [&] { return (copy->transform()->position() - Vector3(30, 2, -4)).magnitude() < 1e-3f; }));
  car->GetComponent<PoseSync>()->sendRate = 0;  // stands still: no more poses
  WorldPeer& c = Add();
  Join(c, "c");
  ASSERT_TRUE(Frames([&] { return c.Object(view) != nullptr; }));
  // Built at the owner's last pose, not where the car was made.
  EXPECT_LT((c.Object(view)->transform()->position() - Vector3(30, 2, -4)).magnitude(), 1e-3f);
}

}  // namespace
}  // namespace carcity::testing
