#pragma once
// The work clicker's HUD as the city and the "Work" scene build it under a canvas: the work
// button (tagged "WorkButton", hidden until the work zone shows it) with the clicker's labels and
// the income upgrade, the city money label and a rewarded-ad button for the "coin" placement.
#include "platform/core/world.h"

namespace carcity {

// Returns the HUD's root (it carries the Clicker, MoneyAdd and RewardedAds).
GameObject* BuildWorkHud(World& world, GameObject* canvas);

}  // namespace carcity
