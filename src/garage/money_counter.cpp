/*
 * Finds the text on its own object in Awake, then rewrites it every frame from the profile's
 * balance, or 0 without a profile store.
 */
#include "garage/money_counter.h"

#include "garage/city_money.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/text.h"
#include "profile/save_manager.h"

namespace carcity {

void MoneyCounter::Awake() {
  txt = gameObject()->GetComponent<Text>();
}

void MoneyCounter::Update() {
  SaveManager* s = SaveManager::instance(world());
  if (txt) txt->SetText(Rubles(s ? s->money : 0));
}

}  // namespace carcity
