#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>

namespace carcity {

Rect Graphic::ScreenRectOf(const UiFrame& frame, Vector2 size, Vector2 pivot) {
  Vector2 a = frame.ToScreen({-pivot.x * size.x, -pivot.y * size.y});
  Vector2 b = frame.ToScreen({(1.f - pivot.x) * size.x, (1.f - pivot.y) * size.y});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

bool Graphic::Raycast(Vector2 screenPosition) const {
  RectTransform* rt = rectTransform();
  return rt && rt->GetScreenRect().Contains(screenPosition);
}

}  // namespace carcity
