/*
 * Steps a World by fixed frame times and checks what an AudioSource reports and what reaches the
 * audio backend. A test sets up the source, calls Play or PlayOneShot, then runs frames, which
 * move the sound clock and refresh the list of sounds in the headless backend. State such as
 * isPlaying changes at once on a call, while the backend's list is read only after a frame. No
 * real time passes, so positions can be compared closely.
 */
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_state.h"
#include "platform/audio/audio_system.h"
#include "platform/core/world.h"

namespace carcity {
namespace {

// A silent clip of exactly `seconds` at 1 kHz, so lengths are exact.
std::shared_ptr<AudioClip> ClipOf(float seconds, std::string name = "clip") {
  // At 1000 frames a second, 0.25 s gives 250 frames. Rounding keeps a product just under a whole
  // number from losing a frame, and 0 seconds gives an empty clip.
  return AudioClip::Create(std::move(name), static_cast<int>(std::lround(seconds * 1000)), 1, 1000);
}

// Gives each test a fresh world with a headless backend and one source, so no sound or volume
// carries over from another test.
class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    system = InstallAudio(world, std::make_unique<HeadlessAudioBackend>());
    source = world.CreateGameObject("speaker")->AddComponent<AudioSource>();
  }
  // The unchecked cast holds only while the backend installed by the constructor is in place. A
  // test that installs another kind must not call this.
  HeadlessAudioBackend& output() { return static_cast<HeadlessAudioBackend&>(system->backend()); }
  void Run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) world.Frame(dt);
  }

  World world;
  AudioSystem* system = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, ClockEndsWrapsAndScalesWithPitch) {
  // `time` is the position expected after all the frames. It is 0 for a clip that has ended, since
  // a stopped source reports 0.
  struct Case {
    const char* what;
    float clipSeconds, pitch;
    bool loop;
    float dt;
    int frames;
    float timeScale;
    bool playing;
    float time;
  };
  // The position is frames times dt times pitch, wrapped when looping: 13 frames of 0.1 s at pitch
  // 2 make 2.6 s, which is 0.6 s into a 1 s clip. Neither 0.1 nor 1/60 is exact in binary, yet the
  // 10th and the 60th frame must end the clip, so rounding may not cost or gain a frame.
  const Case cases[] = {
      {"1 s clip still plays at 0.9 s", 1, 1, false, 0.1f, 9, 1, true, 0.9f},
      {"1 s clip ends after 1 s of frames", 1, 1, false, 0.1f, 10, 1, false, 0},
      {"60 frames a second: one frame before the end", 1, 1, false, 1 / 60.f, 59, 1, true,
       59 / 60.f},
      {"60 frames a second: ends on the 60th", 1, 1, false, 1 / 60.f, 60, 1, false, 0},
      {"pitch 2 at 0.4 s is at 0.8", 1, 2, false, 0.1f, 4, 1, true, 0.8f},
      {"pitch 2 ends after 0.5 s", 1, 2, false, 0.1f, 5, 1, false, 0},
      {"pitch 0.5 at 1.5 s is at 0.75", 1, 0.5f, false, 0.1f, 15, 1, true, 0.75f},
      {"pitch 0 holds the sound", 1, 0, false, 0.1f, 30, 1, true, 0},
      {"loop wraps past the end", 1, 1, true, 0.1f, 13, 1, true, 0.3f},
      {"loop at pitch 2 wraps twice as fast", 1, 2, true, 0.1f, 13, 1, true, 0.6f},
      {"game time scale 0 does not hold audio", 1, 1, false, 0.1f, 10, 0, false, 0},
      {"a long frame ends a short clip", 0.25f, 1, false, 0.5f, 1, 1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.time().timeScale = c.timeScale;
    source->clip = ClipOf(c.clipSeconds);
    source->pitch = c.pitch;
    source->loop = c.loop;
    source->Play();
    ASSERT_TRUE(source->isPlaying());
    Run(c.frames, c.dt);
    EXPECT_EQ(source->isPlaying(), c.playing);
    EXPECT_NEAR(source->time(), c.time, 1e-4);
    // Rows that are still playing, such as the loops, are ended here so that the next row starts
    // from a stopped source.
    source->Stop();
  }
}

TEST_F(AudioSourceTest, PauseKeepsTimeAndPlayRestarts) {
  source->clip = ClipOf(1);
  source->Play();
  Run(3, 0.1f);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  // One second of frames is more than the 0.7 s left in the clip, so it would end here if the
  // pause did not hold the clock.
  Run(10, 0.1f);
  EXPECT_NEAR(source->time(), 0.3f, 1e-4);
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  Run(6, 0.1f);
  EXPECT_NEAR(source->time(), 0.9f, 1e-4);
  source->Play();  // from the start again
  EXPECT_NEAR(source->time(), 0, 1e-6);
  // Nine more frames fit only because Play went back to 0. From 0.9 s the first of them would have
  // ended the clip.
  Run(9, 0.1f);
  EXPECT_TRUE(source->isPlaying());
  Run(1, 0.1f);
  EXPECT_FALSE(source->isPlaying());

  source->Play();
  source->SetTime(0.75f);
  Run(2, 0.1f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.95f, 1e-4);
  source->SetTime(40);  // clamped into the clip: ends on the next frame
  Run(1, 0.01f);
  EXPECT_FALSE(source->isPlaying());
  source->SetTime(0.5f);  // stopped: nothing to move
  EXPECT_EQ(source->time(), 0);
}

TEST_F(AudioSourceTest, OneShotsPlayBesideTheMainClip) {
  auto click = ClipOf(0.05f, "click");
  source->PlayOneShot(click);
  EXPECT_FALSE(source->isPlaying()) << "a one-shot is not the main clip";
  EXPECT_EQ(source->oneShotCount(), 1u);
  source->clip = ClipOf(1);
  source->Play();
  source->PlayOneShot(click, 0.5f);
  Run(1, 0.04f);
  // The first click is still counted, so neither giving the source a clip nor calling Play ended
  // it.
  EXPECT_EQ(source->oneShotCount(), 2u);
  Run(1, 0.02f);
  EXPECT_EQ(source->oneShotCount(), 0u) << "both one-shots are over after 0.06 s";
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.06f, 1e-4) << "one-shots do not move the main clip";

  // A paused source holds its one-shots too; Stop ends them.
  source->PlayOneShot(click);
  source->Pause();
  // 0.5 s is ten times the length of the click, so only the pause can keep it alive.
  Run(5, 0.1f);
  EXPECT_EQ(source->oneShotCount(), 1u);
  source->Stop();
  EXPECT_EQ(source->oneShotCount(), 0u);

  // Many clicks in a row keep only the newest few.
  for (int i = 0; i < 40; ++i) source->PlayOneShot(click);
  EXPECT_EQ(source->oneShotCount(), AudioSource::kMaxOneShots);
  // A null clip is ignored: it adds nothing and pushes out none of the sounds already held.
  source->PlayOneShot(nullptr);
  EXPECT_EQ(source->oneShotCount(), AudioSource::kMaxOneShots);
}

