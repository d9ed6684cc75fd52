/*
 * Spends and reports the garage balance. The balance is read from the store on each call and no
 * copy is kept here, so Purchase compares the price with the stored figure and passes the new one
 * on to the labels.
 */
#include "garage/purchase.h"

#include "garage/car_selector.h"
#include "platform/core/component.h"
#include "platform/core/world.h"
#include "profile/prefs.h"
#include "profile/settings_keys.h"

namespace carcity {

int GarageMoney(World& world) {
  // The selector's start money is the scene's word for a garage that never stored a balance.
  const CarSelector* selector = world.FindObjectOfType<CarSelector>(true);
  return Prefs(world).GetInt(keys::Money, selector ? selector->StartMoney : kGarageStartMoney);
}

bool Purchase(World& world, int price, const std::function<void(SettingsStore&)>& grant) {
  if (price < 0) {
    world.log().Write("purchase refused: negative price " + std::to_string(price));
    return false;
  }
  SettingsStore& prefs = Prefs(world);
  const int money = GarageMoney(world);
  // A price equal to the balance passes and leaves 0.
  if (money < price) return false;
  {
    // This scope closes before the labels are told, so the transaction is over by the time a view
    // reacts.
    SettingsStore::Transaction tx(prefs);
    prefs.SetInt(keys::Money, money - price);
    if (grant) grant(prefs);
  }
  ShowMoneyEverywhere(world, money - price);
  return true;
}

void ShowMoneyEverywhere(World& world, int money) {
  // MoneyView is not a Component and cannot be searched for by type, so the components are walked
  // and cast.
  for (Component* c : world.FindObjectsOfType<Component>(true))
    if (auto* view = dynamic_cast<MoneyView*>(c))
      world.Guard(c, "ShowMoney", [&] { view->ShowMoney(money); });
}

}  // namespace carcity
