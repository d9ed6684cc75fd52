#pragma once
// The look shop on its own, reachable from the menu: the preview character on a small stage,
// the shop's panel, a rewarded ad to earn city money and a way back to the menu.
#include "platform/core/world.h"

namespace carcity {

inline constexpr const char* kLookShopSceneName = "LookShop";
inline constexpr int kLookShopBuildIndex = 21;
inline constexpr const char* kWorkSceneName = "Work";
inline constexpr int kWorkBuildIndex = 22;

void BuildLookShopScene(World& world, Scene& scene);
// The work clicker on foot: the character walks into the work zone and the work button shows.
void BuildWorkScene(World& world, Scene& scene);

}  // namespace carcity
