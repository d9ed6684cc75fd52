/*
 * Tests a name byte by byte against fixed ASCII ranges, so locale plays no part; empty names fail.
 */
#include "platform/net/bytes.h"

namespace carcity::net {

bool IsIdentifier(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

}  // namespace carcity::net
