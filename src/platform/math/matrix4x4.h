#pragma once
// 4x4 matrix, column-major (m[column * 4 + row]) as OpenGL expects it.
#include <array>

#include "platform/math/quaternion.h"

namespace carcity {

struct Matrix4x4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  static Matrix4x4 identity() { return {}; }
  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector3 MultiplyPoint(Vector3 p) const;   // with perspective divide
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  Vector3 MultiplyVector(Vector3 v) const;
  Matrix4x4 inverse() const;
  Matrix4x4 transpose() const;

  static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
  // Left-handed view space looking down +Z, clip depth -1..1 (OpenGL).
  static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  // World-to-camera for a camera at `pos` with rotation `rot` (camera looks along its +Z).
  static Matrix4x4 View(Vector3 pos, Quaternion rot);
};

}  // namespace carcity
