/*
 * Uses the first enabled Graphic on the mask's own object as its shape; without one nothing is
 * masked.
 */
#include "platform/ui/mask.h"

#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"

namespace carcity {

Graphic* Mask::graphic() const {
  for (Graphic* g : gameObject()->GetComponents<Graphic>())
    if (g->enabled()) return g;
  return nullptr;
}

bool Mask::masking() const {
  return enabled() && graphic() != nullptr;
}

}  // namespace carcity
