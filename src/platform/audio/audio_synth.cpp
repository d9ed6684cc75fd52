/*
 * Computes sounds as float samples and wraps them in clips. MixTone is the core: it runs an
 * oscillator through a low-pass and an envelope and adds the result to a buffer, so the interface
 * sounds and songs are built by layering tones; the rain is filtered noise made separately. Songs
 * are lists of notes, which AddPattern can read from text, and RenderSong renders them one by one
 * and pans them into a stereo clip. Each clip maker clamps the rate before turning seconds into
 * frames, and all but RenderTone scale a too loud mix down at the end. No state is kept between
 * calls.
 */
#include "platform/audio/audio_synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace carcity::synth {
namespace {

constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;

struct XorShift {
  uint32_t s;
  // A state of zero would stay zero through every shift and xor, so a zero seed is swapped for a
  // fixed nonzero one.
  explicit XorShift(uint32_t seed) : s(seed ? seed : 0x9e3779b9u) {}
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  // The top 24 bits fit a float exactly, so the result cannot round up to 1.
  float Uniform() { return static_cast<float>(Next() >> 8) / 16777216.f; }  // [0, 1)
  float Signed() { return Uniform() * 2.f - 1.f; }
};

// Softens the corners of saw and square waves so high notes don't alias badly.
float PolyBlep(float t, float dt) {
  // `t` is the phase and `dt` the phase step per sample; only the samples within one step of the
  // wrap are changed. At t = 0 the result is -1, which moves a saw from -1 to 0, the middle of its
  // jump.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.f;
  }
  if (t > 1.f - dt) {
    t = (t - 1.f) / dt;
    return t * t + t + t + 1.f;
  }
  return 0.f;
}

float Oscillator(Wave wave, float phase, float dt, XorShift& noise) {
  switch (wave) {
    case Wave::Sine:
      return std::sin(kTwoPi * phase);
    case Wave::Square: {
      float v = phase < 0.5f ? 1.f : -1.f;
      // The square also jumps at half phase. Shifting by 0.5 puts that falling edge at the wrap,
      // so the same correction serves with the opposite sign.
      float shifted = phase + 0.5f;
      if (shifted >= 1.f) shifted -= 1.f;
      return v + PolyBlep(phase, dt) - PolyBlep(shifted, dt);
    }
    case Wave::Triangle:
      // Runs from -1 at phase 0 to 1 at 0.5 and back, with no jump to soften.
      return 1.f - 4.f * std::fabs(phase - 0.5f);
    case Wave::Saw:
      return 2.f * phase - 1.f - PolyBlep(phase, dt);
    case Wave::Noise:
      return noise.Signed();
  }
  return 0.f;
}

size_t Frames(float seconds, int rate) {
  // Rounds up, so 2.5 frames' worth of time takes 3 frames; zero, negative and NaN lengths give
  // none.
  return seconds > 0 ? static_cast<size_t>(std::ceil(seconds * static_cast<float>(rate))) : 0;
}

float LowpassFactor(float hz, int rate) {
  // The share of the gap to the input that a one-pole filter closes per frame: 1500 Hz at a rate
  // of 44100 gives about 0.19.
  return 1.f - std::exp(-kTwoPi * hz / static_cast<float>(rate));
}

std::shared_ptr<AudioClip> MonoClip(std::string name, std::vector<float> samples, int rate) {
  auto clip = AudioClip::Create(std::move(name), 0, 1, rate);
  clip->data = std::move(samples);
  return clip;
}

// Scales the samples down when their peak exceeds `ceiling`.
void Limit(std::vector<float>& samples, float ceiling) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  // Silence also leaves here, so the division below never sees a zero peak. One factor for all
  // samples keeps the wave's shape, which cutting off the peaks would not.
  if (peak <= ceiling) return;
  float k = ceiling / peak;
  for (float& s : samples) s *= k;
}

}  // namespace

float Envelope::At(float t, float held) const {
  if (t < 0) return 0;
  auto level = [this](float x) {
    // An attack or decay of 0 fails its comparison, so neither is ever divided by.
    if (x < attack) return x / attack;
    x -= attack;
    if (x < decay) return 1.f - (1.f - sustain) * (x / decay);
    return sustain;
  };
  if (t < held) return level(t);
  float r = t - held;
  if (r >= release) return 0;
  // The release falls from the level reached at `held`, so a note let go early does not jump: with
  // an attack of 0.01 s and a hold of 0.005 s it starts from 0.5.
  return level(held) * (1.f - r / release);
}

