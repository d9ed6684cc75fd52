#pragma once
// Things the UI draws. A Graphic sits on an object with a RectTransform under a Canvas; it is
// drawn, and hit by the pointer when raycastTarget is set, while its object is active and the
// component enabled.
#include <vector>

#include "platform/core/component.h"
#include "platform/math/color.h"
#include "platform/render/render_types.h"
#include "platform/ui/rect_transform.h"

namespace carcity {

class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
  // Set by controls, multiplied into the colour: a Selectable's state tint, a Toggle's fade.
  Color tint = Color::white();
  float alpha = 1.f;

  Color drawColor() const {
    Color c = color * tint;
    c.a *= alpha;
    return c;
  }
  RectTransform* rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }
  Vector2 pivot() const {
    RectTransform* rt = rectTransform();
    return rt ? rt->pivot : Vector2{0.5f, 0.5f};
  }
  // Whether a window pixel position hits this graphic (inside its screen rectangle).
  virtual bool Raycast(Vector2 screenPosition) const;
  // Adds what this graphic draws, given its layout (frame and size in canvas units).
  virtual void AppendDraws(std::vector<UiDraw>& out, const UiFrame& frame, Vector2 size) const = 0;

 protected:
  static Rect ScreenRectOf(const UiFrame& frame, Vector2 size, Vector2 pivot);
};

}  // namespace carcity
