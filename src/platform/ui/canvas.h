#pragma once
// A screen-space overlay: the root of a UI hierarchy, drawn over the 3D scene. Canvases draw in
// sortingOrder (lower first; equal orders in creation order), each in hierarchy order. A Canvas
// below another Canvas is part of that one's hierarchy.
//
// With scaleWithScreenSize, layouts are authored for referenceResolution and scale with the window:
// the scale factor blends the width and height ratios (logarithmically) by matchWidthOrHeight,
// 0 = follow the width, 1 = follow the height.
#include <vector>

#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace carcity {

class World;

class Canvas : public Component {
  CARCITY_COMPONENT_NO_METHODS(Canvas)
 public:
  int sortingOrder = 0;
  bool scaleWithScreenSize = true;
  Vector2 referenceResolution{1920.f, 1080.f};
  float matchWidthOrHeight = 0.5f;
  float constantScaleFactor = 1.f;  // used when not scaleWithScreenSize

  // Screen pixels per canvas unit, for the current Screen size.
  float scaleFactor() const;
  // The window in pixels (the World's Screen service; 1280x720 without one).
  Vector2 screenSize() const;
  // Not below another Canvas.
  bool isRootCanvas() const;
};

// The World's active root canvases in drawing order.
std::vector<Canvas*> RootCanvasesInDrawOrder(World& world);

}  // namespace carcity
