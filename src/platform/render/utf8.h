#pragma once
// UTF-8 to code points. Broken sequences (stray continuation bytes, overlong forms, surrogates,
// values past U+10FFFF, a cut-off end) each become one U+FFFD.
#include <string>
#include <string_view>

namespace carcity {

std::u32string DecodeUtf8(std::string_view text);

}  // namespace carcity
