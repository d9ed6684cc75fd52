/*
 * Keeps the global volume in the World's AudioState, not in any listener.
 */
#include "platform/audio/audio_listener.h"

#include <algorithm>

#include "platform/audio/audio_state.h"

namespace carcity {

float AudioListener::volume(World& world) {
  return AudioState::Of(world).volume;
}

void AudioListener::SetVolume(World& world, float volume) {
  // Clamp alone would let NaN through.
  AudioState::Of(world).volume = volume == volume ? std::clamp(volume, 0.f, 1.f) : 0.f;
}

}  // namespace carcity
