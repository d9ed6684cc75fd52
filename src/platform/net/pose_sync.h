#pragma once
// Keeps a networked object's pose in step on every client. On the owner's side it sends the
// object's world position and rotation on the unreliable pose channel `sendRate` times a second,
// with a small block of extra floats the game fills (animator speed, grounded, a car's wheel
// spin ...). On the other clients it shows the object `interpolationDelay` seconds in the past,
// between the two received poses around that moment, and carries it on along its last velocity for
// at most `maxExtrapolation` seconds when poses stop. Poses are timed by the sender's clock (sent
// with each pose), so jitter on the way does not show, and a pose older than the newest one seen
// is dropped: a copy never moves back in time.
//
// The object needs a NetworkView. A remote copy's Transform is written every frame, so a rigid body
// on it should be kinematic.
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace carcity {

class NetworkView;

class PoseSync : public Component {
  CARCITY_COMPONENT_NO_METHODS(PoseSync)
  CARCITY_FIELD_TABLE(PoseSync)
 public:
  // At most this many extra floats travel with a pose (the pose channel's payload limit).
  static constexpr int kMaxExtra = 7;

  float sendRate = 20;              // poses per second from the owner
  float interpolationDelay = 0.1f;  // seconds behind the newest pose (about two send intervals)
  float maxExtrapolation = 0.25f;   // seconds a copy carries on past its newest pose
  // Owner: fills the extra floats of the next pose (called once per pose sent).
  std::function<void(std::vector<float>& extra)> writeExtra;
  // Copy: gets the extra floats of the pose being shown (the earlier of the two interpolated).
  std::function<void(const std::vector<float>& extra)> readExtra;

  // Readable state ("get PoseSync.<field>").
  int posesSent = 0;
  int posesReceived = 0;
  int posesDropped = 0;  // late, out of order, malformed
  bool hasPose = false;  // a copy has received at least one pose
  bool extrapolating = false;
  std::vector<float> extra;  // copy: the extras last handed to readExtra; owner: last sent

  // Called by the network service with a received pose of this object's view.
  void OnPoseReceived(Vector3 position, Quaternion rotation, const std::vector<uint8_t>& payload);
  // A copy was just placed by other means (out of a car, a respawn): the poses held so far are
  // forgotten, the copy stays where it was put until the owner's next pose, which it then takes
  // at once. A pose sent before that moment and arriving after it is dropped.
  void Rebase();

  void Update() override;

 private:
  struct Sample {
    double senderTime = 0;  // seconds, the owner's clock
    Vector3 position;
    Quaternion rotation;
    std::vector<float> extra;
  };
  NetworkView* View();
  void SendIfDue();
  void ShowCopy();
  double Now() const;

  NetworkView* view_ = nullptr;
  double nextSend_ = 0;
  std::deque<Sample> samples_;  // oldest first, strictly increasing senderTime
  double clockOffset_ = 0;      // local time minus sender time, the lowest seen (then drifting)
  bool haveOffset_ = false;
  double shownTime_ = -1e300;  // sender time last shown; never goes back
  int32_t streamOwner_ = 0;    // the actor whose poses the samples are
  double rebasedAfter_ = 0;    // after a Rebase: the newest sender time it forgot
  bool rebased_ = false;
};

}  // namespace carcity
