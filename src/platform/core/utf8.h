#pragma once
// UTF-8, the one place the game reads and writes it: the UI's text fields and fonts, the profile
// file's strings and the network's texts all use these.
#include <string>
#include <string_view>

namespace carcity {

// Code points of `text`. Broken sequences (stray continuation bytes, overlong forms, surrogates,
// values past U+10FFFF, a cut-off end) each become one U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view text);

// Valid UTF-8 with no C0 control characters and no DEL (texts that come from other players).
bool IsCleanText(std::string_view text);

// Adds the UTF-8 form of `cp` (a code point up to U+10FFFF) to `out`.
void AppendUtf8(std::string& out, char32_t cp);

// Removes the last character (all bytes of its sequence) from `text`; nothing when empty.
void RemoveLastCharacter(std::string& text);

}  // namespace carcity
