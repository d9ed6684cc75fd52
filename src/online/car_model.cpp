#include "online/car_model.h"

#include "platform/core/world.h"
#include "platform/net/world_link.h"
#include "profile/save_manager.h"

namespace carcity {

CARCITY_FIELDS(CarModel, .Add("slot", &CarModel::slot)
                             .Add("spawnedAt", &CarModel::spawnedAt)
                             .Add("spawnedCar", [](const CarModel& m) {
                               return std::string(m.spawnedCar ? m.spawnedCar->name : "");
                             }))

void CarModel::Awake() {
  for (int k = 0; k < kSlots; ++k) carSpawns[static_cast<size_t>(k)] = ParkingSlot(k);
}

void CarModel::Start() {
  PV = gameObject()->GetComponent<NetworkView>();
  NetworkView* view = PV.get();
  if (!view || !view->service) return;
  net::Client& client = view->service->client();
  const net::Player* owner = client.FindPlayer(view->ownerActor);
  slot = owner ? client.room().IndexOfUser(owner->user_id) : -1;
  if (!view->isMine()) return;
  if (slot < 0 || slot >= static_cast<int>(carSpawns.size())) {
    world().log().Write("No parking slot for player " + std::to_string(view->ownerActor) +
                        " (place " + std::to_string(slot) + "): no car");
    return;
  }
  SaveManager* profile = SaveManager::instance(world());
  int car = profile ? profile->currentCar : 0;
  if (car < 0 || car >= static_cast<int>(carModels.size())) {
    world().log().Write("City car " + std::to_string(car) +
                        " has no template: the first one instead");
    car = 0;
  }
  if (carModels.empty() || !carModels[static_cast<size_t>(car)]) return;
  spawnedAt = carSpawns[static_cast<size_t>(slot)];
  spawnedCar =
      view->service->Instantiate("cars/" + carModels[static_cast<size_t>(car)]->name,
                                 carSpawns[static_cast<size_t>(slot)], Quaternion::identity());
}

}  // namespace carcity
