#pragma once
// A sound in memory: interleaved float samples in [-1, 1] at a sample rate. Clips are shared
// (std::shared_ptr<AudioClip>) between the sources that play them; once a clip has been played,
// treat its samples as fixed, because the audio device keeps its own copy.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace carcity {

class AudioClip {
 public:
  static constexpr int kMaxChannels = 8;
  static constexpr int kMinFrequency = 1000;
  static constexpr int kMaxFrequency = 192000;

  // Silence of `samples` frames; channels and frequency are brought into the supported range.
  static std::shared_ptr<AudioClip> Create(std::string name, int samples, int channels,
                                           int frequency);
  // From interleaved 16-bit samples (a trailing partial frame is dropped).
  static std::shared_ptr<AudioClip> FromPcm16(std::string name, std::span<const int16_t> pcm,
                                              int channels, int frequency);

  // A clip whose samples are made when they are first needed (the device uploads it, or
  // EnsureRendered is called). Its length is known at once, so a playlist of long pieces costs
  // nothing until a piece is heard; `render` must give samples * channels values.
  static std::shared_ptr<AudioClip> Deferred(std::string name, int samples, int channels, int frequency,
                                             std::function<std::vector<float>()> render);
  // Makes a deferred clip's samples now; nothing for a clip that has them.
  void EnsureRendered();
  bool rendered() const { return !render_; }

  std::string name;
  int frequency = 44100;  // samples per second per channel
  int channels = 1;
  std::vector<float> data;  // interleaved, frame after frame

  int samples() const {
    if (render_) return deferredFrames_;
    return channels > 0 ? static_cast<int>(data.size() / channels) : 0;
  }
  float length() const {
    return frequency > 0 ? static_cast<float>(samples()) / static_cast<float>(frequency) : 0.f;
  }
  // Largest absolute sample value; 0 for silence (and for a deferred clip not yet rendered).
  float Peak() const;
  // Interleaved 16-bit samples (x * 32768, rounded and clamped), as WAV files and the device
  // take them. Decoding a value back (s / 32768) gives it exactly, so 16-bit data survives a
  // round trip unchanged.
  std::vector<int16_t> ToPcm16() const;

 private:
  std::function<std::vector<float>()> render_;
  int deferredFrames_ = 0;
};

int16_t FloatToPcm16(float x);
inline float Pcm16ToFloat(int16_t s) {
  return static_cast<float>(s) / 32768.f;
}

}  // namespace carcity
