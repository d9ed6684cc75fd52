#pragma once
// Keyboard keys by their position on a US keyboard (the window backend maps scancodes), so WASD
// stays WASD on any layout. Names are the ones content and scripts use: "Left", "Return", "A",
// "0", "F1", "LeftControl", ...
#include <optional>
#include <string_view>

namespace carcity {

// clang-format off
enum class KeyCode : int {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Left, Right, Up, Down,
  Return, Escape, Space, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  CapsLock, Backslash, Slash, Minus, Equals, LeftBracket, RightBracket, Semicolon, Quote,
  Comma, Period, BackQuote, Print, Pause,
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadEnter, KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide, KeypadPeriod,
  Count  // number of key codes, not a key
};
// clang-format on

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

// "Left", "Return", "A".."Z" (also "a".."z"), "0".."9" (also "Alpha0".."Alpha9"), "F1".."F12",
// "LeftControl", "Backslash", ... Case-sensitive except single letters; nullopt when unknown.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);
// The canonical name ("A", "0", "LeftControl"); "None" for KeyCode::None and out-of-range values.
std::string_view KeyCodeName(KeyCode key);

}  // namespace carcity
