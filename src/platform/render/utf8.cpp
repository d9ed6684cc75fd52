/*
 * Decodes UTF-8 in one pass: the lead byte sets how many continuation bytes must follow, and the
 * assembled code point is checked before it is appended.
 */
#include "platform/render/utf8.h"

#include <algorithm>

namespace carcity {

std::u32string DecodeUtf8(std::string_view s) {
  constexpr char32_t kBad = 0xFFFD;
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra;
    char32_t cp;
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      cp = c & 0x07;
    } else {
      // Besides stray continuation bytes, C0 and C1 land here, as they could only start overlong
      // forms, and F5 upwards, which would exceed U+10FFFF.
      out.push_back(kBad);
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < extra; ++k, ++j) {
      if (j >= s.size() || (static_cast<unsigned char>(s[j]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // Each byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      cp = (cp << 6) | (static_cast<unsigned char>(s[j]) & 0x3F);
    }
    if (ok) {
      bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
      if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) ok = false;
    }
    // After a break, j is at the offending byte, which is decoded afresh: E2 82 41 gives U+FFFD
    // and then "A".
    out.push_back(ok ? cp : kBad);
    // A broken sequence consumes only the bytes that looked like part of it.
    i = ok ? j : std::max(j, i + 1);
  }
  return out;
}

}  // namespace carcity
