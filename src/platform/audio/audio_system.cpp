/*
 * Drives a World's audio: sources' clocks move on at the start of a frame, and at its end their
 * sounds go to the backend as one complete list. InstallAudio swaps the whole system.
 */
#include "platform/audio/audio_system.h"

#include <cmath>

#include "platform/audio/audio_state.h"
#include "platform/audio/openal_backend.h"

namespace carcity {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
  // Without a backend the headless one steps in, so backend() has an object to return.
  if (!backend_) backend_ = std::make_unique<HeadlessAudioBackend>();
}

void AudioSystem::BeginFrame(World& world) {
  const double dt = world.time().unscaledDeltaTime;
  for (AudioSource* s : AudioState::Of(world).sources) s->Advance(dt);
}

void AudioSystem::EndFrame(World& world) {
  AudioState& state = AudioState::Of(world);
  output_.clear();
  for (AudioSource* s : state.sources) {
    sounds_.clear();
    s->CollectSounds(sounds_);
    // A muted source still submits its sounds, at gain 0, so they keep their ids and places.
    const float gain = s->mute ? 0.f : s->volume * state.volume;
    // Zero, negative and non-finite pitches all become 0.
    const float pitch = std::isfinite(s->pitch) && s->pitch > 0 ? s->pitch : 0.f;
    for (AudioSource::Sound& sound : sounds_)
      output_.push_back(SoundOutput{sound.id, std::move(sound.clip), sound.position,
                                    gain * sound.volumeScale, pitch, sound.loop, sound.paused});
  }
  backend_->Submit(output_);
  output_.clear();  // drop the clip references until the next frame
}

AudioSystem* InstallAudio(World& world, std::unique_ptr<AudioBackend> backend) {
  if (auto* old = world.service<AudioSystem>()) {
    // An empty list makes the old backend let go of its sounds before its system is removed.
    old->backend().Submit({});
    world.RemoveSystem(old);
  }
  AudioState::Of(world);
  AudioSystem* system = world.SetService(std::make_shared<AudioSystem>(std::move(backend)));
  world.AddSystem(system);
  return system;
}

AudioSystem* InstallAudio(World& world, bool realDevice) {
  if (!realDevice) return InstallAudio(world, std::make_unique<HeadlessAudioBackend>());
  return InstallAudio(world, std::make_unique<OpenAlAudioBackend>(world.log()));
}

}  // namespace carcity
