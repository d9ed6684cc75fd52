#pragma once
// The timed game mode of a track: the player has `TimeLimit` seconds to score. On a circuit each
// checkpoint along the centre line passed in order scores `CheckpointPoints` and each full lap
// `LapPoints` more; in a drift area a slide (the car moving at least `DriftMinAngle` degrees away
// from where it points, above `DriftMinSpeed` km/h) scores its speed times its angle every
// second. At the end the best score is kept under <track>"TrackScore" and the score pays a prize
// in garage money ("Money").
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/vector.h"

namespace carcity {

class Text;

enum class RaceKind { Laps, Drift };

class RaceMode : public Component {
  CARCITY_COMPONENT(RaceMode)
  CARCITY_FIELD_TABLE(RaceMode)

 public:
  int TrackNumber = 0;
  RaceKind Kind = RaceKind::Laps;
  float TimeLimit = 90;
  std::vector<Vector3> Checkpoints;  // in driving order; the last leads back to the first
  float CheckpointRadius = 12;
  int CheckpointPoints = 100;
  int LapPoints = 500;
  float DriftMinAngle = 15;
  float DriftMinSpeed = 20;
  float DriftPointsFactor = 0.05f;  // points per (km/h × degree) per second
  float PrizePerPoint = 0.5f;       // garage money per point
  int StartMoney = 50000;           // the balance while "Money" was never stored
  Ref<Transform> Car;               // the player's car; found by the tag "Player" when empty
  Ref<Text> TimeText, ScoreText, LapText, ResultText;
  Ref<GameObject> ResultPanel;

  // State.
  float TimeLeft = 0;
  int Score = 0;
  int Laps = 0;
  int NextCheckpoint = 0;
  bool Finished = false;
  int Prize = 0;
  bool NewBest = false;
  float DriftAngle = 0;  // degrees, this frame
  float SpeedKmh = 0;

  void Start() override;
  void Update() override;
  // Ends the run now (also when the time is up): stores the best score and pays the prize.
  void Finish();
  // Starts a new run on the same track.
  void Restart();

 private:
  void Track(float dt);
  void ShowLabels();
  float driftPoints_ = 0;
  Vector3 lastPos_;
  bool havePos_ = false;
};

}  // namespace carcity
