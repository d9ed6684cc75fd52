/*
 * Press checks IsInteractable on each call, then invokes onClick.
 */
#include "platform/ui/button.h"

namespace carcity {

CARCITY_METHODS(Button, .Add("Press", &Button::Press))

void Button::Press() {
  if (!IsInteractable()) return;
  onClick.Invoke(world());
}

}  // namespace carcity
