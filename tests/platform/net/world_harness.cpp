/*
 * Registers Target's Hit under the name by which calls reach it.
 */
#include "platform/net/world_harness.h"

namespace carcity::testing {

CARCITY_METHODS(Target, .Add("Hit", &Target::Hit))

}  // namespace carcity::testing
