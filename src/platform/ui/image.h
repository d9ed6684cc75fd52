#pragma once
// A picture or a plain coloured rectangle. Filled images show part of themselves (progress bars,
// health bars, radial timers) by fillAmount.
#include <memory>

#include "platform/render/texture.h"
#include "platform/ui/graphic.h"

namespace carcity {

class Image : public Graphic {
  CARCITY_COMPONENT_NO_METHODS(Image)
 public:
  enum class Type { Simple, Filled };

  std::shared_ptr<Texture2D> texture;  // none: plain colour
  Rect uvRect{0, 0, 1, 1};             // part of the texture shown (v up, as UiQuad::uv)
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.f;
  int fillOrigin = 0;  // see UiQuad: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top
  bool fillClockwise = true;
  bool preserveAspect = false;  // fit the texture's aspect inside the rectangle, centred

  void AppendDraws(std::vector<UiDraw>& out, const UiFrame& frame, Vector2 size) const override;
};

}  // namespace carcity
