/*
 * Defines a rotation as four floats, with the identity as default. Products combine rotations and
 * turn vectors; the named constructors build rotations from angles or directions.
 */
#pragma once
// Rotations. Euler angles are in degrees and applied Z first, then X, then Y.
#include "platform/math/vector.h"

namespace carcity {

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  // Compares exact components, so q and -q are unequal although they turn a vector alike.
  bool operator==(const Quaternion&) const = default;

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  // Composes right to left: (a * b) * v turns v by b first, then by a. The product is not
  // normalised again, so long chains drift slowly from unit length.
  Quaternion operator*(const Quaternion& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
            w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  Vector3 operator*(Vector3 v) const;

  static float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  Quaternion normalized() const;
  // Negating x, y and z reverses the turn. An all-zero quaternion comes out as the identity.
  Quaternion inverse() const { return Quaternion{-x, -y, -z, w}.normalizedOr(*this); }

  static Quaternion AngleAxis(float degrees, Vector3 axis);
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  Vector3 eulerAngles() const;  // each in [0, 360)
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);  // t clamped to [0, 1]
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);   // t clamped, normalised
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
  static float Angle(Quaternion a, Quaternion b);

 private:
  Quaternion normalizedOr(const Quaternion& self) const;
};

}  // namespace carcity
