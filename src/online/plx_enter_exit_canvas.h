#pragma once
// On the HUD object tagged "GameManager": switches between the on-foot and the in-car control
// panels.
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace carcity {

enum class DisplayType { OnFoot = 0, InVehicle = 1 };

class Plx_EnterExitCharacterUICanvas : public Component {
  CARCITY_COMPONENT_NO_METHODS(Plx_EnterExitCharacterUICanvas)
  CARCITY_FIELD_TABLE(Plx_EnterExitCharacterUICanvas)

 public:
  DisplayType displayType = DisplayType::OnFoot;
  Ref<GameObject> UisInVehicle, UisOnFoot;

  void OnEnable() override;
  void Start() override;
  void Update() override;
};

}  // namespace carcity
