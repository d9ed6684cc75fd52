/*
 * Applies stored upgrades and suspension settings to a drivable car by changing its vehicle
 * controller and wheels in place. PerformanceLoader looks its values up by car number and
 * DetailsLoader by car name, so those fields must be set before Start runs. The two write
 * different values and do not depend on each other's order. Bonuses and wheel offsets are added to
 * the present values, so a second Start on the same car would add them twice.
 */
#include "tuning/performance_loaders.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/physics/wheel_collider.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_wheel.h"
#include "profile/prefs.h"
#include "profile/settings_keys.h"

namespace carcity {

namespace {

// The bonus of `level` in `list`; a level the template has no entry for adds nothing (one line).
template <class T, class F>
float Bonus(World& w, const std::vector<T>& list, int level, const char* what, F get) {
  if (level >= 0 && level < static_cast<int>(list.size()))
    return get(list[static_cast<size_t>(level)]);
  w.log().Write(std::string("PerformanceLoader: no ") + what + " stage " + std::to_string(level) +
                " on this car; it adds nothing");
  return 0;
}

}  // namespace

void PerformanceLoader::Start() {
  Controller = gameObject()->GetComponent<VehicleController>();
  if (!Controller) {
    world().log().Write("PerformanceLoader on " + gameObject()->name +
                        " has no vehicle controller");
    return;
  }
  SettingsStore& prefs = Prefs(world());
  // Words 0, 1 and 2 are engine, turbo and brake, the order of the performance shop's categories;
  // a key that was never stored gives stage 0.
  int e = prefs.GetInt(keys::LevelSelected(CarNumber, keys::LevelSelectedWords[0]), 0);
  int t = prefs.GetInt(keys::LevelSelected(CarNumber, keys::LevelSelectedWords[1]), 0);
  int b = prefs.GetInt(keys::LevelSelected(CarNumber, keys::LevelSelectedWords[2]), 0);
  VehicleController& c = *Controller;
  c.maxspeed += Bonus(world(), Engine, e, "engine", [](const Engines& x) { return x.HP; });
  c.maxEngineTorque += Bonus(world(), Turbo, t, "turbo", [](const Turbos& x) { return x.NM; });
  c.brakeTorque += Bonus(world(), Brake, b, "brake", [](const Brakes& x) { return x.BNM; });
  if (e >= 1) {
    c.useNOS = true;
    c.useRevLimiter = true;
  }
  if (t >= 1) {
    c.useTurbo = true;
    c.useExhaustFlame = true;
  }
  // Engine stage 2 adds 0.1 to both ends of the pitch and volume ranges, so their width stays the
  // same.
  float sound = static_cast<float>(e) * 0.05f;
  c.maxEngineSoundPitch += sound;
  c.minEngineSoundPitch += sound;
  c.maxEngineSoundVolume += sound;
  c.minEngineSoundVolume += sound;
}

void DetailsLoader::Start() {
  CarController = gameObject()->GetComponent<VehicleController>();
  if (!CarController) {
    world().log().Write("DetailsLoader on " + gameObject()->name + " has no vehicle controller");
    return;
  }
  SettingsStore& prefs = Prefs(world());
  auto get = [&](std::string_view suffix, float def) {
    return prefs.GetFloat(keys::NameKey(CarName, suffix), def);
  };
  float frontCamber = get(keys::FrontCamber, 0), backCamber = get(keys::BackCamber, 0);
  float frontOffset = get(keys::FrontOffset, 0), backOffset = get(keys::BackOffset, 0);
  // A stored height of 0.3 gives 0.6; no stored height gives 0, raised to 0.1, and 0.5 or more
  // gives 1.0.
  float suspension = std::clamp(2 * get(keys::FrontHeight, 0), 0.1f, 1.0f);
  VehicleController& c = *CarController;
  struct Wheel {
    Ref<VehicleWheel>& wheel;
    float camber, offset;
  };
  // Left and right get opposite offset signs, so a stored 0.02 moves a left wheel by -2 and a
  // right one by +2 in local x.
  Wheel wheels[4] = {{c.FrontLeftWheel, -frontCamber, frontOffset * -100},
                     {c.FrontRightWheel, -frontCamber, frontOffset * 100},
                     {c.RearLeftWheel, -backCamber, backOffset * -100},
                     {c.RearRightWheel, -backCamber, backOffset * 100}};
  for (Wheel& w : wheels) {
    if (!w.wheel) continue;
    w.wheel->camberAngle = w.camber;
    if (WheelCollider* wc = w.wheel->collider()) wc->suspensionDistance = suspension;
    Transform* t = w.wheel->transform();
    Vector3 p = t->localPosition();
    t->SetLocalPosition({p.x + w.offset, p.y, p.z});
  }
  // The present angle is the default, so a car with no stored value keeps its own steering.
  c.steerAngle = get("_SteerAngle", c.steerAngle);
}

}  // namespace carcity
