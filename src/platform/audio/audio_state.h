#pragma once
// What the audio of one World shares: the global volume and the sources that exist. A service of
// the World, made on first use, so sources work (and keep their clocks) whichever backend plays
// them.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/world.h"

namespace carcity {

class AudioSource;

struct AudioState {
  float volume = 1;  // the listener's volume over every source, 0..1
  std::vector<AudioSource*> sources;
  uint64_t nextSoundId = 1;  // each started sound gets its own id for the backend

  static AudioState& Of(World& world) {
    if (auto* s = world.service<AudioState>()) return *s;
    return *world.SetService(std::make_shared<AudioState>());
  }
};

}  // namespace carcity