TEST_F(AudioSourceTest, VolumesClampAndReachTheOutput) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Assigning to `volume` clamps to 0..1, so reading it back may give another value than was set.
  // NaN needs its own row because comparisons with it are false and a plain clamp can let it
  // through; here it must become 0.
  for (auto [set, got] : {std::pair{1.5f, 1.f}, {-0.2f, 0.f}, {0.4f, 0.4f}, {nan, 0.f}}) {
    source->volume = set;
    EXPECT_FLOAT_EQ(source->volume, got) << "set " << set;
    AudioListener::SetVolume(world, set);
    EXPECT_FLOAT_EQ(AudioListener::volume(world), got) << "global " << set;
  }
  // A fade that steps below 0 stops at 0.
  source->volume = 0.1f;
  source->volume -= 0.3f;
  EXPECT_EQ(source->volume, 0.f);

  source->clip = ClipOf(1);
  source->volume = 0.5f;
  AudioListener::SetVolume(world, 0.5f);
  source->Play();
  source->PlayOneShot(ClipOf(0.5f), 0.5f);
  world.Frame(0.1f);
  // The main clip comes first in the list, then the one-shot.
  ASSERT_EQ(output().last.size(), 2u);
  // Source volume times global volume: 0.5 * 0.5. The one-shot is multiplied by its own 0.5 as
  // well, giving 0.125.
  EXPECT_FLOAT_EQ(output().last[0].gain, 0.25f);
  EXPECT_FLOAT_EQ(output().last[1].gain, 0.125f);
  EXPECT_NEAR(output().last[0].position, 0.1, 1e-6);
  source->mute = true;
  world.Frame(0.1f);
  // Muting sets the gain to 0 but keeps both sounds in the list, so their clocks go on.
  ASSERT_EQ(output().last.size(), 2u);
  EXPECT_EQ(output().last[0].gain, 0.f);
  EXPECT_TRUE(source->isPlaying()) << "a muted source goes on playing";
}

