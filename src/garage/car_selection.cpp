/*
 * Lets the player step through the city cars, which are this object's children, and buy the one on
 * show. The car number indexes the children, the price list and the save's unlock list alike, so
 * the three must keep the same order. Balance, ownership and the current car live in SaveManager;
 * a change there is followed by Save, and Refresh then brings the buttons and price into line.
 */
#include "garage/car_selection.h"

#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "profile/save_manager.h"

namespace carcity {

CARCITY_FIELDS(CarSelection, .Add("currentCar", &CarSelection::currentCar))

CARCITY_METHODS(CarSelection, .Add("ChangeCar", &CarSelection::ChangeCar)
                                  .Add("BuyCar", &CarSelection::BuyCar)
                                  .Add("SelectCar", &CarSelection::SelectCar))

int CarSelection::CarCount() const {
  return transform()->childCount();
}

// A missing save, a missing unlock list or a number beyond its end all count as not owned.
bool CarSelection::Owned() const {
  SaveManager* s = SaveManager::instance(world());
  if (!s || !s->carsUnlocked) return false;
  auto& u = *s->carsUnlocked;
  return currentCar >= 0 && currentCar < static_cast<int>(u.size()) &&
         u[static_cast<size_t>(currentCar)];
}

int CarSelection::Price() const {
  if (currentCar < 0 || currentCar >= static_cast<int>(carPrices.size())) return 0;
  return carPrices[static_cast<size_t>(currentCar)];
}

void CarSelection::Start() {
  source = gameObject()->GetComponent<AudioSource>();
  if (SaveManager* s = SaveManager::instance(world())) currentCar = s->currentCar;
  // A saved number may not fit the present children; it then falls back to the first car, and the
  // save keeps the old number until the next ChangeCar.
  if (currentCar < 0 || currentCar >= CarCount()) currentCar = 0;
  SelectCar(currentCar);
}

// Does not set currentCar: callers set it first, because Refresh reads ownership and price from
// currentCar, not from index.
void CarSelection::SelectCar(int index) {
  for (int i = 0; i < CarCount(); ++i)
    transform()->GetChild(i)->gameObject()->SetActive(i == index);
  Refresh();
}

void CarSelection::Refresh() {
  bool owned = Owned();
  if (play) play->gameObject()->SetActive(owned);
  if (buy) buy->gameObject()->SetActive(!owned);
  // An owned car has no price to show (the label would still read the last unowned car's).
  if (priceText) priceText->SetText(owned ? "" : std::to_string(Price()) + "₽");
}

// Checked each frame because the balance can change while the same car stays on show.
void CarSelection::Update() {
  if (!buy || !buy->gameObject()->activeSelf()) return;
  SaveManager* s = SaveManager::instance(world());
  buy->interactable = s && s->money >= Price();
}

void CarSelection::ChangeCar(int change) {
  int last = CarCount() - 1;
  if (last < 0) return;
  currentCar += change;
  // Wraps at both ends: with five cars, 4 + 1 becomes 0 and 0 - 1 becomes 4. Larger steps past an
  // end also land on the first or last car.
  if (currentCar > last) currentCar = 0;
  if (currentCar < 0) currentCar = last;
  if (SaveManager* s = SaveManager::instance(world())) {
    // Browsing alone is saved, so an unowned car can be the stored current one.
    s->currentCar = currentCar;
    s->Save();
  }
  SelectCar(currentCar);
}

void CarSelection::BuyCar() {
  SaveManager* s = SaveManager::instance(world());
  if (!s || !s->carsUnlocked || Owned()) return;
  auto& u = *s->carsUnlocked;
  // Must come before the charge, or money would go for a car with no slot to unlock.
  if (currentCar < 0 || currentCar >= static_cast<int>(u.size())) return;
  // The button is disabled while the balance is short, but a call by name must not overdraw.
  if (s->money < Price()) {
    world().log().Write("CarSelection: " + std::to_string(s->money) +
                        "₽ is not enough for city car " + std::to_string(currentCar));
    return;
  }
  s->money -= Price();
  u[static_cast<size_t>(currentCar)] = true;
  // Saved after both the charge and the unlock, so the two are stored together.
  s->Save();
  if (source && purchase) source->PlayOneShot(purchase);
  Refresh();
}

}  // namespace carcity
