/*
 * Builds clips and converts their samples between float and 16-bit. The other factories go through
 * Create, so channel and frequency limits hold for every clip made here. A deferred clip starts
 * with no data and keeps its promised frame count until EnsureRendered fills it.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

namespace carcity {

int16_t FloatToPcm16(float x) {
  if (!(x == x)) return 0;  // NaN
  float v = std::nearbyint(x * 32768.f);
  // 1.0 scales to 32768, one more than int16_t holds, so it is stored as 32767.
  return static_cast<int16_t>(std::clamp(v, -32768.f, 32767.f));
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int samples, int channels,
                                             int frequency) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->channels = std::clamp(channels, 1, kMaxChannels);
  clip->frequency = std::clamp(frequency, kMinFrequency, kMaxFrequency);
  clip->data.assign(static_cast<size_t>(std::max(samples, 0)) * clip->channels, 0.f);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromPcm16(std::string name, std::span<const int16_t> pcm,
                                                int channels, int frequency) {
  // Clamped before the division below, which would otherwise fail on 0 channels. Seven stereo
  // values give 3 frames, and the last value is dropped.
  channels = std::clamp(channels, 1, kMaxChannels);
  auto clip = Create(std::move(name), static_cast<int>(pcm.size() / channels), channels, frequency);
  for (size_t i = 0; i < clip->data.size(); ++i) clip->data[i] = Pcm16ToFloat(pcm[i]);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Deferred(std::string name, int samples, int channels, int frequency,
                                               std::function<std::vector<float>()> render) {
  auto clip = Create(std::move(name), 0, channels, frequency);
  clip->deferredFrames_ = std::max(samples, 0);
  clip->render_ = std::move(render);
  return clip;
}

void AudioClip::EnsureRendered() {
  if (!render_) return;
  // The callback is taken out before it runs, so it runs once and what it captured is freed on
  // return.
  auto render = std::move(render_);
  render_ = nullptr;
  data = render();
  // Cuts or pads with silence, so samples() reports the same length before and after rendering.
  data.resize(static_cast<size_t>(deferredFrames_) * static_cast<size_t>(channels), 0.f);
}

float AudioClip::Peak() const {
  float peak = 0;
  for (float s : data) peak = std::max(peak, std::fabs(s));
  return peak;
}

std::vector<int16_t> AudioClip::ToPcm16() const {
  std::vector<int16_t> out(data.size());
  for (size_t i = 0; i < data.size(); ++i) out[i] = FloatToPcm16(data[i]);
  return out;
}

}  // namespace carcity
