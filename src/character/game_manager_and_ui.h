#pragma once
// The on-foot HUD manager, one per player: phone or desktop layout and the local character.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace carcity {

class ThirdPersonController;

class GameManagerAndUI : public Component {
  CARCITY_COMPONENT_NO_METHODS(GameManagerAndUI)
 public:
  bool IsMobile = false;
  Ref<ThirdPersonController> PlayerCharacter;
};

}  // namespace carcity
