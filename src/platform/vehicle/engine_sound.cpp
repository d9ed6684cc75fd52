#include "platform/vehicle/engine_sound.h"

#include <cmath>
#include <vector>

#include "platform/audio/audio_synth.h"

namespace carcity::engine_sound {

using synth::Tone;
using synth::Wave;

std::shared_ptr<AudioClip> MakeEngineLoop() {
  const int rate = synth::kSampleRate;
  std::vector<float> s;
  // Held partials with a flat envelope: no attack, no release, so the loop has no seam.
  synth::Envelope flat{0.f, 0.f, 1.f, 0.f};
  auto partial = [&](Wave wave, float hz, float amp, float lowpass) {
    Tone t{wave, hz, hz, 1.f, amp, flat, lowpass, 1};
    synth::MixTone(s, rate, 0, t);
  };
  partial(Wave::Saw, 55, 0.22f, 900);     // the firing rate
  partial(Wave::Square, 27, 0.12f, 400);  // the crank's thump
  partial(Wave::Sine, 110, 0.10f, 0);
  partial(Wave::Saw, 165, 0.05f, 1400);  // induction rasp
  s.resize(rate);
  // Cylinder pulses: a gentle amplitude ripple at 55 Hz.
  for (int i = 0; i < rate; ++i) {
    float ph = static_cast<float>(i) / rate * 55.f * 2.f * 3.14159265f;
    s[i] *= 0.8f + 0.2f * std::sin(ph);
  }
  auto clip = AudioClip::Create("EngineLoop", rate, 1, rate);
  clip->data = std::move(s);
  return clip;
}

std::shared_ptr<AudioClip> MakeBackfire() {
  const int rate = synth::kSampleRate;
  std::vector<float> s;
  Tone crack{Wave::Noise, 1, 1, 0.03f, 0.6f, {0.001f, 0.02f, 0.1f, 0.04f}, 2500.f, 5};
  Tone boom{Wave::Sine, 90, 45, 0.05f, 0.5f, {0.001f, 0.04f, 0.f, 0.03f}, 0.f, 1};
  synth::MixTone(s, rate, 0, crack);
  synth::MixTone(s, rate, 0, boom);
  synth::MixTone(s, rate, static_cast<size_t>(rate * 0.06f), crack);
  auto clip = AudioClip::Create("Backfire", static_cast<int>(s.size()), 1, rate);
  clip->data = std::move(s);
  return clip;
}

}  // namespace carcity::engine_sound
