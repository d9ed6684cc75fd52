#pragma once
#include "platform/core/world.h"

namespace carcity {

// The garage: the stand with the garage cars, the car selector and its UI, the profile store.
void BuildTuningScene(World& world, Scene& scene);

}  // namespace carcity
