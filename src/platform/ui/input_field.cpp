/*
 * Keeps a field's text, focus and label in step. A press focuses it, OnUpdateSelected then edits
 * the text from typed input, and Return or losing the selection ends the edit through
 * DeactivateInputField. Wherever onValueChanged is raised the label is refreshed first, so
 * listeners find it up to date.
 */
#include "platform/ui/input_field.h"

#include <cmath>

#include "platform/core/utf8.h"
#include "platform/input/input.h"

namespace carcity {

CARCITY_METHODS(InputField, .Add("SetText", &InputField::SetText)
                                .Add("ActivateInputField", &InputField::ActivateInputField)
                                .Add("DeactivateInputField", &InputField::DeactivateInputField))

std::string InputField::Limited(const std::string& text) const {
  if (characterLimit <= 0) return text;
  // Cutting by code point, not by byte, keeps multi-byte characters whole: a limit of 2 on three
  // two-byte letters leaves 4 bytes.
  std::u32string cps = DecodeUtf8(text);
  if (cps.size() <= static_cast<size_t>(characterLimit)) return text;
  std::string out;
  for (size_t i = 0; i < static_cast<size_t>(characterLimit); ++i) AppendUtf8(out, cps[i]);
  return out;
}

void InputField::SetText(const std::string& text) {
  std::string t = Limited(text);
  // Compared after the cut: with a limit of 3 and "abc" held, setting "abcd" raises no event.
  if (t == text_) return;
  text_ = std::move(t);
  UpdateLabel();
  onValueChanged.Invoke(world(), text_);
}

void InputField::SetTextWithoutNotify(const std::string& text) {
  text_ = Limited(text);
  UpdateLabel();
}

void InputField::ActivateInputField() {
  if (focused_ || !IsInteractable()) return;
  focused_ = true;
  // Decided once per focus, so typing the default text by hand does not arm the replacement again.
  replaceOnType_ = !defaultText.empty() && text_ == defaultText;
  focusTime_ = world().time().unscaledTime;
  UpdateLabel();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a listener that calls this again returns at once.
  focused_ = false;
  UpdateLabel();
  onEndEdit.Invoke(world(), text_);
}

void InputField::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  ActivateInputField();
}

void InputField::OnDeselect() {
  Selectable::OnDeselect();
  DeactivateInputField();
}

void InputField::OnUpdateSelected(const Input& input) {
  if (!focused_ || !IsInteractable()) return;
  const std::string& typed = input.inputString();
  if (typed.empty()) return;
  // Kept in step with text_ below, so the limit check need not decode the text for each key.
  size_t count = DecodeUtf8(text_).size();
  bool changed = false;
  for (char32_t cp : DecodeUtf8(typed)) {
    if (replaceOnType_ && (cp == U'\b' || (cp >= 0x20 && cp != 0x7F))) {
      replaceOnType_ = false;
      text_.clear();  // the first key replaces the stored default
      count = 0;
      changed = true;
      // Backspace has done its work by emptying the default; other characters go on to be
      // appended.
      if (cp == U'\b') continue;
    }
    if (cp == U'\b') {
      if (!text_.empty()) {
        RemoveLastCharacter(text_);
        --count;
        changed = true;
      }
    } else if (cp == U'\n' || cp == U'\r') {
      // An unreported change goes out before the edit ends, so onValueChanged precedes onEndEdit.
      // Anything typed after Return in the same frame is dropped.
      if (changed) {
        UpdateLabel();
        onValueChanged.Invoke(world(), text_);
        changed = false;
      }
      DeactivateInputField();
      return;
    } else if (cp >= 0x20 && cp != 0x7F) {
      if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) continue;
      AppendUtf8(text_, cp);
      ++count;
      changed = true;
    }
  }
  if (changed) {
    UpdateLabel();
    onValueChanged.Invoke(world(), text_);
  }
}

void InputField::UpdateLabel() {
  bool caret = false;
  if (focused_) {
    double t = world().time().unscaledTime - focusTime_;
    // At 0.85 blinks per second a cycle lasts about 1.18 s, with the caret shown for the first
    // 0.59 s after focusing.
    caret = caretBlinkRate <= 0.f || std::fmod(t * caretBlinkRate, 1.0) < 0.5;
  }
  if (Text* label = textComponent.get()) label->SetText(caret ? text_ + "|" : text_);
  if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  UpdateLabel();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  focused_ = false;
  UpdateLabel();
}

void InputField::LateUpdate() {
  Selectable::LateUpdate();
  // Runs without input too, otherwise the caret would not blink.
  UpdateLabel();
}

}  // namespace carcity
