#pragma once
// A label that shows the profile's city money followed by "₽", refreshed every frame.
#include "platform/core/component.h"

namespace carcity {

class Text;

class MoneyCounter : public Component {
  CARCITY_COMPONENT_NO_METHODS(MoneyCounter)

 public:
  Ref<Text> txt;  // the label on this object, taken when created

  void Awake() override;
  void Update() override;
};

}  // namespace carcity