void MixTone(std::vector<float>& out, int rate, size_t offset, const Tone& tone) {
  if (rate <= 0) return;
  const float held = std::max(tone.seconds, 0.f);
  const size_t frames = Frames(held + std::max(tone.envelope.release, 0.f), rate);
  if (out.size() < offset + frames) out.resize(offset + frames, 0.f);
  // The floor of 1 Hz keeps the logarithms below finite.
  const float startHz = std::max(tone.startHz, 1.f);
  const float endHz = std::max(tone.endHz, 1.f);
  const bool sweep = startHz != endHz && held > 0;
  const float logStart = std::log(startHz);
  const float logSpan = std::log(endHz) - logStart;
  // A factor of 1 makes `filtered` equal to the input, which turns the filter off.
  const float lp = tone.lowpassHz > 0 ? LowpassFactor(tone.lowpassHz, rate) : 1.f;
  const float invRate = 1.f / static_cast<float>(rate);
  XorShift noise(tone.seed);
  float phase = 0, filtered = 0;
  for (size_t i = 0; i < frames; ++i) {
    const float t = static_cast<float>(i) * invRate;
    float hz = startHz;
    // Moves evenly in log frequency, so a sweep from 400 to 100 Hz is at 200 Hz halfway. The min
    // keeps the end pitch through the release.
    if (sweep) hz = std::exp(logStart + logSpan * std::min(t / held, 1.f));
    // Half a cycle per frame is the highest pitch the rate can carry; the cap also means one
    // subtraction is enough to wrap the phase.
    const float dt = std::min(hz * invRate, 0.5f);
    float v = Oscillator(tone.wave, phase, dt, noise);
    // The phase is summed step by step, not worked out from `t`, so a changing pitch leaves no
    // break in the wave.
    phase += dt;
    if (phase >= 1.f) phase -= 1.f;
    filtered += lp * (v - filtered);
    out[offset + i] += filtered * tone.amplitude * tone.envelope.At(t, held);
  }
}

std::shared_ptr<AudioClip> RenderTone(std::string name, const Tone& tone, int rate) {
  rate = std::clamp(rate, AudioClip::kMinFrequency, AudioClip::kMaxFrequency);
  std::vector<float> samples;
  MixTone(samples, rate, 0, tone);
  return MonoClip(std::move(name), std::move(samples), rate);
}

std::shared_ptr<AudioClip> MakeClick(int rate) {
  rate = std::clamp(rate, AudioClip::kMinFrequency, AudioClip::kMaxFrequency);
  std::vector<float> s;
  // Both layers sustain at 0 and so fade while still held: the tick after 3.5 ms, the body after
  // 19 ms.
  Tone tick{Wave::Noise, 1, 1, 0.004f, 0.5f, {0.0005f, 0.003f, 0.f, 0.002f}, 6000.f, 11};
  Tone body{Wave::Sine, 2400, 1700, 0.02f, 0.35f, {0.001f, 0.018f, 0.f, 0.005f}, 0.f, 1};
  MixTone(s, rate, 0, tick);
  MixTone(s, rate, 0, body);
  Limit(s, 0.95f);
  return MonoClip("Click", std::move(s), rate);
}

std::shared_ptr<AudioClip> MakeBuyChime(int rate) {
  rate = std::clamp(rate, AudioClip::kMinFrequency, AudioClip::kMaxFrequency);
  std::vector<float> s;
  const Envelope bell{0.002f, 0.25f, 0.15f, 0.25f};
  const int notes[] = {84, 88, 91, 96};  // C6 E6 G6 C7
  for (int i = 0; i < 4; ++i) {
    // Notes start 70 ms apart but are held for 300 ms, so they pile up into a chord.
    size_t at = Frames(0.07f * static_cast<float>(i), rate);
    float hz = MidiToHz(static_cast<float>(notes[i]));
    MixTone(s, rate, at, Tone{Wave::Triangle, hz, hz, 0.3f, 0.28f, bell, 0.f, 1});
    MixTone(s, rate, at, Tone{Wave::Sine, hz * 2, hz * 2, 0.15f, 0.08f, bell, 0.f, 1});
  }
  Limit(s, 0.95f);
  return MonoClip("BuyChime", std::move(s), rate);
}

