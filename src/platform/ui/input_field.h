#pragma once
// A one-line text entry. Pressing it focuses it; while focused it takes the frame's typed text
// (Input::inputString): characters are added at the end, Backspace removes the last one, Return
// ends the edit (onEndEdit). Pressing elsewhere also ends the edit. The text component shows the
// text (with a blinking caret while focused), the placeholder shows while the text is empty.
#include <string>

#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_event.h"

namespace carcity {

class InputField : public Selectable, public IUpdateSelectedHandler {
  CARCITY_COMPONENT(InputField)
 public:
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  int characterLimit = 0;        // in characters (code points); 0: no limit
  float caretBlinkRate = 0.85f;  // blinks per second; 0: always shown
  // The text the game stores when the player typed nothing. While the field holds exactly this,
  // the first key typed into it replaces it instead of adding to it.
  std::string defaultText;
  UiEvent<std::string> onValueChanged;
  UiEvent<std::string> onEndEdit;

  const std::string& text() const { return text_; }
  // Cut to characterLimit; onValueChanged when it changed.
  void SetText(const std::string& text);
  void SetTextWithoutNotify(const std::string& text);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  // Ends the edit: onEndEdit with the text, if it was focused. (Disabling the field drops the
  // focus without onEndEdit.)
  void DeactivateInputField();

  void OnPointerDown(const PointerEventData& e) override;
  void OnDeselect() override;
  void OnUpdateSelected(const Input& input) override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  std::string Limited(const std::string& text) const;
  void UpdateLabel();

  std::string text_;
  bool focused_ = false;
  bool replaceOnType_ = false;  // the field held only defaultText when it was focused
  double focusTime_ = 0;
};

}  // namespace carcity
