#pragma once
// The drivable templates of the garage cars: the garage's own car model (every body-part variant
// as its own child, the plate text, the wheel lists) on a rigid body with a vehicle controller and
// four wheel colliders, carrying the loaders that apply what the garage stored (player cars) or
// the random looks (other cars).
#include <memory>
#include <vector>

#include "platform/core/prefab.h"

namespace carcity {

enum class CarRole { Player, Other };

struct AudioClip;
std::shared_ptr<AudioClip> HornSound();

// One template per garage car, by garage car number.
std::vector<std::shared_ptr<const Prefab>> GarageCarTemplates(CarRole role);

// The engine, turbo and brake bonuses per stage (0 = stock) the templates carry.
struct StageBonuses {
  std::vector<float> engineKmh, turboNm, brakeNm;
};
StageBonuses TemplateStageBonuses();

// The wheel-collider objects sit under a holder scaled by this: the stored track offsets (x 100)
// then move a wheel by the garage's own amount and way (see DESIGN.md).
inline constexpr float kWheelHolderScale = 0.01f;

}  // namespace carcity
