#pragma once
// An axis-aligned rectangle: x, y of its top-left corner, then width and height.
#include "platform/math/vector.h"

namespace carcity {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  bool operator==(const Rect&) const = default;

  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vector2 p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
  // The overlap of two rectangles; zero-sized when they do not meet.
  static Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = a.x > b.x ? a.x : b.x, y0 = a.y > b.y ? a.y : b.y;
    float x1 = a.xMax() < b.xMax() ? a.xMax() : b.xMax();
    float y1 = a.yMax() < b.yMax() ? a.yMax() : b.yMax();
    if (x1 < x0) x1 = x0;
    if (y1 < y0) y1 = y0;
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

}  // namespace carcity
