/*
 * Builds the combat sounds by layering short synthetic tones. Each public function starts with an
 * empty mix, adds noise bursts, falling sine thumps and clicks at chosen times, then hands it to
 * Clip, which scales it to a fixed peak. Because of that last step, tone amplitudes only set the
 * balance inside one sound, while the loudness of one sound against another comes from the peak.
 * Every call builds a new clip.
 */
#include "content/combat_sounds.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "character/weapon.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_synth.h"

namespace carcity {
namespace {

using synth::Tone;
using synth::Wave;

// Turns seconds into a sample index, dropping the fraction. The time must not be negative, since
// the result is unsigned.
size_t At(float seconds) {
  return static_cast<size_t>(seconds * synth::kSampleRate);
}

// The mix as a clip, its peak brought to `peak` (a loud shot and a soft click alike stay clean).
std::shared_ptr<AudioClip> Clip(const char* name, const std::vector<float>& mix, float peak) {
  float top = 0;
  for (float s : mix) top = std::max(top, std::fabs(s));
  // A silent or empty mix gets gain 0 instead of a division by zero. With a top of 1.6 and a peak
  // of 0.8 the gain is 0.5.
  const float gain = top > 0 ? peak / top : 0;
  auto clip = AudioClip::Create(name, static_cast<int>(mix.size()), 1, synth::kSampleRate);
  for (size_t i = 0; i < mix.size() && i < clip->data.size(); ++i) clip->data[i] = mix[i] * gain;
  return clip;
}

Tone Burst(float seconds, float lowpassHz, float amplitude, uint32_t seed) {
  Tone t;
  t.wave = Wave::Noise;
  t.seconds = seconds;
  t.amplitude = amplitude;
  t.lowpassHz = lowpassHz;
  t.envelope = {0.001f, seconds * 0.7f, 0.05f, seconds * 0.5f};
  t.seed = seed;
  return t;
}

Tone Thump(float fromHz, float toHz, float seconds, float amplitude) {
  Tone t;
  t.wave = Wave::Sine;
  t.startHz = fromHz;
  t.endHz = toHz;
  t.seconds = seconds;
  t.amplitude = amplitude;
  t.envelope = {0.001f, seconds * 0.8f, 0.0f, seconds * 0.3f};
  return t;
}

// A metal click: a very short bright burst.
void Click(std::vector<float>& mix, float at, float lowpassHz, float amplitude, uint32_t seed) {
  Tone t = Burst(0.012f, lowpassHz, amplitude, seed);
  // Replaces the envelope that Burst derived from the tone's length with shorter fixed times.
  t.envelope = {0.0005f, 0.008f, 0, 0.004f};
  synth::MixTone(mix, synth::kSampleRate, At(at), t);
}

}  // namespace

std::shared_ptr<AudioClip> GunshotSound(WeaponFireMode mode) {
  std::vector<float> mix;
  switch (mode) {
    case WeaponFireMode::Shotgun:  // a deep boom with a long tail
      synth::MixTone(mix, synth::kSampleRate, 0, Burst(0.32f, 2600, 0.9f, 31));
      synth::MixTone(mix, synth::kSampleRate, 0, Thump(110, 38, 0.28f, 0.9f));
      return Clip("ShotgunShot", mix, 0.9f);
    case WeaponFireMode::Auto:
    case WeaponFireMode::BoltAction:  // a sharp crack, short enough for fast fire
      synth::MixTone(mix, synth::kSampleRate, 0, Burst(0.16f, 5200, 0.8f, 21));
      synth::MixTone(mix, synth::kSampleRate, 0, Thump(150, 55, 0.12f, 0.6f));
      Click(mix, 0.05f, 9000, 0.2f, 22);  // the bolt
      return Clip("RifleShot", mix, 0.85f);
    // A mode without its own case also ends here, so a clip is returned for any value.
    case WeaponFireMode::SemiAuto:
    default:
      synth::MixTone(mix, synth::kSampleRate, 0, Burst(0.12f, 4200, 0.8f, 11));
      synth::MixTone(mix, synth::kSampleRate, 0, Thump(180, 70, 0.09f, 0.5f));
      Click(mix, 0.04f, 8000, 0.25f, 12);  // the slide
      return Clip("PistolShot", mix, 0.8f);
  }
}

std::shared_ptr<AudioClip> ReloadSound() {
  // Magazine out, magazine in (a duller knock), then the slide pulled and let go.
  std::vector<float> mix;
  Click(mix, 0.05f, 6000, 0.6f, 41);
  synth::MixTone(mix, synth::kSampleRate, At(0.45f), Burst(0.05f, 1800, 0.7f, 42));
  // Starts inside the 0.05 s knock begun at 0.45 s, so the two merge into one contact.
  Click(mix, 0.47f, 7000, 0.5f, 43);
  synth::MixTone(mix, synth::kSampleRate, At(0.8f), Burst(0.07f, 3500, 0.4f, 44));
  Click(mix, 0.92f, 9000, 0.7f, 45);
  return Clip("Reload", mix, 0.6f);
}

std::shared_ptr<AudioClip> EmptyClickSound() {
  std::vector<float> mix;
  Click(mix, 0, 7500, 0.6f, 51);
  return Clip("EmptyClick", mix, 0.5f);
}

std::shared_ptr<AudioClip> PunchImpactSound() {
  std::vector<float> mix;
  // The thump outlasts the noise, 0.11 s against 0.06 s, leaving the low tone at the end.
  synth::MixTone(mix, synth::kSampleRate, 0, Thump(140, 55, 0.11f, 0.9f));
  synth::MixTone(mix, synth::kSampleRate, 0, Burst(0.06f, 900, 0.5f, 61));
  return Clip("PunchImpact", mix, 0.8f);
}

}  // namespace carcity
