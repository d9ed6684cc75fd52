#pragma once
// Shows and hides its own object when a UI binding calls it by name.
#include "platform/core/component.h"

namespace carcity {

class PanelSwitch : public Component {
  CARCITY_COMPONENT(PanelSwitch)
 public:
  void Open();
  void Close();
  void Toggle();
  // Shown when `on`: follows a toggle's value.
  void SetShown(bool on);
};

}  // namespace carcity
