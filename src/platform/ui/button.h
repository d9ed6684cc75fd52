#pragma once
// A push button: a click (press and release on it) calls onClick while it is interactable.
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace carcity {

class Button : public Selectable, public IPointerClickHandler {
  CARCITY_COMPONENT(Button)
 public:
  UiEvent<> onClick;

  void OnPointerClick(const PointerEventData& e) override { Press(); }
  // What a click does: onClick, when interactable and active.
  void Press();
};

}  // namespace carcity
