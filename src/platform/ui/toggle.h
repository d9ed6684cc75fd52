#pragma once
// An on/off switch: a click flips isOn and calls onValueChanged with the new state. The check-mark
// graphic is shown while on.
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace carcity {

class Toggle : public Selectable, public IPointerClickHandler {
  CARCITY_COMPONENT(Toggle)
 public:
  Ref<Graphic> graphic;  // the check mark
  UiEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Calls onValueChanged when the state changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick(const PointerEventData& e) override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void UpdateGraphic();
  bool isOn_ = false;
};

}  // namespace carcity
