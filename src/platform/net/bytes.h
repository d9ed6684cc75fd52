#pragma once
// The network's byte writer and reader are the game's own (platform/core/bytes.h); this adds the
// protocol's name rule.
#include <string_view>

#include "platform/core/bytes.h"
#include "platform/core/utf8.h"

namespace carcity::net {

using carcity::ByteReader;
using carcity::ByteWriter;
using carcity::IsCleanText;

// Method names: ASCII letters, digits, '_' and '.'.
bool IsIdentifier(std::string_view s);

}  // namespace carcity::net
