/*
 * Works out how large a canvas unit is on screen, and which canvases are drawn in what order.
 * screenSize keeps both sides at 1 or more, so the logarithms in scaleFactor stay finite.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/screen.h"
#include "platform/core/world.h"

namespace carcity {

Vector2 Canvas::screenSize() const {
  Screen fallback;
  const Screen* s = world().service<Screen>();
  if (!s) s = &fallback;
  return {static_cast<float>(std::max(1, s->width)), static_cast<float>(std::max(1, s->height))};
}

float Canvas::scaleFactor() const {
  if (!scaleWithScreenSize) return constantScaleFactor > 0.f ? constantScaleFactor : 1.f;
  if (referenceResolution.x <= 0.f || referenceResolution.y <= 0.f) return 1.f;
  Vector2 screen = screenSize();
  // With a 1920x1080 reference, a 3840x1080 window gives logs 1 and 0; a match of 0.5 blends them
  // to 0.5, a scale of about 1.41.
  float logWidth = std::log2(screen.x / referenceResolution.x);
  float logHeight = std::log2(screen.y / referenceResolution.y);
  float t = Mathf::Clamp01(matchWidthOrHeight);
  return std::exp2(logWidth + (logHeight - logWidth) * t);
}

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (t->gameObject()->GetComponent<Canvas>()) return false;
  return true;
}

std::vector<Canvas*> RootCanvasesInDrawOrder(World& world) {
  std::vector<Canvas*> out;
  for (Canvas* c : world.FindObjectsOfType<Canvas>())
    if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  // Stable, so canvases with equal orders keep the order they were found in.
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });
  return out;
}

}  // namespace carcity
