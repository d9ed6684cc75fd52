#include "garage/race_mode.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/world.h"
#include "platform/ui/text.h"
#include "profile/prefs.h"

namespace carcity {
namespace {

struct TrackRun {
  World world;
  GameObject* car = world.CreateGameObject("Car");
  RaceMode* mode = nullptr;
  GameObject* result = world.CreateGameObject("Result");
  Text* resultText = world.CreateGameObject("ResultText")->AddComponent<Text>();
  static constexpr float kDt = 0.02f;

  explicit TrackRun(RaceKind kind, int track = 1) {
    car->tag = "Player";
    GameObject* go = world.CreateGameObject("RaceMode");
    mode = go->AddComponent<RaceMode>();
    mode->Kind = kind;
    mode->TrackNumber = track;
    mode->TimeLimit = 10;
    mode->Checkpoints = {{0, 0, 50}, {50, 0, 50}, {50, 0, 0}, {0, 0, 0}};
    mode->CheckpointRadius = 5;
    mode->ResultPanel = result;
    mode->ResultText = resultText;
    world.Frame(kDt);
  }
  // Drives the car in a straight line to `to` at `speed` m/s, pointing along `heading`.
  void DriveTo(Vector3 to, float speed, float headingDegrees) {
    car->transform()->SetRotation(Quaternion::Euler(0, headingDegrees, 0));
    Vector3 from = car->transform()->position();
    int steps = static_cast<int>(std::ceil((to - from).magnitude() / (speed * kDt)));
    for (int i = 1; i <= steps; ++i) {
      car->transform()->SetPosition(from + (to - from) * (static_cast<float>(i) / steps));
      world.Frame(kDt);
    }
  }
};

TEST(RaceMode, CheckpointsInOrderScoreAndALapScoresMore) {
  TrackRun r(RaceKind::Laps);
  r.DriveTo({50, 0, 0}, 40, 90);  // past checkpoint 2 first: out of order, nothing
  EXPECT_EQ(r.mode->Score, 0);
  r.DriveTo({0, 0, 0}, 40, -90);
  r.DriveTo({0, 0, 50}, 40, 0);  // checkpoint 0
  EXPECT_EQ(r.mode->Score, 100);
  r.DriveTo({50, 0, 50}, 40, 90);
  r.DriveTo({50, 0, 0}, 40, 180);
  r.DriveTo({0, 0, 0}, 40, -90);  // the last: a lap
  EXPECT_EQ(r.mode->Laps, 1);
  EXPECT_EQ(r.mode->Score, 4 * 100 + 500);
  EXPECT_EQ(r.mode->NextCheckpoint, 0);
  EXPECT_FALSE(r.mode->Finished);
}

TEST(RaceMode, TimeUpKeepsTheBestScoreAndPaysThePrize) {
  struct Case {
    bool stored;
    int storedBest, storedMoney;
    int expectBest, expectMoney;
  };
  // One checkpoint scores 100; the prize is half a dollar per point.
  const Case cases[] = {
      {false, 0, 0, 100, 50000 + 50},  // first run on a fresh install: the garage's start money
      {true, 40, 1000, 100, 1050},
      {true, 400, 1000, 400, 1050},  // below the best: the best stays, the prize is still paid
  };
  for (const Case& c : cases) {
    TrackRun r(RaceKind::Laps);
    if (c.stored) {
      Prefs(r.world).SetInt("1TrackScore", c.storedBest);
      Prefs(r.world).SetInt("Money", c.storedMoney);
    }
    r.DriveTo({0, 0, 50}, 40, 0);
    EXPECT_EQ(r.mode->Score, 100);
    for (int i = 0; i < 600 && !r.mode->Finished; ++i) r.world.Frame(TrackRun::kDt);
    ASSERT_TRUE(r.mode->Finished);
    EXPECT_NEAR(r.world.time().time, 10, 0.05);
    EXPECT_EQ(Prefs(r.world).GetInt("1TrackScore", -1), c.expectBest);
    EXPECT_EQ(Prefs(r.world).GetInt("Money", -1), c.expectMoney);
    EXPECT_TRUE(r.result->activeSelf());
    EXPECT_NE(r.resultText->text().find("Prize 50 $"), std::string::npos) << r.resultText->text();
    // Nothing more is paid after the end.
    r.DriveTo({50, 0, 50}, 40, 90);
    EXPECT_EQ(Prefs(r.world).GetInt("Money", -1), c.expectMoney);
  }
}

TEST(RaceMode, DriftScoresSlidesOnlyAboveTheAngleAndSpeed) {
  struct Case {
    float heading;  // the car points this way while it moves along +Z
    float speed;    // m/s
    bool scores;
  };
  const Case cases[] = {
      {0, 20, false},                                     // straight
      {10, 20, false},                                    // below 15 degrees
      {30, 20, true},   {-40, 20, true}, {30, 4, false},  // 14.4 km/h: too slow
      {170, 20, false},                                   // going backwards
  };
  for (const Case& c : cases) {
    TrackRun r(RaceKind::Drift);
    r.DriveTo({0, 0, 40}, c.speed, c.heading);
    EXPECT_EQ(r.mode->Score > 0, c.scores)
        << c.heading << " " << c.speed << " score " << r.mode->Score;
  }
  // Points grow with speed x angle: 72 km/h x 30 degrees x 0.05 for 2 s is about 216.
  TrackRun r(RaceKind::Drift);
  r.DriveTo({0, 0, 40}, 20, 30);
  EXPECT_NEAR(r.mode->Score, 216, 6);
}

}  // namespace
}  // namespace carcity
