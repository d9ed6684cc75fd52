#pragma once
// A Mask on a UI object limits what its children draw to the shape of the object's own graphic
// (where that graphic shows: inside its rectangle, its fill, and its texture's alpha). The graphic
// itself is drawn too unless showMaskGraphic is off. Masks nest: a child inside two masks shows
// only where both let it. Without an enabled graphic on its object a Mask does nothing.
//
// How it draws: the mask's graphic adds one to the UI's stencil where it shows (inside the masks
// above it), the children draw where the stencil equals the mask's depth, and the graphic is
// drawn again afterwards, taking the one away.
#include "platform/core/component.h"

namespace carcity {

class Graphic;

class Mask : public Component {
  CARCITY_COMPONENT_NO_METHODS(Mask)
 public:
  bool showMaskGraphic = true;

  // The enabled graphic on the same object that gives the shape, if any.
  Graphic* graphic() const;
  // Enabled, with a graphic: it masks its children.
  bool masking() const;
};

}  // namespace carcity
