/*
 * Steers a car round a closed path by chasing a point ahead of it. Start picks the nearest path
 * point, then each physics step advances Next, steers at it and sets throttle and brake from the
 * bend further on.
 */
#include "presentation/traffic_driver.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/vehicle/vehicle_controller.h"

namespace carcity {

CARCITY_FIELDS(TrafficDriver,
               .Add("Next", &TrafficDriver::Next).Add("TargetSpeed", &TrafficDriver::TargetSpeed))

void TrafficDriver::Start() {
  car_ = gameObject()->GetComponent<VehicleController>();
  if (!Path.empty()) Next = Nearest(transform()->position());
}

// Compares ground distance only, ignoring height. The first of equal points wins, and an empty
// path gives 0.
int TrafficDriver::Nearest(Vector3 p) const {
  int best = 0;
  float bestD = 1e30f;
  for (size_t i = 0; i < Path.size(); ++i) {
    float d = (Vector3{Path[i].x - p.x, 0, Path[i].z - p.z}).sqrMagnitude();
    if (d < bestD) bestD = d, best = static_cast<int>(i);
  }
  return best;
}

void TrafficDriver::FixedUpdate() {
  // The bend sum below subtracts 3 from the unsigned n, so a shorter path could wrap below zero.
  if (!car_ || Path.size() < 3) return;
  VehicleController& c = *car_;
  Vector3 pos = transform()->position();
  size_t n = Path.size();
  auto at = [&](size_t i) {
    Vector3 a = Path[i % n], b = Path[(i + 1) % n];
    Vector3 right = Vector3{b.z - a.z, 0, -(b.x - a.x)}.normalized();
    return a + right * Lane;
  };
  // Move the aim along the line until it is far enough ahead.
  for (int guard = 0; guard < static_cast<int>(n); ++guard) {
    Vector3 d = at(static_cast<size_t>(Next)) - pos;
    d.y = 0;
    if (d.magnitude() >= LookAhead) break;
    Next = static_cast<int>((static_cast<size_t>(Next) + 1) % n);
  }
  Vector3 local = transform()->InverseTransformPoint(at(static_cast<size_t>(Next)));
  // The floor of 0.1 keeps a target beside or behind the car at a steep angle to its own side;
  // full lock starts at 25 degrees.
  float angle = std::atan2(local.x, std::max(local.z, 0.1f)) * 57.29578f;
  c.steerInput = std::clamp(angle / 25.f, -1.f, 1.f);
  // Slower in bends: how much the line turns over the next stretch.
  Vector3 t0 = at(static_cast<size_t>(Next)) - at(static_cast<size_t>(Next) + n - 3);
  Vector3 t1 = at(static_cast<size_t>(Next) + 15) - at(static_cast<size_t>(Next) + 12);
  float bend = Vector3::Angle(t0, t1);
  // With TargetSpeed 70, a 45 degree bend gives 35, and the floor gives 31.5.
  float target = TargetSpeed * std::clamp(1.f - bend / 90.f, 0.45f, 1.f);
  float speed = c.speed;
  // Being 6 below target gives 0.4 throttle. From the target up to 12 above it the car coasts.
  c.throttleInput = speed < target ? std::clamp((target - speed) / 15.f, 0.2f, 0.8f) : 0.f;
  c.brakeInput = speed > target + 12 ? 0.4f : 0.f;
  c.handbrakeInput = false;
  c.boostInput = false;
}

}  // namespace carcity
