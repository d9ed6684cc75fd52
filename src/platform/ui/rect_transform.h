#pragma once
// Layout of UI objects: each UI object carries a RectTransform next to its Transform. Its rectangle
// is placed inside the parent's rectangle (the nearest ancestor RectTransform, or the Canvas,
// which covers the whole screen).
//
// Coordinates: x to the right and y DOWNWARDS everywhere, in canvas units (screen pixels divided
// by the canvas scale factor). Anchor and pivot (0, 0) are the TOP-LEFT corner, (1, 1) the
// bottom-right corner. Screen rectangles are window pixels, origin top-left. The Transform's local
// scale (x, y) scales an object and its children about its pivot; rotation is not used by the UI.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/vector.h"
#include "platform/render/rect.h"

namespace carcity {

class Canvas;

// Where an object's local units land on screen: pixel = origin + local * scale, with local
// measured from the object's pivot.
struct UiFrame {
  Vector2 origin;
  Vector2 scale{1, 1};
  Vector2 ToScreen(Vector2 local) const {
    return {origin.x + local.x * scale.x, origin.y + local.y * scale.y};
  }
};

class RectTransform : public Component {
  CARCITY_COMPONENT_NO_METHODS(RectTransform)
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;         // pivot's offset from its anchor point
  Vector2 sizeDelta{100.f, 100.f};  // size beyond the anchors' span

  // Fills the parent: anchors (0, 0)..(1, 1), no offsets.
  void Stretch();
  // Anchored at one point of the parent (anchorMin = anchorMax = pivot = `anchor`).
  void Place(Vector2 anchor, Vector2 position, Vector2 size);

  // Own size in canvas units, and the rectangle relative to the pivot: (-pivot * size, size).
  Vector2 size() const;
  Rect rect() const;
  // False when the object is not under a Canvas.
  bool TryGetFrame(UiFrame& frame) const;
  // The rectangle in window pixels, origin top-left; empty when not under a Canvas.
  Rect GetScreenRect() const;
  // A window pixel position in this object's local units (from the pivot, y down), as `rect()`.
  bool ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const;
  // The root canvas above (or on) this object; null when there is none.
  Canvas* canvas() const;
};

// Frame and size (canvas units) of a UI object: a root Canvas covers the screen, other objects
// follow their RectTransform inside the nearest ancestor with one. False when not under a Canvas.
bool ComputeUiLayout(const GameObject* go, UiFrame& frame, Vector2& size);

}  // namespace carcity
