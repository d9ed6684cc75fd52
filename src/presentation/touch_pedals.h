#pragma once
// The phone's driving controls (--mobile): on-screen pedals, steering arrows, handbrake and
// nitrous. Fingers (or the mouse) held on them feed the "Vertical" and "Horizontal" axes and the
// "Handbrake" and "Nitro" buttons, as keys and pads do.
#include "platform/core/component.h"

namespace carcity {

class RectTransform;

class TouchPedals : public Component {
  CARCITY_COMPONENT_NO_METHODS(TouchPedals)

 public:
  Ref<RectTransform> Gas, Brake, Left, Right, Handbrake, Nitro;
  void Update() override;
  void OnDisable() override;
};

}  // namespace carcity
