#pragma once
// Marks a room slot's label on the room screen; the same object carries the slot's text.
#include "platform/core/component.h"

namespace carcity {

class playercounter : public Component {
  CARCITY_COMPONENT_NO_METHODS(playercounter)
};

}  // namespace carcity
