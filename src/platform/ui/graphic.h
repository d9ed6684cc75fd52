#pragma once
// Things the UI draws. A Graphic sits on an object with a RectTransform under a Canvas; it is
// drawn, and hit by the pointer when raycastTarget is set, while its object is active and the
// component enabled.
//
// Its material decides only how it meets the UI's stencil: "_StencilComp" (the UiStencilCompare
// number: 3 equal, 6 not equal, 8 always) and "_Stencil" (the value compared). Without a material
// a graphic draws everywhere; below a Mask the UI draws it with a copy of its material set to
// "equal" the mask's depth, so it shows only inside the mask, and a graphic may change that copy
// further (GetModifiedMaterial).
#include <memory>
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
  std::shared_ptr<Material> material;  // none: the default UI material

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
  // The material this graphic is drawn with, given the one the UI would use (its own material,
  // or below masks the masked copy of it; none outside masks without a material of its own).
  virtual std::shared_ptr<Material> GetModifiedMaterial(std::shared_ptr<Material> base) const {
    return base;
  }
  // The material the UI draws this graphic with at `maskDepth` masks deep.
  std::shared_ptr<Material> MaterialForRendering(int maskDepth) const;

 protected:
  static Rect ScreenRectOf(const UiFrame& frame, Vector2 size, Vector2 pivot);

 private:
  // The masked copy of `material`, made again when the material or the depth changes.
  mutable std::shared_ptr<Material> maskedCopy_;
  mutable const Material* maskedSource_ = nullptr;
  mutable int maskedDepth_ = 0;
};

// The UI material's stencil properties.
inline constexpr const char* kStencilCompProperty = "_StencilComp";
inline constexpr const char* kStencilRefProperty = "_Stencil";
// A fresh default UI material: "_StencilComp" 8 (always), "_Stencil" 0.
std::shared_ptr<Material> MakeDefaultUiMaterial();
// How a graphic drawn with `material` meets the stencil (none: always passes, changes nothing).
UiStencil StencilOf(const Material* material);

}  // namespace carcity
