#pragma once
// The one way the garage spends money. Every shop (car selector, track list, repair, body parts,
// performance) buys through Purchase: it reads "Money" from the store at that moment, refuses
// when it does not reach the price, else stores the new balance together with what was bought in
// one transaction, and then shows the new balance on every money label of the World.
#include <functional>

#include "platform/store/settings_store.h"

namespace carcity {

class World;

// Money shown by a shop; Purchase calls every live one after a change of balance.
class MoneyView {
 public:
  virtual ~MoneyView() = default;
  virtual void ShowMoney(int money) = 0;
};

// The balance a garage without stored money starts with, unless its car selector says otherwise.
inline constexpr int kGarageStartMoney = 50000;

// The balance as stored now.
int GarageMoney(World& world);

// Charges `price` and runs `grant` (the owned flag, the fitted index, ...) in the same
// transaction. False, with nothing stored, when the balance does not reach the price or the
// price is negative.
bool Purchase(World& world, int price, const std::function<void(SettingsStore&)>& grant);

// Shows `money` on every MoneyView of the World.
void ShowMoneyEverywhere(World& world, int money);

}  // namespace carcity
