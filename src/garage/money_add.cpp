/*
 * Pays a fixed reward into the profile and saves it at once, provided the placement name matches.
 */
#include "garage/money_add.h"

#include "garage/city_money.h"
#include "platform/core/world.h"
#include "profile/save_manager.h"

namespace carcity {

CARCITY_METHODS(MoneyAdd, .Add("VideoAdMoney", &MoneyAdd::VideoAdMoney))

void MoneyAdd::VideoAdMoney(const std::string& placement) {
  if (placement != kCoinPlacement) return;
  SaveManager* s = SaveManager::instance(world());
  if (!s) {
    world().log().Write("MoneyAdd: no profile store for the reward");
    return;
  }
  // Near the largest balance the sum stops there, so the reward may be paid only in part.
  s->money = AddCityMoney(s->money, kCoinReward);
  s->Save();
}

}  // namespace carcity
