#include "platform/net/pose_sync.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/net/world_link.h"

namespace carcity {

namespace {
template <std::size_t I>
float ExtraAt(const PoseSync& p) {
  return I < p.extra.size() ? p.extra[I] : 0.f;
}
}  // namespace

CARCITY_FIELDS(PoseSync,
               .Add("sendRate", &PoseSync::sendRate)
                   .Add("interpolationDelay", &PoseSync::interpolationDelay)
                   .Add("maxExtrapolation", &PoseSync::maxExtrapolation)
                   .Add("posesSent", &PoseSync::posesSent)
                   .Add("posesReceived", &PoseSync::posesReceived)
                   .Add("posesDropped", &PoseSync::posesDropped)
                   .Add("hasPose", &PoseSync::hasPose)
                   .Add("extrapolating", &PoseSync::extrapolating)
                   .Add("extraCount",
                        [](const PoseSync& p) { return static_cast<int>(p.extra.size()); })
                   .Add("extra0", ExtraAt<0>)
                   .Add("extra1", ExtraAt<1>)
                   .Add("extra2", ExtraAt<2>)
                   .Add("extra3", ExtraAt<3>))

namespace {

// The pose payload: u32 sender time in milliseconds, then the extra floats, little-endian.
constexpr std::size_t kTimeBytes = 4;
static_assert(kTimeBytes + PoseSync::kMaxExtra * 4 <= net::kMaxPosePayloadBytes);

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t GetU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// How long ago (in the sender's clock) poses count as one stream: an owner that stopped sending
// for longer (paused, reconnected) starts afresh instead of being interpolated across the gap.
constexpr double kStreamGap = 2.0;
// The clock offset is the lowest delay seen; it creeps up this fast (seconds per second) so a
// path that got slower for good is followed.
constexpr double kOffsetCreep = 0.02;
constexpr std::size_t kMaxSamples = 64;

}  // namespace

double PoseSync::Now() const {
  return world().time().unscaledTime;
}

NetworkView* PoseSync::View() {
  if (!view_) view_ = gameObject()->GetComponent<NetworkView>();
  return view_;
}

void PoseSync::Update() {
  NetworkView* nv = View();
  if (!nv || !nv->service || nv->viewID == 0) return;
  if (nv->isMine()) {
    samples_.clear();
    hasPose = false;
    haveOffset_ = false;
    shownTime_ = -1e300;
    extrapolating = false;
    SendIfDue();
  } else {
    ShowCopy();
  }
}

void PoseSync::SendIfDue() {
  if (sendRate <= 0 || !view_->service->client().InRoom()) return;  // e.g. reconnecting
  double now = Now();
  if (now < nextSend_) return;
  double interval = 1.0 / sendRate;
  // Keep the rhythm, but never send a burst to catch up after a long frame.
  nextSend_ = std::max(nextSend_ + interval, now + interval * 0.5);
  extra.clear();
  if (writeExtra) writeExtra(extra);
  if (extra.size() > static_cast<std::size_t>(kMaxExtra)) {
    world().log().Write("PoseSync on " + name() + ": " + std::to_string(extra.size()) +
                        " extra floats, only " + std::to_string(kMaxExtra) + " are sent");
    extra.resize(kMaxExtra);
  }
  std::vector<uint8_t> payload;
  payload.reserve(kTimeBytes + extra.size() * 4);
  PutU32(payload, static_cast<uint32_t>(std::llround(now * 1000.0)));
  for (float f : extra) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    PutU32(payload, bits);
  }
  Transform* t = transform();
  if (view_->service->client().SendPose(view_->viewID, ToNet(t->position()), ToNet(t->rotation()),
                                        payload))
    ++posesSent;
}

