/*
 * Builds, blends and takes apart rotations held as quaternions. AngleAxis is the base for Euler
 * and for half turns, while LookRotation goes through a basis matrix and FromBasis. RotateTowards
 * measures with Angle and then leaves the step to Slerp, which hands nearly equal rotations to
 * Lerp. Degenerate input, such as a zero axis or direction, mostly ends in the identity instead of
 * a division by zero.
 */
#include "platform/math/quaternion.h"

#include <cmath>

namespace carcity {

Vector3 Quaternion::operator*(Vector3 v) const {
  // v' = v + 2w(q x v) + 2 q x (q x v)
  Vector3 q{x, y, z};
  // Two cross products replace the full product q * v * inverse(q). This holds for unit
  // quaternions; another length would also scale the vector.
  Vector3 t = Vector3::Cross(q, v) * 2.f;
  return v + t * w + Vector3::Cross(q, t);
}

Quaternion Quaternion::normalized() const {
  float m = std::sqrt(Dot(*this, *this));
  if (m < 1e-12f) return identity();
  return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::normalizedOr(const Quaternion&) const {
  // Inverse of a unit quaternion is its conjugate; normalise in case of drift.
  return normalized();
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 a = axis.normalized();
  if (a.sqrMagnitude() == 0.f) return identity();
  // A quaternion stores half the angle: 90 degrees about Y gives y = sin 45 = 0.7071 and w = cos
  // 45 = 0.7071.
  float h = degrees * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(h);
  return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) *
         AngleAxis(ez, Vector3::forward());
}

static float Wrap360(float a) {
  a = std::fmod(a, 360.f);
  if (a < 0) a += 360.f;
  // A tiny negative angle plus 360 can round to exactly 360 in float, which would break the [0,
  // 360) range.
  if (a >= 360.f) a -= 360.f;
  return a;
}

Vector3 Quaternion::eulerAngles() const {
  Quaternion q = normalized();
  // Rotation matrix elements needed for the Z-X-Y decomposition (R = Ry * Rx * Rz).
  float m12 = 2.f * (q.y * q.z - q.w * q.x);
  float m10 = 2.f * (q.x * q.y + q.w * q.z);
  float m11 = 1.f - 2.f * (q.x * q.x + q.z * q.z);
  float m02 = 2.f * (q.x * q.z + q.w * q.y);
  float m22 = 1.f - 2.f * (q.x * q.x + q.y * q.y);
  // Rounding can push the sine slightly past 1, where asin gives NaN.
  float sx = Mathf::Clamp(-m12, -1.f, 1.f);
  float ex = std::asin(sx);
  float ey, ez;
  if (std::fabs(sx) < 0.9999f) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {  // looking straight up or down: put all yaw into Y
    // At this pitch yaw and roll turn about the same axis, so just their combination can be
    // recovered.
    float m00 = 1.f - 2.f * (q.y * q.y + q.z * q.z);
    float m20 = 2.f * (q.x * q.z - q.w * q.y);
    ey = std::atan2(-m20, m00);
    ez = 0.f;
  }
  return {Wrap360(ex * Mathf::Rad2Deg), Wrap360(ey * Mathf::Rad2Deg), Wrap360(ez * Mathf::Rad2Deg)};
}

static Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
  // Columns r, u, f form the rotation matrix.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float tr = m00 + m11 + m22;
  Quaternion q;
  if (tr > 0) {
    // Here s is four times w. The branches divide by the largest component, so s stays well away
    // from zero; for the identity tr is 3, s is 4 and w is 1.
    float s = std::sqrt(tr + 1.f) * 2.f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.f) return identity();
  // Up crossed with forward gives right: Y x Z = X.
  Vector3 r = Vector3::Cross(up, f);
  if (r.sqrMagnitude() < 1e-10f) {
    // forward parallel to up: rotate from +Z straight onto forward
    return FromToRotation(Vector3::forward(), f);
  }
  r = r.normalized();
  Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.normalized(), b = to.normalized();
  if (a.sqrMagnitude() == 0.f || b.sqrMagnitude() == 0.f) return identity();
  float d = Vector3::Dot(a, b);
  if (d > 0.999999f) return identity();
  if (d < -0.999999f) {
    // A half turn needs an axis at right angles to a. The cross with right vanishes when a lies
    // along X, and then up serves instead.
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // The cross product has length sin and w is 1 + cos, which is the half-angle quaternion before
  // scaling. For 90 degrees that is 1 and 1, normalised to 0.7071 each.
  return Quaternion{c.x, c.y, c.z, 1.f + d}.normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  float d = Dot(a, b);
  // q and -q are the same rotation; flipping one takes the shorter arc.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For nearly equal rotations sin(th) nears zero and the division below would lose precision.
  if (d > 0.9995f) return Lerp(a, b, t);
  float th = std::acos(d);
  float s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
      .normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  float d = std::fabs(Dot(a.normalized(), b.normalized()));
  return d >= 1.f ? 0.f : 2.f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.f) return to;
  // Slerp clamps the fraction, so a step larger than the remaining angle stops at the target: 30 /
  // 20 counts as 1.
  return Slerp(from, to, maxDegrees / angle);
}

}  // namespace carcity
