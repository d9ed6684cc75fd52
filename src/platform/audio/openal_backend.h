#pragma once
// Sound output through OpenAL Soft. Opens an output device; when none opens (or it is lost
// later) it writes one log line and goes on silently, like the headless backend. Clips are
// uploaded into device buffers on first use and freed once no clip object is left for them;
// sounds are mapped onto a capped pool of device voices (sounds beyond the cap go unheard
// until a voice is free). The audio clock stays the truth: a voice that drifts away from its
// sound's position is moved back to it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/audio_backend.h"
#include "platform/core/log.h"

namespace carcity {

struct OpenAlOptions {
  std::string deviceName;  // empty: the default output device
  int maxVoices = 32;
  float resyncSeconds = 0.15f;  // drift between a voice and the clock that makes it seek
};

class OpenAlAudioBackend : public AudioBackend {
 public:
  explicit OpenAlAudioBackend(Log& log, OpenAlOptions options = {});
  ~OpenAlAudioBackend() override;
  OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
  OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;

  std::string_view name() const override { return "openal"; }
  bool hasDevice() const override;
  void Submit(std::span<const SoundOutput> sounds) override;

  // What the device does with one sound, read back from it (for tests and diagnostics).
  struct VoiceReport {
    bool playing = false;
    bool paused = false;
    float gain = 0;
    float pitch = 0;
    bool looping = false;
    float offset = 0;  // seconds
  };
  std::optional<VoiceReport> Inspect(uint64_t soundId) const;
  int voicesInUse() const;
  int bufferCount() const;
  std::string deviceName() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace carcity
