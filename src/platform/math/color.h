/*
 * Holds a colour as floats for arithmetic or as bytes, and converts between the two. The float
 * operators work channel by channel and do not clamp, so a sum or product may pass 1;
 * Color32::From brings it back into range.
 */
#pragma once
// RGBA colour, each channel from 0 to 1.
#include <cstdint>

#include "platform/math/mathf.h"

namespace carcity {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
  // Alpha is scaled too: opaque white times 0.5 gives {0.5, 0.5, 0.5, 0.5}.
  Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  static Color Lerp(Color x, Color y, float t) {
    t = Mathf::Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
};

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Color32&) const = default;
  static Color32 From(Color c) {
    // The cast truncates, so adding 0.5 rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128.
    // Clamping first keeps the result within a byte, so 2.0 gives 255.
    auto q = [](float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.f + 0.5f); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
  }
  Color ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
};

}  // namespace carcity
