#pragma once
// Which part of a UI quad its fill shows. (u, v) is the position inside the quad, u to the right
// and v up, both 0..1. The GL UI shader does the same test.
#include <cmath>

#include "platform/render/render_types.h"

namespace carcity {

inline bool FillCovers(const UiQuad& q, float u, float v) {
  float amount = Mathf::Clamp01(q.fillAmount);
  switch (q.fill) {
    case FillMethod::None:
      return true;
    case FillMethod::Horizontal:
      return q.fillOrigin == 1 ? u >= 1.f - amount : u <= amount;
    case FillMethod::Vertical:
      return q.fillOrigin == 1 ? v >= 1.f - amount : v <= amount;
    case FillMethod::Radial360: {
      if (amount >= 1.f) return true;
      if (amount <= 0.f) return false;
      constexpr float kTau = Mathf::PI * 2.f;
      static constexpr float kStart[4] = {-Mathf::PI / 2, 0.f, Mathf::PI / 2, Mathf::PI};
      float start = kStart[((q.fillOrigin % 4) + 4) % 4];
      float a = std::atan2(v - 0.5f, u - 0.5f);
      float d = q.fillClockwise ? start - a : a - start;
      d = std::fmod(d, kTau);
      if (d < 0) d += kTau;
      return d <= amount * kTau;
    }
  }
  return true;
}

}  // namespace carcity
