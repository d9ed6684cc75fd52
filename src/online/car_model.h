#pragma once
// Spawns this player's city car: on the owner's client, the resource "cars/" + the name of
// carModels[currentCar] at the parking slot of the owner's place in the room's player list.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/prefab.h"
#include "platform/math/vector.h"

namespace carcity {

class NetworkView;

class CarModel : public Component {
  CARCITY_COMPONENT(CarModel)
  CARCITY_FIELD_TABLE(CarModel)

 public:
  // How a change of car ended.
  enum class Change { kDone, kSame, kOccupied, kNotOwner, kNoSlot, kNoTemplate };

  static constexpr int kSlots = 10;
  // Parking slot k of 0..9.
  static Vector3 ParkingSlot(int k) { return {5.07f, 2.13f, 5.f * static_cast<float>(k) - 22.41f}; }

  std::vector<std::shared_ptr<const Prefab>> carModels;  // by city car number
  Ref<NetworkView> PV;
  std::vector<Vector3> carSpawns = std::vector<Vector3>(kSlots);
  Ref<GameObject> spawnedCar;  // the car this copy spawned (on the owner's client only)
  int slot = -1;               // the owner's place in the room list
  Vector3 spawnedAt;           // where the owner's client put its car
  int spawnedModel = -1;       // the city car number of spawnedCar

  void Awake() override;
  // The view is only numbered once the network has built the object, so the spawn waits for
  // Start.
  void Start() override;

  // On the owner's client: takes this player's car away on every client and puts city car `car`
  // at the same parking slot instead. Refused while anybody sits in the car (a character riding
  // in it would go with it), and when it already is that car.
  Change ChangeCar(int car);
  // By name: the profile's city car.
  void ChangeToProfileCar();

 private:
  bool Spawn(int car);
};

}  // namespace carcity
