/*
 * Translates key codes into names and back. Both directions rest on one table, built on first use
 * and indexed by the code's integer value, so code to name is a direct lookup and name to code is
 * mostly a linear search. Letters, digits and function keys are computed from the first code of
 * their run, which holds only while each run stays contiguous and in order in KeyCode; the other
 * names come from a hand-written list.
 */
#include "platform/input/key_code.h"

#include <array>
#include <string>

namespace carcity {

namespace {

struct NamedKey {
  KeyCode key;
  std::string_view name;
};

// Keys whose name is not a single letter, digit or function key.
constexpr NamedKey kNamedKeys[] = {
    {KeyCode::Left, "Left"},
    {KeyCode::Right, "Right"},
    {KeyCode::Up, "Up"},
    {KeyCode::Down, "Down"},
    {KeyCode::Return, "Return"},
    {KeyCode::Escape, "Escape"},
    {KeyCode::Space, "Space"},
    {KeyCode::Tab, "Tab"},
    {KeyCode::Backspace, "Backspace"},
    {KeyCode::Delete, "Delete"},
    {KeyCode::Insert, "Insert"},
    {KeyCode::Home, "Home"},
    {KeyCode::End, "End"},
    {KeyCode::PageUp, "PageUp"},
    {KeyCode::PageDown, "PageDown"},
    {KeyCode::LeftShift, "LeftShift"},
    {KeyCode::RightShift, "RightShift"},
    {KeyCode::LeftControl, "LeftControl"},
    {KeyCode::RightControl, "RightControl"},
    {KeyCode::LeftAlt, "LeftAlt"},
    {KeyCode::RightAlt, "RightAlt"},
    {KeyCode::CapsLock, "CapsLock"},
    {KeyCode::Backslash, "Backslash"},
    {KeyCode::Slash, "Slash"},
    {KeyCode::Minus, "Minus"},
    {KeyCode::Equals, "Equals"},
    {KeyCode::LeftBracket, "LeftBracket"},
    {KeyCode::RightBracket, "RightBracket"},
    {KeyCode::Semicolon, "Semicolon"},
    {KeyCode::Quote, "Quote"},
    {KeyCode::Comma, "Comma"},
    {KeyCode::Period, "Period"},
    {KeyCode::BackQuote, "BackQuote"},
    {KeyCode::Print, "Print"},
    {KeyCode::Pause, "Pause"},
    {KeyCode::KeypadEnter, "KeypadEnter"},
    {KeyCode::KeypadPlus, "KeypadPlus"},
    {KeyCode::KeypadMinus, "KeypadMinus"},
    {KeyCode::KeypadMultiply, "KeypadMultiply"},
    {KeyCode::KeypadDivide, "KeypadDivide"},
    {KeyCode::KeypadPeriod, "KeypadPeriod"},
};

// No range check: the caller keeps `i` inside the run that starts at `first`. Offset(KeyCode::A,
// 2) is C.
KeyCode Offset(KeyCode first, int i) {
  return static_cast<KeyCode>(static_cast<int>(first) + i);
}

// Canonical names of every key code, built once.
const std::array<std::string, kKeyCodeCount>& Names() {
  // The strings live until the program ends, so the views KeyCodeName returns stay valid.
  static const std::array<std::string, kKeyCodeCount> names = [] {
    std::array<std::string, kKeyCodeCount> n;
    n[0] = "None";
    for (int i = 0; i < 26; ++i)
      n[static_cast<int>(Offset(KeyCode::A, i))] = std::string(1, 'A' + i);
    for (int i = 0; i < 10; ++i) {
      n[static_cast<int>(Offset(KeyCode::Alpha0, i))] = std::string(1, '0' + i);
      n[static_cast<int>(Offset(KeyCode::Keypad0, i))] = "Keypad" + std::to_string(i);
    }
    for (int i = 0; i < 12; ++i)
      n[static_cast<int>(Offset(KeyCode::F1, i))] = "F" + std::to_string(i + 1);
    // A code in neither a run above nor kNamedKeys would keep an empty name, so a new key needs an
    // entry there.
    for (const NamedKey& k : kNamedKeys) n[static_cast<int>(k.key)] = std::string(k.name);
    return n;
  }();
  return names;
}

}  // namespace

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  // One character is settled without the table: 'c' and 'C' both give A + 2.
  if (name.size() == 1) {
    char c = name[0];
    if (c >= 'A' && c <= 'Z') return Offset(KeyCode::A, c - 'A');
    if (c >= 'a' && c <= 'z') return Offset(KeyCode::A, c - 'a');
    if (c >= '0' && c <= '9') return Offset(KeyCode::Alpha0, c - '0');
    return std::nullopt;
  }
  if (name.size() == 6 && name.substr(0, 5) == "Alpha" && name[5] >= '0' && name[5] <= '9')
    return Offset(KeyCode::Alpha0, name[5] - '0');
  const auto& names = Names();
  // Starts at 1, so "None" is reported as unknown and not as a key.
  for (int i = 1; i < kKeyCodeCount; ++i)
    if (names[i] == name) return static_cast<KeyCode>(i);
  return std::nullopt;
}

std::string_view KeyCodeName(KeyCode key) {
  int i = static_cast<int>(key);
  if (i <= 0 || i >= kKeyCodeCount) return "None";
  return Names()[i];
}

}  // namespace carcity
