/*
 * Renders sounds into memory and measures the samples, with no world or sound device. Single tones
 * are judged by their peak level and by how often they change sign within a time window. Text
 * patterns are checked as lists of notes and then as rendered songs, where beats become seconds
 * through the tempo. The last tests cover clips that state their length before they are rendered,
 * and the frame count that has to match a rendered song.
 */
#include "platform/audio/audio_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace carcity::synth {
namespace {

// Peak of the samples of `clip` (channel 0) between two times.
float PeakBetween(const AudioClip& clip, float from, float to) {
  float peak = 0;
  const int a = static_cast<int>(from * clip.frequency), b = static_cast<int>(to * clip.frequency);
  // The window is cut to the clip, so one that lies wholly outside gives 0, the same as silence.
  // Samples are interleaved, and a step of `channels` stays on channel 0.
  for (int f = std::max(a, 0); f < std::min(b, clip.samples()); ++f)
    peak = std::max(peak, std::fabs(clip.data[static_cast<size_t>(f) * clip.channels]));
  return peak;
}

// Sign changes per second of channel 0 between two times: twice the frequency for a pure tone.
float CrossingsPerSecond(const AudioClip& clip, float from, float to) {
  // Frames index the data directly and the window is not cut to the clip, so the clip must be mono
  // and the window must lie inside it.
  int n = 0;
  const int a = static_cast<int>(from * clip.frequency), b = static_cast<int>(to * clip.frequency);
  for (int f = a + 1; f < b; ++f) n += (clip.data[f - 1] < 0) != (clip.data[f] < 0);
  return static_cast<float>(n) / (to - from);
}

TEST(AudioSynth, SoundsHaveTheirLengthAndAreHeard) {
  struct Case {
    const char* what;
    std::shared_ptr<AudioClip> clip;
    float minSeconds, maxSeconds;
  };
  const Case cases[] = {
      {"click", MakeClick(), 0.01f, 0.05f},
      {"buy chime", MakeBuyChime(), 0.4f, 1.2f},
      {"refusal buzz", MakeRefusalBuzz(), 0.3f, 0.6f},
      {"rain", MakeRain(2.f), 2.f, 2.f},
      {"rain at 22 kHz", MakeRain(1.5f, 3, 22050), 1.5f, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.clip);
    EXPECT_GE(c.clip->length(), c.minSeconds - 1e-4f);
    EXPECT_LE(c.clip->length(), c.maxSeconds + 1e-4f);
    EXPECT_GT(c.clip->Peak(), 0.1f);
    EXPECT_LE(c.clip->Peak(), 1.f);
    // NaN can slip through the comparisons that find a peak, so the samples are checked one by
    // one.
    for (float s : c.clip->data) ASSERT_TRUE(std::isfinite(s));
  }
  EXPECT_EQ(MakeRain(1.f, 9)->data, MakeRain(1.f, 9)->data) << "same seed, same rain";
  EXPECT_NE(MakeRain(1.f, 9)->data, MakeRain(1.f, 10)->data);
}

TEST(AudioSynth, ToneLengthEnvelopeAndChirp) {
  // The envelope is attack 0.01 s, decay 0.05 s, sustain 0.5 and release 0.1 s. The level rises to
  // 0.8, falls to 0.8 * 0.5 = 0.4, and is at 0.2 halfway through the release, at 0.55 s.
  Tone steady{Wave::Sine, 500, 500, 0.5f, 0.8f, {0.01f, 0.05f, 0.5f, 0.1f}, 0, 1};
  auto clip = RenderTone("steady", steady, 8000);
  EXPECT_EQ(clip->samples(), 4800) << "held 0.5 s plus 0.1 s release at 8 kHz";
  EXPECT_NEAR(PeakBetween(*clip, 0.01f, 0.015f), 0.8f, 0.05f) << "the attack reaches full level";
  EXPECT_NEAR(PeakBetween(*clip, 0.3f, 0.4f), 0.4f, 0.02f) << "then holds at the sustain level";
  EXPECT_NEAR(PeakBetween(*clip, 0.55f, 0.555f), 0.2f, 0.02f) << "half way through the release";
  EXPECT_LT(PeakBetween(*clip, 0.599f, 0.6f), 0.005f) << "and has died away at the end";
  EXPECT_NEAR(CrossingsPerSecond(*clip, 0.1f, 0.5f), 1000.f, 15.f);

  Tone chirp{Wave::Sine, 200, 1600, 1.f, 0.5f, {0.001f, 0.f, 1.f, 0.f}, 0, 1};
  auto sweep = RenderTone("chirp", chirp, 16000);
  const float low = CrossingsPerSecond(*sweep, 0.f, 0.1f);
  const float high = CrossingsPerSecond(*sweep, 0.9f, 1.f);
  // The pitch rises by equal ratios, 200 * 8^t, and each window is judged at its middle. At 0.05 s
  // that is about 222 Hz, or 444 crossings a second; a straight-line sweep would give 540 and
  // fail.
  EXPECT_NEAR(low, 2 * 200 * std::pow(8.f, 0.05f), 30.f);
  EXPECT_NEAR(high, 2 * 1600 / std::pow(8.f, 0.05f), 60.f);

  for (Wave w : {Wave::Square, Wave::Triangle, Wave::Saw, Wave::Noise}) {
    auto c = RenderTone("w", Tone{w, 300, 300, 0.2f, 0.5f, {}, 0, 5}, 8000);
    EXPECT_GT(c->Peak(), 0.2f) << static_cast<int>(w);
  }
}

TEST(AudioSynth, NoteNames) {
  // A note is 12 * (octave + 1) plus its semitone: F#3 is 48 + 6 = 54. The range is 0 to 127, so
  // G9 is the last one accepted, and B#9, at 132, is refused. An octave is required and may not
  // have two digits.
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"C4", 60},           {"A4", 69},          {"F#3", 54},           {"Bb2", 46},
      {"c5", 72},           {"C-1", 0},          {"G9", 127},           {"B#9", std::nullopt},
      {"H4", std::nullopt}, {"C", std::nullopt}, {"C44", std::nullopt}, {"", std::nullopt},
      {"E#", std::nullopt},
  };
  for (auto& [text, midi] : cases) EXPECT_EQ(ParseNote(text), midi) << text;
  EXPECT_FLOAT_EQ(MidiToHz(69), 440.f);
  EXPECT_NEAR(MidiToHz(60), 261.63f, 0.01f);
}

