/*
 * Runs the shop panel and turns the car on show into the player's car in the room. Play checks the
 * profile for ownership, finds this client's CarModel and leaves the decision to its ChangeCar,
 * whose answer it turns into a line of text. Every line goes through Say, which also notes the car
 * it was said about, so that Update can clear it once another car is shown.
 */
#include "online/city_car_shop.h"

#include "garage/car_selection.h"
#include "online/car_model.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/net/world_link.h"
#include "platform/ui/text.h"
#include "profile/save_manager.h"

namespace carcity {

CARCITY_METHODS(CityCarShop, .Add("Open", &CityCarShop::Open)
                                 .Add("Close", &CityCarShop::Close)
                                 .Add("Play", &CityCarShop::Play))
CARCITY_FIELDS(CityCarShop,
               .Add("open", &CityCarShop::open).Add("lastMessage", &CityCarShop::lastMessage))

void CityCarShop::Open() {
  open = true;
  if (GameObject* p = panel.get()) p->SetActive(true);
  Say("");
  // On a desktop the camera rig holds the cursor; the shop's buttons need it.
  if (Screen* screen = world().service<Screen>(); screen && screen->cursorLocked) {
    // The cursor is freed only if it was locked, and cursorFreed_ remembers that, so Close does
    // not lock a cursor that was already free before Open.
    screen->SetCursor(false, true);
    cursorFreed_ = true;
  }
}

void CityCarShop::Close() {
  open = false;
  if (GameObject* p = panel.get()) p->SetActive(false);
  if (Screen* screen = cursorFreed_ ? world().service<Screen>() : nullptr)
    screen->SetCursor(true, false);
  cursorFreed_ = false;
}

void CityCarShop::Update() {
  // Say("") empties lastMessage, so the clearing runs once per message and not on each frame.
  if (!lastMessage.empty() && shop && shop->currentCar != saidFor_) Say("");
}

void CityCarShop::Say(const std::string& text) {
  lastMessage = text;
  saidFor_ = shop ? shop->currentCar : -1;
  if (Text* t = message.get()) t->SetText(text);
  if (!text.empty()) world().log().Write("Car shop: " + text);
}

CarModel* CityCarShop::LocalCarModel() const {
  // Other players' objects carry a CarModel too, so the view's ownership picks out this client's
  // own.
  for (CarModel* m : world().FindObjectsOfType<CarModel>(true)) {
    auto* view = m->gameObject()->GetComponent<NetworkView>();
    if (view && view->service && view->isMine()) return m;
  }
  return nullptr;
}

void CityCarShop::Play() {
  CarSelection* s = shop.get();
  SaveManager* profile = SaveManager::instance(world());
  if (!s || !profile) return;
  int car = s->currentCar;
  // A missing unlock list or a number outside it counts as not owned; the range tests must come
  // before the indexing.
  bool owned = profile->carsUnlocked && car >= 0 &&
               car < static_cast<int>(profile->carsUnlocked->size()) &&
               (*profile->carsUnlocked)[static_cast<size_t>(car)];
  if (!owned) {
    Say("Сначала купите эту машину");
    return;
  }
  CarModel* model = LocalCarModel();
  if (!model) {
    Say("Вы не в комнате: машину подадут в следующей игре");
    return;
  }
  switch (model->ChangeCar(car)) {
    case CarModel::Change::kDone:
      // Slots count from 0 but the player reads them from 1: slot 0 is announced as place 1.
      Say("Машина ждёт на стоянке, место " + std::to_string(model->slot + 1));
      break;
    case CarModel::Change::kSame:
      Say("Эта машина уже ваша");
      break;
    case CarModel::Change::kOccupied:
      Say("В машине сидят: сначала выйдите из неё");
      break;
    case CarModel::Change::kNoSlot:
      Say("На стоянке нет места для вашей машины");
      break;
    case CarModel::Change::kNotOwner:
    case CarModel::Change::kNoTemplate:
      Say("Эту машину сейчас не подать");
      break;
  }
}

}  // namespace carcity
