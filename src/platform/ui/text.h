#pragma once
// A text label. The text is UTF-8; fontSize is in canvas units, so it scales with the canvas.
#include <memory>
#include <string>

#include "platform/render/font.h"
#include "platform/ui/graphic.h"

namespace carcity {

// clang-format off
enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
// clang-format on

class Text : public Graphic {
  CARCITY_COMPONENT(Text)
 public:
  Text() { color = Color(0.196f, 0.196f, 0.196f, 1.f); }

  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;  // break lines to fit the width
  float lineSpacing = 1.f;
  std::shared_ptr<Font> font;  // none: the renderer's font
  // A dark rim round the letters (alpha 0: none), `outlineWidth` canvas units wide, so a label
  // over the 3D scene stays readable in front of bright things.
  Color outline{0, 0, 0, 0};
  float outlineWidth = 2.f;

  const std::string& text() const { return text_; }
  void SetText(const std::string& text) { text_ = text; }

  void AppendDraws(std::vector<UiDraw>& out, const UiFrame& frame, Vector2 size) const override;

 private:
  std::string text_;
};

}  // namespace carcity
