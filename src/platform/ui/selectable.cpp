/*
 * Pointer events set flags that UpdateTint turns into one colour, disabled winning over pressed
 * and pressed over highlighted. It also runs in LateUpdate, so a change to interactable or a
 * colour shows without an event.
 */
#include "platform/ui/selectable.h"

#include "platform/core/game_object.h"

namespace carcity {

Graphic* Selectable::target() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return gameObject()->GetComponent<Graphic>();
}

void Selectable::UpdateTint() {
  Graphic* g = target();
  if (!g) return;
  if (!interactable)
    g->tint = disabledColor;
  else if (pointerDown_)
    g->tint = pressedColor;
  else if (pointerInside_)
    g->tint = highlightedColor;
  else
    g->tint = normalColor;
}

void Selectable::OnPointerDown(const PointerEventData&) {
  pointerDown_ = true;
  UpdateTint();
}

void Selectable::OnPointerUp(const PointerEventData&) {
  pointerDown_ = false;
  UpdateTint();
}

void Selectable::OnPointerEnter(const PointerEventData&) {
  pointerInside_ = true;
  UpdateTint();
}

void Selectable::OnPointerExit(const PointerEventData&) {
  pointerInside_ = false;
  UpdateTint();
}

void Selectable::OnSelect() {
  selected_ = true;
}
void Selectable::OnDeselect() {
  selected_ = false;
}

void Selectable::OnDisable() {
  // A disabled component receives no later up or exit event, so stale flags would show it as
  // pressed when enabled again.
  pointerInside_ = pointerDown_ = false;
  UpdateTint();
}

}  // namespace carcity
