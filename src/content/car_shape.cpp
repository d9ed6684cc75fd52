#include "content/car_shape.h"

#include <algorithm>
#include <cmath>

namespace carcity {
namespace {

// Samples per detail level (0 the finest): points round a cross-section of the lower body and
// of the cabin, evenly spread stations along the body, the cabin and the roof, and the stations
// round each wheel arch (shares of the arch's half length).
constexpr int kBodyRing[CarShape::kDetailLevels] = {28, 20, 20};
constexpr int kCabinRing[CarShape::kDetailLevels] = {20, 16, 16};
constexpr int kBodyEven[CarShape::kDetailLevels] = {44, 30, 20};
constexpr int kCabinSteps[CarShape::kDetailLevels] = {22, 18, 18};
constexpr int kRoofSteps[CarShape::kDetailLevels] = {14, 10, 6};
const std::vector<float>& ArchSteps(int detail) {
  static const std::vector<float> steps[CarShape::kDetailLevels] = {
      {0.f, 0.1f, 0.2f, 0.3f, 0.45f, 0.6f, 0.75f, 0.9f, 1.f},
      {0.f, 0.1f, 0.2f, 0.3f, 0.45f, 0.6f, 0.75f, 0.9f, 1.f},
      {0.f, 0.1f, 0.2f, 0.3f, 0.45f, 0.6f, 0.75f, 0.9f, 1.f}};
  return steps[detail];
}
int Detail(int detail) {
  return std::clamp(detail, 0, CarShape::kDetailLevels - 1);
}

struct Knot {
  float t, v;
};

// Smooth through the knots (flat at each one), clamped at the ends.
float Curve(const std::vector<Knot>& k, float t) {
  if (t <= k.front().t) return k.front().v;
  for (size_t i = 1; i < k.size(); ++i)
    if (t <= k[i].t) {
      float f = (t - k[i - 1].t) / std::max(k[i].t - k[i - 1].t, 1e-6f);
      f = f * f * (3 - 2 * f);
      return k[i - 1].v + (k[i].v - k[i - 1].v) * f;
    }
  return k.back().v;
}

// |c|^p with the sign of c.
float SignedPow(float c, float p) {
  return std::copysign(std::pow(std::fabs(c), p), c);
}

}  // namespace

CarShape::CarShape(const CarStyle& style) : s_(style) {
  halfL_ = s_.length / 2;
  halfW_ = s_.width / 2;
  cabinFront_ = s_.cabinShift + s_.cabinLength / 2;
  cabinRear_ = s_.cabinShift - s_.cabinLength / 2;
  frontRake_ = std::max(0.05f, s_.cabinLength * s_.windshieldRake);
  rearRake_ = std::max(0.05f, s_.cabinLength * s_.rearRake);
  wheelZ_ = {s_.wheelBase / 2, -s_.wheelBase / 2};

  // Doors open between the arches (clear of their lips), the front one from about the
  // windscreen's foot. A single door ends at the pillar between the side windows (or just
  // behind the rear arch's lip on a short car); a pair shares the span between the arches, and
  // the pillar stands on the seam between them.
  const float clear = s_.wheelRadius + 0.16f;
  const float doorFront = std::min(wheelZ_[0] - clear, cabinFront_ + 0.15f);
  const float afterRear = wheelZ_[1] + clear;
  if (s_.doorsPerSide >= 2) {
    float rearEdge = std::max(cabinRear_ + 0.15f, afterRear);
    pillar_ = (doorFront + rearEdge) / 2;
    seams_.doorEdges = {doorFront, pillar_, rearEdge};
  } else {
    pillar_ =
        (cabinFront_ + cabinRear_) / 2 + (s_.rearRake - s_.windshieldRake) * s_.cabinLength * 0.25f;
    seams_.doorEdges = {doorFront, std::max(pillar_, afterRear)};
  }
  seams_.bonnetRear = cabinFront_ + 0.08f;
  seams_.bonnetFront = halfL_ - 0.14f;
  seams_.bootFront = cabinRear_ - 0.06f;
  seams_.bootRear = -halfL_ + 0.14f;
  seams_.boot = seams_.bootFront - seams_.bootRear > 0.15f;
}

float CarShape::Top(float z) const {
  const float base = s_.clearance, h = s_.bodyHeight;
  float tc = std::clamp(T(cabinFront_), 0.3f, 0.9f);
  float tf = std::max(T(wheelZ_[0]), tc + 0.02f);
  std::vector<Knot> k = {{0.f, base + h * s_.tailHeight},
                         {0.08f, base + h},
                         {tc, base + h},
                         {tf, base + h * s_.hoodHeight},
                         {1.f, base + h * s_.noseHeight}};
  float y = Curve(k, T(z));
  // Wings swell over the wheels where the line would run too close to the arches.
  const float r = s_.wheelRadius, R = r + kArchGap, inner = r + 0.02f, fall = 0.35f;
  for (float wz : wheelZ_) {
    float dz = std::fabs(z - wz);
    float f = dz <= inner ? 1.f : dz >= inner + fall ? 0.f : 1 - (dz - inner) / fall;
    f = f * f * (3 - 2 * f);
    y = std::max(y, y + (r + R + 0.08f - y) * f);
  }
  return y;
}

float CarShape::Bottom(float z) const {
  const float base = s_.clearance;
  float y = Curve({{0.f, base + 0.25f * (Top(rear()) - base)},
                   {0.1f, base},
                   {0.9f, base},
                   {1.f, base + 0.3f * (Top(front()) - base)}},
                  T(z));
  // Arches: a circle round the wheel for as far as the tyre reaches, then a short lip down to
  // the sill.
  const float r = s_.wheelRadius, R = r + kArchGap, lip = 0.1f;
  for (float wz : wheelZ_) {
    float dz = std::fabs(z - wz);
    float inner = r + 0.02f;
    float arch;
    if (dz <= inner) {
      arch = s_.wheelRadius + std::sqrt(std::max(R * R - dz * dz, 0.f));
    } else if (dz <= inner + lip) {
      float edge = s_.wheelRadius + std::sqrt(std::max(R * R - inner * inner, 0.f));
      float f = (dz - inner) / lip;
      arch = edge + (s_.clearance - edge) * f;
    } else {
      continue;
    }
    y = std::max(y, arch);
  }
  return std::min(y, Top(z) - 0.06f);
}

float CarShape::HalfWidth(float z) const {
  float t = T(z);
  float e =
      std::max(0.f, std::fabs(2 * t - 1) - 0.5f) / 0.5f;  // 0 in the middle half, 1 at the tips
  return halfW_ * (1 - s_.planTaper * e * e) * EndRound(z);
}

// Near the tips the section shrinks like the end of a pill, which rounds nose and tail in plan.
float CarShape::EndRound(float z) const {
  float t = T(z);
  float d = std::min(t, 1 - t);  // distance from the nearer tip, as a share of the length
  const float zone = 0.035f;
  if (d >= zone) return 1.f;
  float f = 1 - d / zone;
  return std::max(0.72f, std::sqrt(1 - 0.6f * f * f));
}

float CarShape::HalfWidthAt(float z, float y) const {
  float bottom = Bottom(z), top = Top(z);
  float mid = (bottom + top) / 2, hh = (top - bottom) / 2 * EndRound(z);
  if (hh <= 0 || y < mid - hh || y > mid + hh) return 0.f;
  float e = s_.boxy ? 7.f : 3.2f;
  float sy = std::clamp((y - mid) / hh, -1.f, 1.f);
  float c = std::pow(std::max(0.f, 1 - std::pow(std::fabs(sy), e)), 1 / e);
  float lean = 1 - s_.tumblehome * std::max(0.f, sy) * std::max(0.f, sy);
  return HalfWidth(z) * c * lean;
}

meshes::LoftStation CarShape::BodyRing(float z, int detail) const {
  meshes::LoftStation st;
  st.z = z;
  float bottom = Bottom(z), top = Top(z);
  float mid = (bottom + top) / 2, hh = (top - bottom) / 2;
  float shrink = EndRound(z);
  hh *= shrink;
  float hw = HalfWidth(z);
  float e = s_.boxy ? 7.f : 3.2f;
  const int ring = kBodyRing[Detail(detail)];
  for (int j = 0; j < ring; ++j) {
    float a = (-135.f + 360.f * j / ring) * Mathf::Deg2Rad;
    float c = std::cos(a), s = std::sin(a);
    float sy = SignedPow(s, 2 / e);
    float x =
        hw * SignedPow(c, 2 / e) * (1 - s_.tumblehome * std::max(0.f, sy) * std::max(0.f, sy));
    st.ring.push_back({x, mid + hh * sy});
  }
  return st;
}

std::vector<meshes::LoftStation> CarShape::BodyStations(int detail) const {
  detail = Detail(detail);
  std::vector<float> zs;
  const int even = kBodyEven[detail];
  for (int i = 0; i <= even; ++i) {
    float t = static_cast<float>(i) / even;
    // Closer together near the tips, where the nose and tail turn.
    float u = t < 0.5f ? 0.5f * std::pow(2 * t, 1.25f) : 1 - 0.5f * std::pow(2 * (1 - t), 1.25f);
    zs.push_back(-halfL_ + 2 * halfL_ * u);
  }
  const float r = s_.wheelRadius;
  for (float wz : wheelZ_)
    for (float d : ArchSteps(detail))
      for (float side : {-1.f, 1.f}) zs.push_back(wz + side * (d * (r + 0.02f)));
  for (float wz : wheelZ_)
    for (float side : {-1.f, 1.f}) zs.push_back(wz + side * (r + 0.12f));
  // The finest loft has a station on every shut line; other stations give way to them.
  std::vector<float> seamZ;
  if (detail == 0) {
    seamZ = seams_.doorEdges;
    for (float z : {seams_.bonnetRear, seams_.bonnetFront}) seamZ.push_back(z);
    if (seams_.boot)
      for (float z : {seams_.bootFront, seams_.bootRear}) seamZ.push_back(z);
  }
  std::erase_if(zs, [&](float z) {
    return std::any_of(seamZ.begin(), seamZ.end(),
                       [&](float sz) { return std::fabs(z - sz) < 0.012f; });
  });
  zs.insert(zs.end(), seamZ.begin(), seamZ.end());
  std::sort(zs.begin(), zs.end());
  std::vector<float> kept;
  for (float z : zs) {
    if (z < -halfL_ || z > halfL_) continue;
    bool seam = std::find(seamZ.begin(), seamZ.end(), z) != seamZ.end();
    if (!seam && !kept.empty() && z - kept.back() < 0.012f) continue;
    kept.push_back(z);
  }
  if (kept.back() < halfL_ - 1e-4f) kept.push_back(halfL_);
  std::vector<meshes::LoftStation> out;
  for (float z : kept) out.push_back(BodyRing(z, detail));
  return out;
}

float CarShape::Roof(float z) const {
  if (z >= cabinFront_ || z <= cabinRear_) return Top(z);
  float f = std::clamp((cabinFront_ - z) / frontRake_, 0.f, 1.f);
  float b = std::clamp((z - cabinRear_) / rearRake_, 0.f, 1.f);
  float ease = std::min(f * (2 - f), b * (2 - b));  // windscreens curve over into the roof
  float belt = Top(z);
  return belt + s_.cabinHeight * (0.05f + 0.95f * ease);
}

float CarShape::CabinBase(float z) const {
  float y = Top(z) - 0.02f;
  return std::max(0.05f, HalfWidthAt(z, y) - 0.015f);
}

float CarShape::CabinTop(float z) const {
  return std::max(0.05f, CabinBase(z) - s_.cabinTaper);
}

std::vector<meshes::LoftStation> CarShape::CabinStations(int detail) const {
  detail = Detail(detail);
  std::vector<meshes::LoftStation> out;
  const int n = kCabinSteps[detail], ring = kCabinRing[detail];
  for (int i = 0; i <= n; ++i) {
    float z = cabinRear_ + (cabinFront_ - cabinRear_) * i / n;
    meshes::LoftStation st;
    st.z = z;
    float bottom = Top(z) - 0.06f, top = Roof(z);
    float mid = (bottom + top) / 2, hh = std::max((top - bottom) / 2, 0.02f);
    float base = CabinBase(z), roof = CabinTop(z);
    for (int j = 0; j < ring; ++j) {
      float a = (-135.f + 360.f * j / ring) * Mathf::Deg2Rad;
      float sy = SignedPow(std::sin(a), 0.5f);
      float w = base + (roof - base) * (sy * 0.5f + 0.5f);
      st.ring.push_back({w * SignedPow(std::cos(a), 0.5f), mid + hh * sy});
    }
    out.push_back(std::move(st));
  }
  return out;
}

std::vector<meshes::LoftStation> CarShape::RoofStations(int detail) const {
  detail = Detail(detail);
  std::vector<meshes::LoftStation> out;
  float z0 = cabinRear_ + rearRake_ * 0.55f, z1 = cabinFront_ - frontRake_ * 0.6f;
  if (z1 - z0 < 0.1f) z0 = z1 - 0.1f;
  const int n = kRoofSteps[detail], ring = kCabinRing[detail];
  for (int i = 0; i <= n; ++i) {
    float z = z0 + (z1 - z0) * i / n;
    meshes::LoftStation st;
    st.z = z;
    float top = Roof(z) + 0.012f, bottom = Roof(z) - 0.06f;
    float mid = (bottom + top) / 2, hh = (top - bottom) / 2;
    float w = CabinTop(z) + 0.02f;
    for (int j = 0; j < ring; ++j) {
      float a = (-135.f + 360.f * j / ring) * Mathf::Deg2Rad;
      float sy = SignedPow(std::sin(a), 0.4f);
      st.ring.push_back({w * SignedPow(std::cos(a), 0.3f), mid + hh * sy});
    }
    out.push_back(std::move(st));
  }
  return out;
}

}  // namespace carcity
