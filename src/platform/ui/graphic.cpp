/*
 * Works out a graphic's screen rectangle, its stencil test and the material it is drawn with.
 * MaterialForRendering writes the stencil properties into a copy and StencilOf reads the same two
 * back, so both must keep to one number encoding.
 */
#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>

namespace carcity {

Rect Graphic::ScreenRectOf(const UiFrame& frame, Vector2 size, Vector2 pivot) {
  Vector2 a = frame.ToScreen({-pivot.x * size.x, -pivot.y * size.y});
  // The corners are measured from the pivot. A negative scale swaps them, so min and fabs keep the
  // width and height from going negative.
  Vector2 b = frame.ToScreen({(1.f - pivot.x) * size.x, (1.f - pivot.y) * size.y});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

std::shared_ptr<Material> MakeDefaultUiMaterial() {
  auto m = std::make_shared<Material>("UI");
  m->name = "Default UI Material";
  m->SetFloat(kStencilCompProperty, static_cast<float>(UiStencilCompare::Always));
  m->SetFloat(kStencilRefProperty, 0.f);
  return m;
}

UiStencil StencilOf(const Material* material) {
  UiStencil st;
  if (!material || !material->HasProperty(kStencilCompProperty)) return st;
  int comp = static_cast<int>(std::lround(material->GetFloat(kStencilCompProperty)));
  // 0 (off) and unknown numbers draw as "always", as without a material.
  if (comp >= 1 && comp <= 8) st.compare = static_cast<UiStencilCompare>(comp);
  // Rounded first, then held to range: 2.6 gives 3 and 300 gives 255.
  st.ref =
      std::clamp(static_cast<int>(std::lround(material->GetFloat(kStencilRefProperty))), 0, 255);
  return st;
}

std::shared_ptr<Material> Graphic::MaterialForRendering(int maskDepth) const {
  std::shared_ptr<Material> base = material;
  if (maskDepth > 0) {
    // The graphic's own material is copied, not altered, as other graphics may share it at another
    // depth.
    if (!maskedCopy_ || maskedSource_ != material.get() || maskedDepth_ != maskDepth) {
      maskedCopy_ = material ? std::make_shared<Material>(*material) : MakeDefaultUiMaterial();
      maskedCopy_->SetFloat(kStencilCompProperty, static_cast<float>(UiStencilCompare::Equal));
      maskedCopy_->SetFloat(kStencilRefProperty, static_cast<float>(maskDepth));
      maskedSource_ = material.get();
      maskedDepth_ = maskDepth;
    }
    base = maskedCopy_;
  }
  // An override receives the cached copy itself, so what it changes in place is still there on the
  // next call.
  return GetModifiedMaterial(std::move(base));
}

bool Graphic::Raycast(Vector2 screenPosition) const {
  RectTransform* rt = rectTransform();
  return rt && rt->GetScreenRect().Contains(screenPosition);
}

}  // namespace carcity
