/*
 * Fetches the World's clock service, creating and registering one on the first request.
 */
#include "platform/core/wall_clock.h"

#include <memory>

#include "platform/core/world.h"

namespace carcity {

WallClock& WallClockOf(World& world) {
  if (auto* c = world.service<WallClock>()) return *c;
  return *world.SetService(std::make_shared<WallClock>());
}

}  // namespace carcity
