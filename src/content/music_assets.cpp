/*
 * Composes the game's music from short text patterns and renders it to stereo samples in code. A
 * playlist function describes its pieces and passes each to Render, which works out only the
 * length and returns a deferred clip. When that clip is first heard, RenderSamples renders the
 * melody track, renders one pass of the accompaniment, adds that pass repeatedly along the track
 * and evens out the peak. Render and RenderSamples compute the length separately and must agree.
 */
#include "content/music_assets.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/audio/audio_synth.h"

namespace carcity::music_assets {

namespace {

using synth::Envelope;
using synth::Instrument;
using synth::Note;
using synth::Song;
using synth::Wave;

// The values index the vector made by Band and are stored in each note as its instrument, so the
// order and count must match there.
enum Part { kBass, kChords, kLead, kKick, kHat, kSnare };

// One bar of the progression: the chord's notes (lowest first) and the bass root.
struct Bar {
  std::string_view chord;  // e.g. "A3+C4+E4+G4"
  std::string_view root;   // e.g. "A2"
};

// Outlives the playlist's local array, because the deferred clip keeps a copy. The string_views in
// it must therefore point at literals; a view of a temporary string would dangle by the time the
// piece is rendered.
struct Piece {
  std::string name;
  float bpm;
  std::vector<Bar> progression;  // repeated over the piece
  std::string_view bassRhythm;   // eight steps a bar: R root, O octave, F fifth, . rest
  std::string_view melody;       // eighth notes over four bars, AddPattern tokens
  bool driving;                  // race pieces: four-on-the-floor kick, saw bass, brighter
  int bars = 16;
};

// `driving` changes only the bass, chords and lead; the drums are the same in both styles.
std::vector<Instrument> Band(bool driving) {
  std::vector<Instrument> band(6);
  band[kBass] = {driving ? Wave::Saw : Wave::Triangle, Envelope{0.004f, 0.08f, 0.7f, 0.06f}, 0.42f,
                 0.f, driving ? 1400.f : 900.f};
  band[kChords] = {Wave::Square, Envelope{0.03f, 0.25f, 0.55f, 0.25f}, 0.10f, -0.35f,
                   driving ? 2600.f : 1600.f};
  band[kLead] = {driving ? Wave::Square : Wave::Triangle, Envelope{0.01f, 0.1f, 0.6f, 0.12f}, 0.2f,
                 0.25f, driving ? 3500.f : 0.f};
  band[kKick] = {Wave::Sine, Envelope{0.001f, 0.14f, 0.f, 0.04f}, 0.8f, 0.f, 0.f};
  band[kHat] = {Wave::Noise, Envelope{0.001f, 0.025f, 0.f, 0.02f}, 0.1f, 0.15f, 0.f};
  band[kSnare] = {Wave::Noise, Envelope{0.001f, 0.11f, 0.f, 0.05f}, 0.24f, -0.1f, 5000.f};
  return band;
}

constexpr float kTailBeats = 2.f;  // lets the last notes of a pass ring into the next

void AddNote(Song& s, float beat, float beats, int pitch, int part, float velocity = 1.f) {
  s.notes.push_back(Note{beat, beats, pitch, velocity, part});
}

// The band's part of one pass through the progression, bar after bar, with a short tail.
Song Accompaniment(const Piece& p) {
  Song s;
  s.name = p.name;
  s.bpm = p.bpm;
  s.instruments = Band(p.driving);
  const int kKickPitch = 36, kHatPitch = 84, kSnarePitch = 60;
  const int bars = static_cast<int>(p.progression.size());
  // A four-bar pass is 16 + 2 = 18 beats long, yet the next one starts after 16, so the tail
  // overlaps its opening.
  s.lengthBeats = static_cast<float>(bars * 4) + kTailBeats;
  for (int bar = 0; bar < bars; ++bar) {
    const Bar& b = p.progression[static_cast<size_t>(bar)];
    float at = static_cast<float>(bar * 4);
    // Chords: two stabs a bar, or four off-beat ones when driving.
    if (p.driving) {
      for (float off : {0.5f, 1.5f, 2.5f, 3.5f})
        synth::AddPattern(s, b.chord, kChords, at + off, 0.4f);
    } else {
      synth::AddPattern(s, b.chord, kChords, at, 1.5f);
      synth::AddPattern(s, b.chord, kChords, at + 2.5f, 1.5f);
    }
    // A root that cannot be parsed falls back to pitch 45, so the bar still gets a bass line.
    int root = synth::ParseNote(b.root).value_or(45);
    for (int step = 0; step < 8 && step < static_cast<int>(p.bassRhythm.size()); ++step) {
      char c = p.bassRhythm[static_cast<size_t>(step)];
      // Offsets are in semitones, and any other character is a rest. "R.RR.FO." plays the root at
      // beats 0, 1 and 1.5, the fifth at 2.5 and the octave at 3.
      int pitch = c == 'R' ? root : c == 'O' ? root + 12 : c == 'F' ? root + 7 : -1;
      if (pitch >= 0) AddNote(s, at + step * 0.5f, 0.45f, pitch, kBass, step % 2 ? 0.8f : 1.f);
    }
    for (int step = 0; step < 8; ++step)
      AddNote(s, at + step * 0.5f, 0.05f, kHatPitch, kHat, step % 2 ? 0.6f : 1.f);
    for (int beat = 0; beat < 4; ++beat) {
      if (p.driving || beat == 0 || beat == 2) AddNote(s, at + beat, 0.2f, kKickPitch, kKick);
      if (beat == 1 || beat == 3) AddNote(s, at + beat, 0.15f, kSnarePitch, kSnare);
    }
    // A softer extra kick in every second bar varies the calmer pieces.
    if (!p.driving && bar % 2 == 1) AddNote(s, at + 2.5f, 0.2f, kKickPitch, kKick, 0.7f);
  }
  return s;
}

// The piece: the band's pass rendered once and laid end to end, the tune in the second and
// fourth quarters, and a last chord ringing out.
std::vector<float> RenderSamples(const Piece& p) {
  // The progression must not be empty: its size is a divisor here and its first chord ends the
  // piece.
  const int passBars = static_cast<int>(p.progression.size());
  // Whole passes only: 16 bars over 4 give 4 passes, over 3 they would give 5 passes and 15 bars.
  // A progression longer than the piece is still played once.
  const int passes = std::max(1, p.bars / passBars);
  const int bars = passes * passBars;
  const double framesPerBeat = kMusicRate * 60.0 / p.bpm;

  Song tune;
  tune.name = p.name;
  tune.bpm = p.bpm;
  tune.instruments = Band(p.driving);
  // Four of the six extra beats hold the closing chord, and two let it fade.
  tune.lengthBeats = static_cast<float>(bars * 4) + 6.f;
  // With 16 bars the tune enters at bars 4 and 12, beats 16 and 48. At half a beat per token, 32
  // tokens fill its four bars.
  for (int start : {bars / 4, 3 * bars / 4})
    synth::AddPattern(tune, p.melody, kLead, static_cast<float>(start * 4), 0.5f);
  synth::AddPattern(tune, p.progression.front().chord, kChords, static_cast<float>(bars * 4), 4.f);
  std::shared_ptr<AudioClip> out = synth::RenderSong(tune, kMusicRate);

  std::shared_ptr<AudioClip> pass = synth::RenderSong(Accompaniment(p), kMusicRate);
  for (int k = 0; k < passes; ++k) {
    // Each start is computed from the pass number instead of being summed up, so rounding does not
    // drift. Doubling the frame number gives the index into interleaved stereo and keeps left and
    // right aligned. At 96 BPM the passes start 10 seconds apart.
    size_t at = static_cast<size_t>(std::llround(k * passBars * 4 * framesPerBeat)) * 2;
    // Cuts the pass at the end of the track; a start beyond it gives n = 0.
    size_t n = std::min(pass->data.size(), out->data.size() - std::min(at, out->data.size()));
    // Added, not copied, because the melody and the previous pass's tail are already there.
    for (size_t i = 0; i < n; ++i) out->data[at + i] += pass->data[i];
  }
  float peak = out->Peak();
  // One factor for the whole piece keeps its balance: a peak of 1.4 scales everything by 0.7.
  // Quieter pieces are left as they are.
  if (peak > 0.98f)
    for (float& v : out->data) v *= 0.98f / peak;
  return std::move(out->data);
}

// The tune's own length decides the piece's; the samples are made when the piece is first heard.
std::shared_ptr<AudioClip> Render(const Piece& p) {
  const int passBars = static_cast<int>(p.progression.size());
  const int bars = std::max(1, p.bars / passBars) * passBars;
  Song tune;
  tune.name = p.name;
  tune.bpm = p.bpm;
  // The same sum as in RenderSamples, so change both together. For 16 bars at 96 BPM it is 70
  // beats, or 43.75 seconds.
  tune.lengthBeats = static_cast<float>(bars * 4) + 6.f;
  const int frames = static_cast<int>(synth::SongFrames(tune, kMusicRate));
  // Captures the piece by value, since the caller's array is gone when this runs.
  return AudioClip::Deferred(p.name, frames, 2, kMusicRate, [p] { return RenderSamples(p); });
}

}  // namespace

std::vector<std::shared_ptr<AudioClip>> TuningPlaylist() {
  const Piece pieces[] = {
      {"Garage Groove",
       96,
       {{"A3+C4+E4+G4", "A2"}, {"D3+F3+A3+C4", "D2"}, {"G3+B3+D4+F4", "G2"}, {"C3+E3+G3+B3", "C2"}},
       "R.RR.FO.",
       "E5 - G5 A5 . G5 E5 - D5 - C5 D5 E5 - . . A4 C5 D5 - F5 E5 D5 C5 B4 - G4 A4 B4 - C5 - . .",
       false},
      {"Chrome Shine",
       104,
       {{"F3+A3+C4+E4", "F2"}, {"E3+G3+B3+D4", "E2"}, {"D3+F3+A3+C4", "D2"}, {"C3+E3+G3+B3", "C2"}},
       "R..R.RF.",
       "C5 E5 G5 - A5 G5 E5 - D5 - B4 D5 G5 - . . F5 E5 D5 - C5 D5 A4 - B4 C5 D5 - E5 - - .",
       false},
      {"Night Shift",
       88,
       {{"D3+F3+A3+E4", "D2"},
        {"Bb2+D3+F3+A3", "Bb1"},
        {"G2+Bb2+D3+F3", "G1"},
        {"A2+C#3+E3+G3", "A1"}},
       "R...F.O.",
       "A4 - D5 - F5 E5 D5 - C5 - A4 - . . G4 A4 Bb4 - D5 - C5 Bb4 A4 - G4 - E4 F4 G4 - A4 - - -",
       false},
  };
  std::vector<std::shared_ptr<AudioClip>> out;
  for (const Piece& p : pieces) out.push_back(Render(p));
  return out;
}

std::vector<std::shared_ptr<AudioClip>> RacePlaylist() {
  // These chords are only root, fifth and octave, which leaves it to the melody to colour the
  // harmony under the brighter driving sound.
  const Piece pieces[] = {
      {"Redline",
       150,
       {{"E3+B3+E4", "E2"}, {"C3+G3+C4", "C2"}, {"D3+A3+D4", "D2"}, {"B2+F#3+B3", "B1"}},
       "RRORRORF",
       "E5 E5 G5 E5 B5 - A5 G5 F#5 - D5 - E5 - . . C5 D5 E5 G5 A5 - G5 E5 F#5 - A5 - B5 - - -",
       true},
      {"Nitro",
       140,
       {{"A3+E4+A4", "A2"}, {"F3+C4+F4", "F2"}, {"G3+D4+G4", "G2"}, {"E3+B3+E4", "E2"}},
       "RORORORO",
       "A5 - C6 B5 A5 - E5 - F5 - A5 - G5 - D5 - E5 G5 A5 - C6 - B5 A5 G#5 - E5 - A5 - - -",
       true},
      {"Last Lap",
       160,
       {{"D3+A3+D4", "D2"}, {"Bb2+F3+Bb3", "Bb1"}, {"C3+G3+C4", "C2"}, {"A2+E3+A3", "A1"}},
       "RR.RR.RO",
       "D5 F5 A5 - D6 - C6 A5 Bb5 - A5 G5 F5 - E5 - F5 G5 A5 - C6 - Bb5 A5 C#6 - E6 - D6 - - -",
       true},
  };
  std::vector<std::shared_ptr<AudioClip>> out;
  for (const Piece& p : pieces) out.push_back(Render(p));
  return out;
}

std::shared_ptr<AudioClip> RainLoop() {
  auto clip = synth::MakeRain(6.f, 7, kMusicRate);
  clip->name = "Rain";
  return clip;
}

}  // namespace carcity::music_assets
