/*
 * Emits one quad for an image that is not fully transparent, fitting its rectangle to the
 * texture's aspect before any fill settings are added.
 */
#include "platform/ui/image.h"

namespace carcity {

void Image::AppendDraws(std::vector<UiDraw>& out, const UiFrame& frame, Vector2 size) const {
  Color c = drawColor();
  if (c.a <= 0.f) return;
  UiQuad q;
  q.rect = ScreenRectOf(frame, size, pivot());
  q.color = c;
  q.texture = texture;
  q.uv = uvRect;
  if (preserveAspect && texture && !texture->empty() && q.rect.width > 0 && q.rect.height > 0) {
    // Aspect of the shown part only. A whole 200x100 texture in a 100x100 rectangle gives 2
    // against 1, so the height becomes 50 and y moves by 25.
    float texAspect = (texture->width() * uvRect.width) / (texture->height() * uvRect.height);
    float rectAspect = q.rect.width / q.rect.height;
    if (texAspect > rectAspect) {
      float h = q.rect.width / texAspect;
      q.rect.y += (q.rect.height - h) * 0.5f;
      q.rect.height = h;
    } else {
      float w = q.rect.height * texAspect;
      q.rect.x += (q.rect.width - w) * 0.5f;
      q.rect.width = w;
    }
  }
  if (type == Type::Filled) {
    q.fill = fillMethod;
    q.fillAmount = Mathf::Clamp01(fillAmount);
    q.fillOrigin = fillOrigin;
    q.fillClockwise = fillClockwise;
  }
  out.push_back(std::move(q));
}

}  // namespace carcity
