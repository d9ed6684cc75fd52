/*
 * Makes a car's underglow pulse by rewriting the colour of its projector's material every frame.
 * Start reads the stored speed and colour, gives the projector a material of its own and starts
 * Pulse, which ramps Nintensity up and down while Apply multiplies the colour by it.
 */
#include "paint/load_neon.h"

#include <memory>

#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/projector.h"
#include "profile/prefs.h"
#include "profile/settings_keys.h"

namespace carcity {

CARCITY_FIELDS(LoadNeon, .Add("CarNumber", &LoadNeon::CarNumber)
                             .Add("PulseSpeed", &LoadNeon::PulseSpeed)
                             .Add("Nintensity", &LoadNeon::Nintensity))

void LoadNeon::Start() {
  SettingsStore& prefs = Prefs(world());
  PulseSpeed = prefs.GetFloat(keys::CarKey(CarNumber, keys::PulseSpeed), 0);
  // Written as a negation so that a NaN speed is turned away together with zero and negative ones.
  if (!(PulseSpeed > 0)) return;
  Projector* p = Neon ? Neon->GetComponent<Projector>() : nullptr;
  if (!p) {
    world().log().Write("LoadNeon on " + gameObject()->name + " has no projector to pulse");
    return;
  }
  // The car's own copy: the template's neon material is shared with other instances.
  p->material = p->material ? std::make_shared<Material>(*p->material)
                            : std::make_shared<Material>("Additive");
  // A borrowed pointer: the projector owns the material, so giving it another one would leave
  // NeonMat dangling while Pulse runs.
  NeonMat = p->material.get();
  pulseColor = {prefs.GetFloat(keys::CarKey(CarNumber, keys::NeonR), 0),
                prefs.GetFloat(keys::CarKey(CarNumber, keys::NeonG), 0),
                prefs.GetFloat(keys::CarKey(CarNumber, keys::NeonB), 0), 1};
  StartCoroutine(Pulse());
}

void LoadNeon::Apply() {
  NeonMat->SetColor("_Color", {Nintensity * pulseColor.r, Nintensity * pulseColor.g,
                               Nintensity * pulseColor.b, 1});
}

Routine LoadNeon::Pulse() {
  while (PulseSpeed > 0) {
    Nintensity = 0;
    while (Nintensity < 1 && PulseSpeed > 0) {
      Nintensity += world().time().deltaTime * PulseSpeed;
      Apply();
      co_await NextFrame{};
    }
    // A ramp can end up to one step past its limit, so the next starts from the exact bound. At
    // speed 2 and 0.02 s frames each step is 0.04.
    Nintensity = 1;
    while (Nintensity > 0 && PulseSpeed > 0) {
      Nintensity -= world().time().deltaTime * PulseSpeed;
      Apply();
      co_await NextFrame{};
    }
  }
  co_await NextFrame{};
}

// Whatever state the object was in, it ends up active.
void Neon::Start() {
  if (!neon) return;
  neon->SetActive(false);
  neon->SetActive(true);
}

}  // namespace carcity
