#pragma once
// What the garage scene builder hands to the builders of its panels (shops, paint, options):
// the selector, its scene object, the canvas and the cars on the stand, in garage car order.
#include <vector>

#include "content/car_models.h"
#include "content/garage_data.h"

namespace carcity {

class CarSelector;

struct GarageParts {
  CarSelector* selector = nullptr;
  GameObject* manager = nullptr;   // carries the selector, its audio source and the shops
  Transform* canvas = nullptr;     // the garage canvas
  GameObject* menu = nullptr;      // the garage menu bar: one button per panel
  std::vector<BuiltCar> cars;      // index = garage car number
  std::vector<garage_data::GarageCar> data;
};

}  // namespace carcity
