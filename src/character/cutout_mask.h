#pragma once
// An inverted mask: an image that, below a Mask, draws only outside the mask's shape (the
// default masked material with "_StencilComp" set to 6, not equal). A dark surround with a hole:
// a Mask whose hidden graphic is the hole, and a CutoutMask child over the whole screen. Outside
// every mask there is no shape to be outside of, and it draws nothing.
#include "platform/ui/image.h"

namespace carcity {

class CutoutMask : public Image {
  CARCITY_COMPONENT_NO_METHODS(CutoutMask)
 public:
  std::shared_ptr<Material> GetModifiedMaterial(std::shared_ptr<Material> base) const override;

 private:
  mutable std::shared_ptr<Material> copy_;
  mutable std::shared_ptr<Material> copySource_;
};

}  // namespace carcity
