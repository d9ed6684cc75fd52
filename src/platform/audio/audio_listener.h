#pragma once
// The ears of the scene (usually on the main camera) and the global volume. Every source is
// heard as a 2D sound for now, so the listener's place does not change what is heard yet.
#include "platform/core/component.h"

namespace carcity {

class World;

class AudioListener : public Component {
  CARCITY_COMPONENT_NO_METHODS(AudioListener)
 public:
  // The volume over all sources of `world`, 0..1 (values outside are clamped, NaN reads as 0).
  static float volume(World& world);
  static void SetVolume(World& world, float volume);
};

}  // namespace carcity