TEST_F(AudioSourceTest, GivingAnotherClipStopsTheOldOne) {
  source->clip = ClipOf(1, "a");
  source->Play();
  world.Frame(0.1f);
  source->clip = ClipOf(1, "b");
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0);
  // The source has already stopped, but the backend's list changes only with a frame.
  world.Frame(0.1f);
  EXPECT_TRUE(output().last.empty());
  source->Play();
  EXPECT_TRUE(source->isPlaying());

  source->clip = nullptr;
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  source->clip = ClipOf(0);
  source->Play();
  EXPECT_FALSE(source->isPlaying()) << "an empty clip does not play";
}

TEST_F(AudioSourceTest, EnableDisableAndDestroy) {
  // playOnAwake starts the clip when the object is built; off, it waits for Play.
  Prefab withSound{"Jukebox", [](World& w) {
                     auto* go = w.CreateGameObject("jukebox");
                     // The clip is given after the component is added, so a start at the moment of
                     // adding would find no clip.
                     go->AddComponent<AudioSource>()->clip = ClipOf(1);
                     return go;
                   }};
  Prefab quiet{"Quiet", [](World& w) {
                 auto* go = w.CreateGameObject("quiet");
                 auto* s = go->AddComponent<AudioSource>();
                 s->clip = ClipOf(1);
                 s->playOnAwake = false;
                 return go;
               }};
  GameObject* jukebox = world.Instantiate(withSound);
  auto* playing = jukebox->GetComponent<AudioSource>();
  EXPECT_TRUE(playing->isPlaying());
  EXPECT_FALSE(world.Instantiate(quiet)->GetComponent<AudioSource>()->isPlaying());

  // Deactivating stops; a disabled source refuses to play with one log line.
  world.Frame(0.2f);
  jukebox->SetActive(false);
  EXPECT_FALSE(playing->isPlaying());
  // With this off, activating the object again does not start the clip, so the later check shows
  // that the call by name did.
  playing->playOnAwake = false;
  playing->Play();
  playing->PlayOneShot(ClipOf(0.1f));
  EXPECT_FALSE(playing->isPlaying());
  EXPECT_EQ(playing->oneShotCount(), 0u);
  // Play and PlayOneShot were each refused once, with one line apiece.
  EXPECT_EQ(world.log().Count("AudioSource on jukebox: cannot"), 2u);
  jukebox->SetActive(true);
  EXPECT_TRUE(playing->CallMethod("Play"));
  EXPECT_TRUE(playing->isPlaying());

  // A destroyed source leaves the output at the end of its frame.
  world.Frame(0.1f);
  // Only the jukebox is heard: the speaker and the quiet source exist but were never played.
  ASSERT_EQ(output().last.size(), 1u);
  world.Destroy(jukebox);
  world.Frame(0.1f);
  EXPECT_TRUE(output().last.empty());
  EXPECT_EQ(AudioState::Of(world).sources.size(), 2u);  // the fixture's speaker and the quiet one
}

TEST(AudioSystem, InstallingAgainReplacesTheBackend) {
  World world;
  AudioSystem* first = InstallAudio(world, false);
  auto* source = world.CreateGameObject("s")->AddComponent<AudioSource>();
  source->clip = ClipOf(1);
  source->Play();
  world.Frame(0.25f);
  AudioSystem* second = InstallAudio(world, std::make_unique<HeadlessAudioBackend>());
  EXPECT_NE(first, second);
  EXPECT_EQ(world.service<AudioSystem>(), second);
  world.Frame(0.25f);
  // The source keeps playing through the change. Two frames of 0.25 s make 0.5 s; if the first
  // system still moved the clock as well, it would be at 0.75 s.
  EXPECT_NEAR(source->time(), 0.5f, 1e-4) << "the clock moved once per frame, not twice";
}

}  // namespace
}  // namespace carcity
