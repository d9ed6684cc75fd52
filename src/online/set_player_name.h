#pragma once
// The online name entry: the name typed here becomes the profile's PlayerName (and the nickname
// other players see) once it has at least 4 characters. The age and offender number on the card
// are drawn anew each visit and never stored.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace carcity {

class InputField;
class Text;

class SetPlayerName : public Component {
  CARCITY_COMPONENT(SetPlayerName)

 public:
  static constexpr int kMinNameLength = 4;  // characters, not bytes

  Ref<GameObject> Player;  // carries the name's input field
  Ref<GameObject> inputPanel;
  Ref<InputField> PlayerText;
  Ref<Text> playerName, playerAge, playerRandomNumber;
  Ref<GameObject> nextBtn;

  void Start() override;
  void FixedUpdate() override;
  void Authorization();
};

}  // namespace carcity