std::shared_ptr<AudioClip> MakeRefusalBuzz(int rate) {
  rate = std::clamp(rate, AudioClip::kMinFrequency, AudioClip::kMaxFrequency);
  std::vector<float> s;
  const Envelope env{0.005f, 0.05f, 0.8f, 0.03f};
  MixTone(s, rate, 0, Tone{Wave::Square, 180, 120, 0.14f, 0.35f, env, 1500.f, 1});
  // The first tone has died away at 0.17 s, which leaves 30 ms of silence before this one.
  MixTone(s, rate, Frames(0.2f, rate), Tone{Wave::Square, 150, 100, 0.16f, 0.35f, env, 1500.f, 1});
  Limit(s, 0.95f);
  return MonoClip("RefusalBuzz", std::move(s), rate);
}

std::shared_ptr<AudioClip> MakeRain(float seconds, uint32_t seed, int rate) {
  rate = std::clamp(rate, AudioClip::kMinFrequency, AudioClip::kMaxFrequency);
  const size_t n = Frames(seconds, rate);
  // The fade takes at most a quarter of the loop; with no frames it is 0 and the clip comes out
  // empty.
  const size_t fade = std::min(Frames(0.25f, rate), n / 4);
  std::vector<float> s(n + fade, 0.f);
  XorShift rng(seed);
  // A hiss: white noise, low-passed to take off the harshness, high-passed to drop the rumble.
  const float lo = LowpassFactor(2500.f, rate), hi = LowpassFactor(200.f, rate);
  float a = 0, b = 0;
  for (float& v : s) {
    a += lo * (rng.Signed() - a);
    // `b` follows the part of the hiss below about 200 Hz, and subtracting it leaves the rest.
    b += hi * (a - b);
    v = (a - b) * 0.6f;
  }
  // Drops: short bright pings at random moments, about forty a second.
  const float perFrame = 40.f / static_cast<float>(rate);
  for (size_t i = 0; i < s.size(); ++i) {
    // One generator serves the hiss and then the drops, so adding, removing or moving a draw
    // changes the rain of every seed.
    if (rng.Uniform() >= perFrame) continue;
    const float hz = 2000.f + 3000.f * rng.Uniform();
    const float amp = 0.03f + 0.09f * rng.Uniform();
    const size_t len = std::min(Frames(0.012f, rate), s.size() - i);
    for (size_t k = 0; k < len; ++k) {
      const float t = static_cast<float>(k) / static_cast<float>(rate);
      s[i + k] += amp * std::sin(kTwoPi * hz * t) * std::exp(-t / 0.003f);
    }
  }
  // Fold the extra tail over the start so the end flows into the beginning when looped.
  for (size_t i = 0; i < fade; ++i) {
    const float x = (static_cast<float>(i) + 0.5f) / static_cast<float>(fade);
    // The tail at `n` carries straight on from frame n - 1, and at the start of the loop it has
    // nearly all the weight. The squares of the two weights add up to 1, which keeps the loudness
    // of unrelated noise even across the fade.
    s[i] = s[i] * std::sqrt(x) + s[n + i] * std::sqrt(1.f - x);
  }
  s.resize(n);
  Limit(s, 0.95f);
  return MonoClip("Rain", std::move(s), rate);
}

// ---------------------------------------------------------------- sequencer

float MidiToHz(float note) {
  return 440.f * std::exp2((note - 69.f) / 12.f);
}

std::optional<int> ParseNote(std::string_view name) {
  if (name.size() < 2) return std::nullopt;
  // Semitones above C, since octave numbers change at C and not at A.
  static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semitone = kSemitone[letter - 'A'];
  size_t i = 1;
  if (name[i] == '#') {
    ++semitone;
    ++i;
  } else if (name[i] == 'b') {
    --semitone;
    ++i;
  }
  bool negative = i < name.size() && name[i] == '-';
  if (negative) ++i;
  // Exactly one digit must remain, which refuses "C#" and "C10". The length test comes first and
  // keeps the index in range.
  if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i])))
    return std::nullopt;
  int octave = name[i] - '0';
  if (negative) octave = -octave;
  // "Bb2" gives 3 * 12 + 10 = 46. "Cb4" steps below its octave to 59, and "G#9" reaches 128 and is
  // refused.
  int midi = (octave + 1) * 12 + semitone;
  if (midi < 0 || midi > 127) return std::nullopt;
  return midi;
}

