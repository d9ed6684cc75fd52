/*
 * Gives the clamping, blending, stepping and wrapping on which the colour and rotation code
 * builds. The angle helpers rest on Repeat, through DeltaAngle, so they cross 360 the short way.
 */
#pragma once
// Scalar helpers. Angles are in degrees at the API.
#include <algorithm>
#include <cmath>

namespace carcity {

struct Mathf {
  static constexpr float PI = 3.14159265358979f;
  static constexpr float Deg2Rad = PI / 180.f;
  static constexpr float Rad2Deg = 180.f / PI;
  static constexpr float Epsilon = 1e-6f;

  static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  static float InverseLerp(float a, float b, float v) {
    // Equal bounds give 0 instead of a division by zero.
    return a == b ? 0.f : Clamp01((v - a) / (b - a));
  }
  // Shortest signed difference from `current` to `target`, in (-180, 180].
  static float DeltaAngle(float current, float target) {
    // From 350 to 10 the difference is -340, which Repeat turns into 20; from 10 to 350 it is 340,
    // which becomes -20.
    float d = Repeat(target - current, 360.f);
    if (d > 180.f) d -= 360.f;
    return d;
  }
  // Moves an angle toward another the shorter way round, by a factor clamped to [0, 1].
  static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
  static float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
  }
  static float MoveTowardsAngle(float current, float target, float maxDelta) {
    float d = DeltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    // The result is not wrapped: 350 toward 10 by 15 gives 365.
    return MoveTowards(current, current + d, maxDelta);
  }
  static float Repeat(float t, float length) {
    // floor makes negative input wrap upward: -30 with length 360 gives 330. The clamp catches
    // rounding at the ends.
    return Clamp(t - std::floor(t / length) * length, 0.f, length);
  }
  static float PingPong(float t, float length) {
    t = Repeat(t, length * 2.f);
    // With length 3, a t of 4 comes back as 2.
    return length - std::fabs(t - length);
  }
  static float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = t * t * (3.f - 2.f * t);
    return from + (to - from) * t;
  }
  static bool Approximately(float a, float b) {
    // The tolerance grows with the values, but stays at least 8e-6 near zero.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8);
  }
  static float Sign(float v) { return v >= 0.f ? 1.f : -1.f; }
};

}  // namespace carcity
