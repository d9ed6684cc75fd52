#pragma once
// The game's own sounds, made in code: tones, chirps and noise bursts shaped by envelopes, the
// interface sounds (click, purchase chime, refusal buzz), a rain loop, and a small sequencer that
// renders a piece of music from notes. Everything is deterministic: the same input (and seed)
// gives the same samples.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace carcity::synth {

inline constexpr int kSampleRate = 44100;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// Attack, decay and release in seconds; sustain is the level held from the end of the decay
// until the note is released.
struct Envelope {
  float attack = 0.005f;
  float decay = 0.05f;
  float sustain = 0.7f;
  float release = 0.05f;
  // Gain at `t` seconds into a note held for `held` seconds (0 once the release is over).
  float At(float t, float held) const;
};

// One note: held for `seconds`, then released for `envelope.release` more.
struct Tone {
  Wave wave = Wave::Sine;
  float startHz = 440;
  float endHz = 440;  // differs from startHz: an exponential sweep over the held part (a chirp)
  float seconds = 0.2f;
  float amplitude = 0.5f;
  Envelope envelope;
  float lowpassHz = 0;  // above 0: a one-pole low-pass at this frequency
  uint32_t seed = 1;    // noise only
};

// Adds `tone` into mono samples `out` starting at frame `offset`, growing `out` as needed.
void MixTone(std::vector<float>& out, int rate, size_t offset, const Tone& tone);
// A clip of one tone: seconds + release long.
std::shared_ptr<AudioClip> RenderTone(std::string name, const Tone& tone, int rate = kSampleRate);

// Interface sounds.
std::shared_ptr<AudioClip> MakeClick(int rate = kSampleRate);
std::shared_ptr<AudioClip> MakeBuyChime(int rate = kSampleRate);
std::shared_ptr<AudioClip> MakeRefusalBuzz(int rate = kSampleRate);
// Rain noise exactly `seconds` long whose end runs smoothly into its start, for a looping source.
std::shared_ptr<AudioClip> MakeRain(float seconds, uint32_t seed = 7, int rate = kSampleRate);

// ---- the sequencer

// MIDI note number to frequency (69 = A4 = 440 Hz).
float MidiToHz(float note);
// "C4" = 60, "A4" = 69, "F#3", "Bb2", "C-1" .. "G9"; nothing for anything else.
std::optional<int> ParseNote(std::string_view name);

struct Instrument {
  Wave wave = Wave::Triangle;
  Envelope envelope;
  float amplitude = 0.3f;
  float pan = 0;  // -1 left .. 1 right
  float lowpassHz = 0;
};

struct Note {
  float beat = 0;   // start, in beats from the start of the song
  float beats = 1;  // how long it is held
  int pitch = 60;   // MIDI note number
  float velocity = 1;
  int instrument = 0;
};

struct Song {
  std::string name;
  float bpm = 120;
  std::vector<Instrument> instruments;
  std::vector<Note> notes;
  float lengthBeats = 0;  // 0: until the last note has died away
};

// Adds notes written as text, one step of `stepBeats` per token starting at `startBeat`:
// a note name ("C4", "F#3"), a chord ("C4+E4+G4"), "-" to hold the previous step's notes one
// step longer, "." for a rest. False (and nothing added) for a token it cannot read.
bool AddPattern(Song& song, std::string_view pattern, int instrument, float startBeat,
                float stepBeats);

// Renders the song in stereo. A song with no instruments or no notes gives a silent clip of
// its length. Notes naming an instrument the song lacks are skipped. The mix is scaled down
// when it would clip.
std::shared_ptr<AudioClip> RenderSong(const Song& song, int rate = kSampleRate);
// How many frames RenderSong makes of `song`, without rendering it.
size_t SongFrames(const Song& song, int rate = kSampleRate);

}  // namespace carcity::synth