TEST(AudioSynth, PatternsBecomeNotes) {
  Song song;
  // The pattern starts at beat 4 and each step lasts half a beat. "-" lengthens the note before
  // it, "+" starts notes together, and "." leaves a step empty.
  ASSERT_TRUE(AddPattern(song, "C4 - E4+G4 . A4", 1, 4.f, 0.5f));
  ASSERT_EQ(song.notes.size(), 4u);
  auto expect = [&](size_t i, float beat, float beats, int pitch) {
    EXPECT_FLOAT_EQ(song.notes[i].beat, beat) << i;
    EXPECT_FLOAT_EQ(song.notes[i].beats, beats) << i;
    EXPECT_EQ(song.notes[i].pitch, pitch) << i;
    EXPECT_EQ(song.notes[i].instrument, 1) << i;
  };
  expect(0, 4.f, 1.f, 60);  // held over the "-"
  expect(1, 5.f, 0.5f, 64);
  expect(2, 5.f, 0.5f, 67);
  expect(3, 6.f, 0.5f, 69);  // after the rest
  EXPECT_FALSE(AddPattern(song, "C4 X9 E4", 0, 0, 1));
  EXPECT_FALSE(AddPattern(song, "C4+", 0, 0, 1));
  // Both bad patterns begin with a valid C4, which must not be left behind in the song.
  EXPECT_EQ(song.notes.size(), 4u) << "a bad pattern adds nothing";
}

