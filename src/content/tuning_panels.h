#pragma once
// The garage's tuning side: the body-part, performance, suspension and repair shops with their
// panels and data, the menu buttons that open them, and the hidden cheat console. The shops live
// on the car selector's object and follow its car.
#include "content/garage_parts.h"

namespace carcity {

void BuildTuningPanels(World& world, GarageParts& parts);

}  // namespace carcity
