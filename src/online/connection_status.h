#pragma once
// Tells the player the room's connection is being restored: while the network service reports a
// status ("reconnecting"), the panel shows it; once the room is back the panel hides again.
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace carcity {

class Text;

class ConnectionStatus : public Component {
  CARCITY_COMPONENT_NO_METHODS(ConnectionStatus)
 public:
  Ref<GameObject> panel;  // shown only while there is something to say
  Ref<Text> label;

  void Update() override;
};

}  // namespace carcity
