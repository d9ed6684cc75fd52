/*
 * Starts the horn clip on a key press and clears its loop flag on later frames.
 */
#include "presentation/hupe.h"

#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/vehicle/vehicle_controller.h"

namespace carcity {

void Hupe::Start() {
  Source = gameObject()->GetComponent<AudioSource>();
  CarController =
      gameObject()->GetComponentInParent<VehicleController>();  // on the car, or above the horn
}

void Hupe::Update() {
  if (!CarController || !CarController->canControl || !Source) return;
  Input* in = world().service<Input>();
  if (in && in->GetKeyDown(Key)) {
    Source->clip = HupeSound;
    Source->loop = true;
    Source->Play();
  } else {
    // GetKeyDown holds only on the frame of the press, so looping ends here even while the key
    // stays down.
    Source->loop = false;
  }
}

}  // namespace carcity