TEST(AudioSynth, SongRendersNotesAtTheirBeats) {
  Song song;
  song.name = "Test";
  song.bpm = 120;  // half a second a beat
  Instrument lead;
  lead.envelope = {0.005f, 0.02f, 0.8f, 0.1f};
  lead.amplitude = 0.5f;
  lead.pan = -1;  // all left
  song.instruments.push_back(lead);
  ASSERT_TRUE(AddPattern(song, ". . A4 -", 0, 0, 1));  // beats 2 and 3: 1.0 s to 2.0 s
  song.notes.push_back(Note{0, 1, 60, 1, 5});          // no such instrument: skipped
  auto clip = RenderSong(song, 8000);
  EXPECT_EQ(clip->name, "Test");
  EXPECT_EQ(clip->channels, 2);
  EXPECT_NEAR(clip->length(), 2.1f, 1e-3f) << "the last note's end plus its release";
  // The note with the missing instrument sits at beat 0, so this silence also shows that it was
  // skipped.
  EXPECT_EQ(PeakBetween(*clip, 0.f, 0.99f), 0.f);
  EXPECT_GT(PeakBetween(*clip, 1.1f, 1.9f), 0.3f);
  // Odd indices are the right channel of the interleaved stereo data.
  float right = 0;
  for (size_t i = 1; i < clip->data.size(); i += 2)
    right = std::max(right, std::fabs(clip->data[i]));
  EXPECT_LT(right, 1e-4f) << "panned hard left";

  // A set length replaces the one taken from the notes: 8 beats at half a second are 4 s, with no
  // release added.
  song.lengthBeats = 8;
  EXPECT_NEAR(RenderSong(song, 8000)->length(), 4.f, 1e-3f);
  Song loud = song;
  // This puts 36 notes of amplitude 0.5 on beat 0, far more than full scale can hold.
  for (int i = 0; i < 12; ++i) AddPattern(loud, "C4+E4+G4", 0, 0, 4);
  EXPECT_LE(RenderSong(loud, 8000)->Peak(), 0.98f + 1e-6f) << "a loud mix is scaled down";
  EXPECT_EQ(RenderSong(Song{}, 8000)->samples(), 0);
}

}  // namespace
}  // namespace carcity::synth

namespace carcity {
namespace {

TEST(AudioClipDeferred, KnowsItsLengthAndRendersOnceWhenAsked) {
  int renders = 0;
  auto clip = AudioClip::Deferred("piece", 22050, 2, 22050, [&] {
    ++renders;
    // The clip promises 22050 frames of two channels, 44100 samples. Index 99 is therefore the
    // last rendered sample and index 100 the first of the padding.
    return std::vector<float>(100, 0.5f);  // shorter than promised: padded with silence
  });
  EXPECT_EQ(clip->samples(), 22050);
  EXPECT_FLOAT_EQ(clip->length(), 1.f);
  EXPECT_FALSE(clip->rendered());
  EXPECT_EQ(renders, 0);
  clip->EnsureRendered();
  clip->EnsureRendered();
  EXPECT_EQ(renders, 1);
  EXPECT_TRUE(clip->rendered());
  ASSERT_EQ(clip->data.size(), 22050u * 2);
  EXPECT_FLOAT_EQ(clip->data[99], 0.5f);
  EXPECT_FLOAT_EQ(clip->data[100], 0.f);
  // The promised length still stands after rendering, although the function returned less.
  EXPECT_EQ(clip->samples(), 22050);
}

}  // namespace
}  // namespace carcity

namespace carcity {
namespace {

TEST(AudioSynthSongFrames, MatchesWhatRenderSongMakes) {
  for (float lengthBeats : {0.f, 8.f, 13.5f}) {
    synth::Song song;
    // At 117 beats a minute a beat is about 11307.7 frames at 22050 Hz, so a difference in
    // rounding between the two functions would show. Length 0 takes the end from the notes.
    song.bpm = 117;
    song.lengthBeats = lengthBeats;
    // The notes use instrument 0, which has to exist or they would be skipped.
    song.instruments.resize(1);
    ASSERT_TRUE(synth::AddPattern(song, "C4 E4 G4 - C5", 0, 0.f, 0.5f));
    for (int rate : {22050, 44100})
      EXPECT_EQ(synth::SongFrames(song, rate), static_cast<size_t>(synth::RenderSong(song, rate)->samples()))
          << "length " << lengthBeats << " rate " << rate;
  }
}

}  // namespace
}  // namespace carcity