bool AddPattern(Song& song, std::string_view pattern, int instrument, float startBeat,
                float stepBeats) {
  // Notes gather here and join the song only once the whole pattern has been read. With a step of
  // 1 from beat 0, "C4 - . E4+G4" gives C4 held for 2 beats, then E4 and G4 at beat 3.
  std::vector<Note> added;
  std::vector<size_t> sounding;  // indices in `added` of the notes the last step started
  float beat = startBeat;
  size_t pos = 0;
  while (pos < pattern.size()) {
    while (pos < pattern.size() && std::isspace(static_cast<unsigned char>(pattern[pos]))) ++pos;
    if (pos >= pattern.size()) break;
    size_t end = pos;
    while (end < pattern.size() && !std::isspace(static_cast<unsigned char>(pattern[end]))) ++end;
    std::string_view token = pattern.substr(pos, end - pos);
    pos = end;
    if (token == "-") {
      // After a rest, or at the start, nothing is sounding and a hold passes as silence.
      for (size_t k : sounding) added[k].beats += stepBeats;
    } else if (token == ".") {
      sounding.clear();
    } else {
      sounding.clear();
      size_t from = 0;
      // The `<=` lets a trailing '+' yield an empty last name, so "C4+" is refused.
      while (from <= token.size()) {
        size_t plus = token.find('+', from);
        if (plus == std::string_view::npos) plus = token.size();
        auto midi = ParseNote(token.substr(from, plus - from));
        if (!midi) return false;
        sounding.push_back(added.size());
        added.push_back(Note{beat, stepBeats, *midi, 1.f, instrument});
        from = plus + 1;
      }
    }
    beat += stepBeats;
  }
  song.notes.insert(song.notes.end(), added.begin(), added.end());
  return true;
}

size_t SongFrames(const Song& song, int rate) {
  rate = std::clamp(rate, AudioClip::kMinFrequency, AudioClip::kMaxFrequency);
  const float secondsPerBeat = 60.f / std::clamp(song.bpm, 1.f, 1000.f);
  float seconds = song.lengthBeats * secondsPerBeat;
  if (song.lengthBeats <= 0) {
    for (const Note& n : song.notes) {
      // Skips the same notes as RenderSong, so a note that is not heard cannot lengthen the song.
      if (n.instrument < 0 || n.instrument >= static_cast<int>(song.instruments.size())) continue;
      float release = std::max(song.instruments[n.instrument].envelope.release, 0.f);
      // At 120 bpm a note at beat 3 held for 1 beat with a release of 0.05 s ends at 4 * 0.5 +
      // 0.05 = 2.05 s.
      float end = (std::max(n.beat, 0.f) + std::max(n.beats, 0.f)) * secondsPerBeat + release;
      seconds = std::max(seconds, end);
    }
  }
  return Frames(seconds, rate);
}

std::shared_ptr<AudioClip> RenderSong(const Song& song, int rate) {
  rate = std::clamp(rate, AudioClip::kMinFrequency, AudioClip::kMaxFrequency);
  const float secondsPerBeat = 60.f / std::clamp(song.bpm, 1.f, 1000.f);
  const size_t frames = SongFrames(song, rate);
  auto clip = AudioClip::Create(song.name, static_cast<int>(frames), 2, rate);
  std::vector<float> voice;
  for (const Note& n : song.notes) {
    if (n.instrument < 0 || n.instrument >= static_cast<int>(song.instruments.size())) continue;
    const Instrument& ins = song.instruments[n.instrument];
    const size_t at = Frames(std::max(n.beat, 0.f) * secondsPerBeat, rate);
    // With a fixed length, notes starting past the end are dropped and those running across it are
    // cut by `count` below.
    if (at >= frames) continue;
    const float hz = MidiToHz(static_cast<float>(n.pitch));
    voice.clear();
    // The seed comes from pitch and start frame, so noise notes differ from one another yet repeat
    // on every render.
    MixTone(voice, rate, 0,
            Tone{ins.wave, hz, hz, std::max(n.beats, 0.f) * secondsPerBeat,
                 ins.amplitude * std::clamp(n.velocity, 0.f, 1.f), ins.envelope, ins.lowpassHz,
                 static_cast<uint32_t>(n.pitch * 7919 + at)});
    // Maps pan to an angle from 0 to a quarter turn. The centre gives about 0.71 on both sides,
    // and the summed power is the same at every pan.
    const float angle = (std::clamp(ins.pan, -1.f, 1.f) + 1.f) * std::numbers::pi_v<float> / 4.f;
    const float left = std::cos(angle), right = std::sin(angle);
    const size_t count = std::min(voice.size(), frames - at);
    for (size_t i = 0; i < count; ++i) {
      clip->data[2 * (at + i)] += voice[i] * left;
      clip->data[2 * (at + i) + 1] += voice[i] * right;
    }
  }
  Limit(clip->data, 0.98f);
  return clip;
}

}  // namespace carcity::synth
