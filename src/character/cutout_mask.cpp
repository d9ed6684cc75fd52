/*
 * Keeps a private copy of the base material with its stencil test changed, rebuilt when the base
 * differs, leaving the shared material untouched.
 */
#include "character/cutout_mask.h"

namespace carcity {

std::shared_ptr<Material> CutoutMask::GetModifiedMaterial(std::shared_ptr<Material> base) const {
  if (!copy_ || copySource_ != base) {
    copy_ = base ? std::make_shared<Material>(*base) : MakeDefaultUiMaterial();
    copy_->SetFloat(kStencilCompProperty, static_cast<float>(UiStencilCompare::NotEqual));
    copySource_ = base;
  }
  return copy_;
}

}  // namespace carcity