void PoseSync::OnPoseReceived(Vector3 position, Quaternion rotation,
                              const std::vector<uint8_t>& payload) {
  NetworkView* nv = View();
  if (nv && nv->isMine()) return;  // ours: this client is the one that moves it
  if (payload.size() < kTimeBytes || (payload.size() - kTimeBytes) % 4 != 0 ||
      !std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
    ++posesDropped;
    return;
  }
  Sample s;
  s.senderTime = GetU32(payload.data()) / 1000.0;
  s.position = position;
  s.rotation = rotation.normalized();
  for (std::size_t i = kTimeBytes; i < payload.size(); i += 4) {
    uint32_t bits = GetU32(payload.data() + i);
    float f;
    std::memcpy(&f, &bits, 4);
    s.extra.push_back(f);
  }
  // A new owner, a sender that restarted its clock (a new session) or one that paused for long
  // starts a new stream.
  if (nv && nv->ownerActor != streamOwner_) {
    streamOwner_ = nv->ownerActor;
    samples_.clear();
    haveOffset_ = false;
    shownTime_ = -1e300;
    hasPose = false;
    rebased_ = false;
  }
  if (rebased_) {
    // Sent before the copy was placed anew (unless the sender's clock started again).
    if (s.senderTime <= rebasedAfter_ && s.senderTime + kStreamGap >= rebasedAfter_) {
      ++posesDropped;
      return;
    }
    rebased_ = false;
  }
  if (!samples_.empty() && (s.senderTime + kStreamGap < samples_.back().senderTime ||
                            s.senderTime > samples_.back().senderTime + kStreamGap)) {
    samples_.clear();
    haveOffset_ = false;
    shownTime_ = -1e300;
    hasPose = false;
  }
  if (!samples_.empty() && s.senderTime <= samples_.back().senderTime) {
    ++posesDropped;  // late or repeated: showing it would move the copy back
    return;
  }
  double offset = Now() - s.senderTime;
  if (!haveOffset_ || offset < clockOffset_) clockOffset_ = offset;
  haveOffset_ = true;
  ++posesReceived;
  bool first = !hasPose;
  hasPose = true;
  samples_.push_back(std::move(s));
  while (samples_.size() > kMaxSamples) samples_.pop_front();
  if (first) {
    // A late joiner or a fresh stream: stand where the owner is now, interpolate from here on.
    transform()->SetPositionAndRotation(position, samples_.back().rotation);
    shownTime_ = samples_.back().senderTime;
    extra = samples_.back().extra;
    if (readExtra) readExtra(extra);
  }
}

void PoseSync::Rebase() {
  if (!samples_.empty()) {
    rebasedAfter_ = std::max(samples_.back().senderTime, rebased_ ? rebasedAfter_ : -1e300);
    rebased_ = true;
  }
  samples_.clear();
  hasPose = false;
  shownTime_ = -1e300;
  extrapolating = false;
}

void PoseSync::ShowCopy() {
  if (samples_.empty()) return;
  double now = Now();
  double dt = world().time().unscaledDeltaTime;
  clockOffset_ += kOffsetCreep * dt;
  double target = now - clockOffset_ - interpolationDelay;
  if (target < shownTime_) target = shownTime_;  // never back in time
  shownTime_ = target;

  // Drop samples no longer needed: keep the last one at or before the target, and always the
  // newest two (the motion to carry on along when poses stop).
  while (samples_.size() >= 3 && samples_[1].senderTime <= target) samples_.pop_front();

  const Sample& newest = samples_.back();
  Vector3 pos;
  Quaternion rot;
  const std::vector<float>* shownExtra = &newest.extra;
  extrapolating = false;
  if (target <= samples_.front().senderTime) {
    pos = samples_.front().position;
    rot = samples_.front().rotation;
    shownExtra = &samples_.front().extra;
  } else if (target < newest.senderTime) {
    std::size_t i = 0;
    while (samples_[i + 1].senderTime <= target) ++i;
    const Sample& a = samples_[i];
    const Sample& b = samples_[i + 1];
    float u = static_cast<float>((target - a.senderTime) / (b.senderTime - a.senderTime));
    pos = Vector3::Lerp(a.position, b.position, u);
    rot = Quaternion::Slerp(a.rotation, b.rotation, u);
    shownExtra = &a.extra;
  } else {
    // Past the newest pose: carry on along the last motion for a short while, then hold.
    pos = newest.position;
    rot = newest.rotation;
    double late = target - newest.senderTime;
    if (samples_.size() >= 2 && late > 0) {
      const Sample& a = samples_[samples_.size() - 2];
      double span = newest.senderTime - a.senderTime;
      double ahead = std::min(late, static_cast<double>(maxExtrapolation));
      extrapolating = late <= maxExtrapolation;
      float f = static_cast<float>(ahead / span);
      pos = newest.position + (newest.position - a.position) * f;
      Quaternion delta = newest.rotation * a.rotation.inverse();
      if (delta.w < 0) delta = Quaternion{-delta.x, -delta.y, -delta.z, -delta.w};
      float angle = Quaternion::Angle(a.rotation, newest.rotation);
      Vector3 axis{delta.x, delta.y, delta.z};
      if (angle > 1e-3f && axis.magnitude() > 1e-6f)
        rot = (Quaternion::AngleAxis(angle * f, axis.normalized()) * newest.rotation).normalized();
    }
  }
  transform()->SetPositionAndRotation(pos, rot);
  if (*shownExtra != extra) {
    extra = *shownExtra;
    if (readExtra) readExtra(extra);
  }
}

}  // namespace carcity
