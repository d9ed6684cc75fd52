/*
 * Works out which parking slot belongs to a player and keeps that player's car there. Start finds
 * the slot on each client that has the view and its service, but only the owner's client goes on
 * to Spawn. ChangeCar later destroys the old car and calls Spawn again for the same slot. Spawn
 * checks the car number but not the view or the slot, so its callers must do that first.
 */
#include "online/car_model.h"

#include "online/plx_enter_exit_player.h"
#include "online/plx_enter_exit_vehicle.h"
#include "platform/core/world.h"
#include "platform/net/world_link.h"
#include "profile/save_manager.h"

namespace carcity {

CARCITY_METHODS(CarModel, .Add("ChangeToProfileCar", &CarModel::ChangeToProfileCar))
CARCITY_FIELDS(CarModel, .Add("slot", &CarModel::slot)
                             .Add("spawnedModel", &CarModel::spawnedModel)
                             .Add("spawnedAt", &CarModel::spawnedAt)
                             .Add("spawnedCar", [](const CarModel& m) {
                               return std::string(m.spawnedCar ? m.spawnedCar->name : "");
                             }))

void CarModel::Awake() {
  // The slots stand 5 units apart along z: k = 0 gives z = -22.41 and k = 9 gives 45 - 22.41 =
  // 22.59.
  for (int k = 0; k < kSlots; ++k) carSpawns[static_cast<size_t>(k)] = ParkingSlot(k);
}

void CarModel::Start() {
  PV = gameObject()->GetComponent<NetworkView>();
  NetworkView* view = PV.get();
  if (!view || !view->service) return;
  net::Client& client = view->service->client();
  const net::Player* owner = client.FindPlayer(view->ownerActor);
  // An owner the client cannot find gets -1, which the range check below turns into a log line and
  // no car.
  slot = owner ? client.room().IndexOfUser(owner->user_id) : -1;
  if (!view->isMine()) return;
  if (slot < 0 || slot >= static_cast<int>(carSpawns.size())) {
    world().log().Write("No parking slot for player " + std::to_string(view->ownerActor) +
                        " (place " + std::to_string(slot) + "): no car");
    return;
  }
  SaveManager* profile = SaveManager::instance(world());
  int car = profile ? profile->currentCar : 0;
  // With an empty carModels even the fallback 0 is out of range; Spawn then returns false and the
  // slot stays empty.
  if (car < 0 || car >= static_cast<int>(carModels.size())) {
    world().log().Write("City car " + std::to_string(car) +
                        " has no template: the first one instead");
    car = 0;
  }
  Spawn(car);
}

bool CarModel::Spawn(int car) {
  if (car < 0 || car >= static_cast<int>(carModels.size()) || !carModels[static_cast<size_t>(car)])
    return false;
  NetworkView* view = PV.get();
  spawnedAt = carSpawns[static_cast<size_t>(slot)];
  spawnedCar = view->service->Instantiate("cars/" + carModels[static_cast<size_t>(car)]->name,
                                          spawnedAt, Quaternion::identity());
  if (!spawnedCar) return false;
  // Set only once the car exists, so a failed spawn never records a car number.
  spawnedModel = car;
  return true;
}

CarModel::Change CarModel::ChangeCar(int car) {
  NetworkView* view = PV.get();
  if (!view || !view->service || !view->isMine()) return Change::kNotOwner;
  if (slot < 0 || slot >= static_cast<int>(carSpawns.size())) return Change::kNoSlot;
  if (car < 0 || car >= static_cast<int>(carModels.size()) || !carModels[static_cast<size_t>(car)])
    return Change::kNoTemplate;
  // With no car standing, for example after a failed first spawn, the same-car and occupied checks
  // do not apply and the new car is simply spawned.
  if (GameObject* old = spawnedCar.get()) {
    if (car == spawnedModel) return Change::kSame;
    // Whoever rides in the car hangs under it on this client (a seated character's copy too).
    auto* seat = old->GetComponent<Plx_EnterExitVehicle>();
    if ((seat && seat->driver) || !old->GetComponentsInChildren<Plx_EnterExitPlayer>(true).empty())
      return Change::kOccupied;
    view->service->Destroy(old);
  }
  // Reset before the spawn, so that if it fails the fields say "no car" and do not keep the number
  // of the one just destroyed.
  spawnedCar = nullptr;
  spawnedModel = -1;
  if (!Spawn(car)) return Change::kNoTemplate;
  world().log().Write("Player " + std::to_string(view->ownerActor) + " changed to city car " +
                      std::to_string(car) + " at slot " + std::to_string(slot));
  return Change::kDone;
}

void CarModel::ChangeToProfileCar() {
  SaveManager* profile = SaveManager::instance(world());
  // The result is not passed on; without a profile, car 0 is asked for.
  ChangeCar(profile ? profile->currentCar : 0);
}

}  // namespace carcity
