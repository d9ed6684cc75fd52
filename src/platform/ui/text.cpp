/*
 * Turns a label into draw records: one for the letters and, when the outline has alpha, four
 * shifted copies pushed before it. Empty or fully transparent text adds nothing.
 */
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

namespace carcity {

CARCITY_METHODS(Text, .Add("SetText", &Text::SetText))

void Text::AppendDraws(std::vector<UiDraw>& out, const UiFrame& frame, Vector2 size) const {
  Color c = drawColor();
  if (text_.empty() || c.a <= 0.f) return;
  UiText t;
  t.text = text_;
  t.rect = ScreenRectOf(frame, size, pivot());
  t.color = c;
  // At least one pixel, however far the canvas is scaled down.
  t.pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * std::fabs(frame.scale.y))));
  int a = static_cast<int>(alignment);
  static constexpr TextAlign kAlign[] = {TextAlign::Left, TextAlign::Center, TextAlign::Right};
  static constexpr TextVAlign kVAlign[] = {TextVAlign::Top, TextVAlign::Middle, TextVAlign::Bottom};
  // The anchors run row by row, three to a row: MiddleRight is 5, so 5 % 3 = 2 picks Right and 5 /
  // 3 = 1 picks Middle.
  t.align = kAlign[a % 3];
  t.valign = kVAlign[a / 3];
  t.wrap = wrap;
  t.lineSpacing = lineSpacing;
  t.font = font.get();
  if (outline.a > 0.f) {
    // The letters drawn dark a little off to each side first, the letters themselves on top.
    float d = std::max(1.f, outlineWidth * std::fabs(frame.scale.y));
    UiText rim = t;
    rim.color = {outline.r, outline.g, outline.b, outline.a * c.a};
    for (Vector2 o : {Vector2{-d, -d}, Vector2{d, -d}, Vector2{-d, d}, Vector2{d, d}}) {
      rim.rect = {t.rect.x + o.x, t.rect.y + o.y, t.rect.width, t.rect.height};
      out.push_back(rim);
    }
  }
  out.push_back(std::move(t));
}

}  // namespace carcity
