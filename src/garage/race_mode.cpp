/*
 * Runs one timed scoring round. Start goes through Restart, which clears the state; each Update
 * then measures the car's motion, adds points and counts the time down until Finish stores the
 * result. Finished holds the round still from then on, until Restart clears it. Speed and slide
 * angle come from the change of position between frames, so Track needs the position of the frame
 * before.
 */
#include "garage/race_mode.h"

#include <cmath>
#include <cstdio>

#include "platform/core/world.h"
#include "platform/math/mathf.h"
#include "platform/ui/text.h"
#include "profile/prefs.h"
#include "profile/settings_keys.h"

namespace carcity {

CARCITY_FIELDS(RaceMode, .Add("TrackNumber", &RaceMode::TrackNumber)
                             .Add("TimeLeft", &RaceMode::TimeLeft)
                             .Add("Score", &RaceMode::Score)
                             .Add("Laps", &RaceMode::Laps)
                             .Add("NextCheckpoint", &RaceMode::NextCheckpoint)
                             .Add("Finished", &RaceMode::Finished)
                             .Add("Prize", &RaceMode::Prize)
                             .Add("NewBest", &RaceMode::NewBest)
                             .Add("DriftAngle", &RaceMode::DriftAngle)
                             .Add("SpeedKmh", &RaceMode::SpeedKmh))

CARCITY_METHODS(RaceMode, .Add("Finish", &RaceMode::Finish).Add("Restart", &RaceMode::Restart))

void RaceMode::Start() {
  Restart();
}

void RaceMode::Restart() {
  TimeLeft = TimeLimit;
  Score = Laps = NextCheckpoint = Prize = 0;
  Finished = NewBest = false;
  // Cleared together with Score, because in a drift run Track overwrites Score from this sum.
  driftPoints_ = 0;
  // Forgets the last position, so a car moved between runs does not show the jump as speed.
  havePos_ = false;
  if (ResultPanel) ResultPanel->SetActive(false);
  ShowLabels();
}

void RaceMode::Update() {
  if (Finished) return;
  if (!Car)
    if (GameObject* p = world().FindWithTag("Player")) Car = p->transform();
  float dt = world().time().deltaTime;
  // Track divides by dt, so a frame without elapsed time is skipped.
  if (Car && dt > 0) Track(dt);
  // The time is taken off after Track, so points made in the last frame still count.
  TimeLeft -= dt;
  if (TimeLeft <= 0) {
    TimeLeft = 0;
    Finish();
    return;
  }
  ShowLabels();
}

void RaceMode::Track(float dt) {
  Vector3 pos = Car->position();
  Vector3 velocity = havePos_ ? (pos - lastPos_) / dt : Vector3{};
  lastPos_ = pos;
  havePos_ = true;
  Vector3 flat{velocity.x, 0, velocity.z};
  // Metres per second to km/h: 10 becomes 36. Height is left out, so falling adds no speed.
  SpeedKmh = flat.magnitude() * 3.6f;
  Vector3 fwd = Car->forward();
  fwd.y = 0;
  // A car that is nearly still has no dependable direction of travel, so its angle reads 0.
  DriftAngle = SpeedKmh > 1 && fwd.sqrMagnitude() > 0 ? Vector3::Angle(fwd, flat) : 0;

  if (Kind == RaceKind::Laps) {
    if (Checkpoints.empty()) return;
    Vector3 cp = Checkpoints[static_cast<size_t>(NextCheckpoint)];
    Vector3 d{pos.x - cp.x, 0, pos.z - cp.z};
    if (d.magnitude() <= CheckpointRadius) {
      Score += CheckpointPoints;
      // With four checkpoints, passing index 3 wraps to 0 and closes the lap; at the default
      // points that step scores 100 + 500 = 600.
      if (++NextCheckpoint >= static_cast<int>(Checkpoints.size())) {
        NextCheckpoint = 0;
        ++Laps;
        Score += LapPoints;
      }
    }
  } else {
    // Reversing is not drifting: past 90 degrees the car is going backwards.
    if (SpeedKmh >= DriftMinSpeed && DriftAngle >= DriftMinAngle && DriftAngle <= 90) {
      // The sum is kept as a float because one frame adds little: 60 km/h at 30 degrees gives 90
      // points a second, or 1.5 in a sixtieth of a second, and rounding each frame would lose the
      // half.
      driftPoints_ += SpeedKmh * DriftAngle * DriftPointsFactor * dt;
      Score = static_cast<int>(driftPoints_);
    }
  }
}

void RaceMode::Finish() {
  // Finish can be called by name as well as by the clock; this keeps the prize from being paid
  // twice.
  if (Finished) return;
  Finished = true;
  SettingsStore& prefs = Prefs(world());
  std::string key = keys::TrackScore(TrackNumber);
  int best = prefs.GetInt(key, 0);
  // Equalling the old best does not count as a new one.
  NewBest = Score > best;
  if (NewBest) prefs.SetInt(key, Score);
  // The fraction is dropped: 125 points at 0.5 pay 62.
  Prize = static_cast<int>(static_cast<float>(Score) * PrizePerPoint);
  if (Prize > 0) {
    // Summed in 64 bits and then capped, so a very large balance stops at INT32_MAX and does not
    // wrap to a negative one.
    int64_t money = static_cast<int64_t>(prefs.GetInt(keys::Money, StartMoney)) + Prize;
    prefs.SetInt(keys::Money, static_cast<int32_t>(std::min<int64_t>(money, INT32_MAX)));
  }
  ShowLabels();
  if (ResultText)
    ResultText->SetText("Score " + std::to_string(Score) +
                        (NewBest ? "  New best!" : "  Best " + std::to_string(best)) + "\nPrize " +
                        std::to_string(Prize) + " $");
  if (ResultPanel) ResultPanel->SetActive(true);
}

void RaceMode::ShowLabels() {
  if (TimeText) {
    char buf[16];
    // Rounded up, so 89.2 seconds show as 1:30 and 0:00 appears only when the time is up.
    int t = static_cast<int>(std::ceil(std::max(0.f, TimeLeft)));
    std::snprintf(buf, sizeof buf, "%d:%02d", t / 60, t % 60);
    TimeText->SetText(buf);
  }
  if (ScoreText) ScoreText->SetText(std::to_string(Score));
  if (LapText)
    LapText->SetText(Kind == RaceKind::Laps
                         ? "Lap " + std::to_string(Laps + 1)
                         : "Drift " + std::to_string(static_cast<int>(DriftAngle)) + "°");
}

}  // namespace carcity
