#pragma once
// A click target in the scene for the look shop: when the primary pointer goes down over this
// object's collider (a ray from the main camera, up to 100 units), it pages the shop by
// `mouseNumber`: 1 previous head, 2 next head, 3 previous colour, 4 next colour.
#include "platform/core/component.h"

namespace carcity {

class ChangePlayer;

class ObjectClicker : public Component {
  CARCITY_COMPONENT(ObjectClicker)
  CARCITY_FIELD_TABLE(ObjectClicker)

 public:
  static constexpr float kReach = 100.f;

  Ref<ChangePlayer> changePlayer;
  int mouseNumber = 0;
  int clicks = 0;  // clicks that hit this target

  void Update() override;
  // What a click on this target does.
  void Act();
};

}  // namespace carcity
