#pragma once
// The online city's ground plan and where things stand in it. BuildCityGeometry makes the streets,
// blocks, buildings, street lights, trees and static colliders from the street grid table in
// city_layout.h and returns the places the city scene needs: spawn points, parking slots and the
// boxes of the zones (the scene makes the triggers and their components from those boxes).
#include <vector>

#include "platform/math/vector.h"
#include "platform/render/mesh.h"

namespace carcity {

class World;

struct CityPlaces {
  std::vector<Vector3> spawnPoints;  // 10 character spawn points, on pavement, clear of cars
  std::vector<Vector3>
      parkingSlots;                  // the 10 slots x=5.07, y=2.13, z=5k-22.41 (k=0..9), kept clear
  Bounds workZone;                   // the box of the work clicker's trigger
  Bounds lookShopZone, carShopZone;  // where the look shop booth and the car shop stand
  Vector3 lookShopStand;             // where the look shop's preview character stands
  Vector3 lookShopFacing{-1, 0, 0};  // the way out of the booth's open front, for the model
  Vector3 carShopStand;  // the top of the podium before the showroom, for the car on show
  std::vector<Bounds> ragdollZones, deadZones;
};

// Streets, blocks, buildings, lights and colliders in the World's active scene.
CityPlaces BuildCityGeometry(World& world);

}  // namespace carcity
