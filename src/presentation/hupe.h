#pragma once
// The horn of the tuned cars: while the car's vehicle controller takes the player's control, a
// press of `Key` plays the horn once from its start.
#include <memory>

#include "platform/core/component.h"
#include "platform/input/key_code.h"

namespace carcity {

class AudioSource;
struct AudioClip;
class VehicleController;

class Hupe : public Component {
  CARCITY_COMPONENT_NO_METHODS(Hupe)

 public:
  Ref<AudioSource> Source;
  std::shared_ptr<AudioClip> HupeSound;
  KeyCode Key = KeyCode::H;
  Ref<VehicleController> CarController;

  void Start() override;
  void Update() override;
};

}  // namespace carcity
