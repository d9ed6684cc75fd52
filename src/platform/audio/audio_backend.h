#pragma once
// Where the sounds of a World go. The audio clock (AudioSystem and AudioSource) decides what
// plays and where each sound is; once a frame the backend gets the full list of sounds to be
// heard and makes its output match it. A backend never decides that a sound has ended.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace carcity {

struct SoundOutput {
  uint64_t id = 0;  // stays the same while one start of a sound goes on
  std::shared_ptr<AudioClip> clip;
  double position = 0;  // seconds into the clip by the audio clock
  float gain = 1;       // source volume × one-shot scale × global volume; 0 when muted
  float pitch = 1;      // 0 or more
  bool loop = false;
  bool paused = false;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual std::string_view name() const = 0;
  // False when nothing can be heard (no device, or running headless).
  virtual bool hasDevice() const = 0;
  // The sounds to be heard from now on, playing or paused; every sound not in the list stops.
  virtual void Submit(std::span<const SoundOutput> sounds) = 0;
};

// No device: the clock alone. Keeps the last list it was given, for tests and tools.
class HeadlessAudioBackend : public AudioBackend {
 public:
  std::string_view name() const override { return "headless"; }
  bool hasDevice() const override { return false; }
  void Submit(std::span<const SoundOutput> sounds) override {
    last.assign(sounds.begin(), sounds.end());
  }
  std::vector<SoundOutput> last;
};

}  // namespace carcity
