#pragma once
// The audio clock of a World and its output. At the start of every frame it moves every source
// on by the frame's unscaled time (so sounds keep playing while the game's time is scaled or
// paused); at the end of the frame it hands the sounds to be heard to its backend.
#include <memory>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"

namespace carcity {

class AudioSystem : public System {
 public:
  explicit AudioSystem(std::unique_ptr<AudioBackend> backend);

  void BeginFrame(World& world) override;
  void EndFrame(World& world) override;

  AudioBackend& backend() const { return *backend_; }

 private:
  std::unique_ptr<AudioBackend> backend_;
  std::vector<AudioSource::Sound> sounds_;
  std::vector<SoundOutput> output_;
};

// Makes `backend` the World's audio (a service and a system), replacing any audio installed
// before. Returns the system, which the World owns.
AudioSystem* InstallAudio(World& world, std::unique_ptr<AudioBackend> backend);
// realDevice: OpenAL on the default output device (silent, with one log line, when none opens);
// otherwise the headless clock.
AudioSystem* InstallAudio(World& world, bool realDevice);

}  // namespace carcity
