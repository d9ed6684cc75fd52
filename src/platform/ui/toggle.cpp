/*
 * Keeps an on/off state and shows it through the check mark's alpha. A click goes through SetIsOn,
 * which returns early on an unchanged state, so listeners hear only real changes.
 */
#include "platform/ui/toggle.h"

namespace carcity {

CARCITY_METHODS(Toggle, .Add("SetIsOn", &Toggle::SetIsOn))

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  UpdateGraphic();
  onValueChanged.Invoke(world(), on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  UpdateGraphic();
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::UpdateGraphic() {
  if (Graphic* g = graphic.get()) g->alpha = isOn_ ? 1.f : 0.f;
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  UpdateGraphic();
}

void Toggle::LateUpdate() {
  Selectable::LateUpdate();
  // Repeated here so that a graphic assigned later also matches the state.
  UpdateGraphic();
}

}  // namespace carcity
