#pragma once
// One well-formed instance of every message, with every value type: seeds for the decoder's
// fuzz target and the codec's round-trip checks.
#include <vector>

#include "platform/net/protocol.h"

namespace carcity::net {

std::vector<Message> SampleMessages();

}  // namespace carcity::net
