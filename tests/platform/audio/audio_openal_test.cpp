#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/openal_backend.h"
#include "platform/core/world.h"

namespace carcity {
namespace {

// Tests never need a sound card: OpenAL Soft mixes into its "null" output. This has to be set
// before OpenAL first reads its configuration, hence at load time.
const bool kNullOutput = [] { return setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();

std::shared_ptr<AudioClip> ClipOf(float seconds, int channels = 1) {
  auto clip = AudioClip::Create("tone", static_cast<int>(seconds * 8000), channels, 8000);
  for (size_t i = 0; i < clip->data.size(); ++i) clip->data[i] = (i / 8 % 2) ? 0.3f : -0.3f;
  return clip;
}

TEST(AudioOpenAl, FallsBackToSilenceWhenNoDeviceOpens) {
  ASSERT_TRUE(kNullOutput);
  World world;
  OpenAlOptions options;
  options.deviceName = "carcity-no-such-device";
  // Only the game's one line says so: the sound libraries write nothing to standard error.
  std::FILE* captured = std::tmpfile();
  ASSERT_NE(captured, nullptr);
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  dup2(fileno(captured), STDERR_FILENO);
  auto backend = std::make_unique<OpenAlAudioBackend>(world.log(), options);
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  EXPECT_EQ(std::ftell(captured), 0L) << "something was written to standard error";
  std::fclose(captured);
  OpenAlAudioBackend* al = backend.get();
  EXPECT_FALSE(al->hasDevice());
  EXPECT_EQ(world.log().Count("sound is off: no output device"), 1u);
  InstallAudio(world, std::move(backend));

  // The clock goes on as without a device; nothing else is logged.
  auto* source = world.CreateGameObject("s")->AddComponent<AudioSource>();
  source->clip = ClipOf(1);
  source->Play();
  source->PlayOneShot(ClipOf(0.2f));
  for (int i = 0; i < 5; ++i) world.Frame(0.1f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.5f, 1e-4);
  EXPECT_EQ(al->voicesInUse(), 0);
  EXPECT_EQ(world.log().Lines().size(), 1u);
}

class OpenAlNullDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kNullOutput);
    OpenAlOptions options;
    options.maxVoices = 4;
    auto backend = std::make_unique<OpenAlAudioBackend>(world.log(), options);
    al = backend.get();
    if (!al->hasDevice()) GTEST_SKIP() << "OpenAL Soft has no null output here";
    InstallAudio(world, std::move(backend));
    source = world.CreateGameObject("s")->AddComponent<AudioSource>();
  }
  // The id of the source's main sound, as the clock hands it out.
  uint64_t MainId() {
    std::vector<AudioSource::Sound> sounds;
    source->CollectSounds(sounds);
    return sounds.empty() ? 0 : sounds.front().id;
  }

  World world;
  OpenAlAudioBackend* al = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(OpenAlNullDevice, VoicesFollowTheClock) {
  EXPECT_EQ(world.log().Count("Audio: playing through"), 1u);
  source->clip = ClipOf(10, 2);
  source->volume = 0.5f;
  AudioListener::SetVolume(world, 0.8f);
  source->pitch = 1.5f;
  source->loop = true;
  source->Play();
  world.Frame(0.1f);
  uint64_t id = MainId();
  auto v = al->Inspect(id);
  ASSERT_TRUE(v);
  EXPECT_TRUE(v->playing);
  EXPECT_FLOAT_EQ(v->gain, 0.4f);
  EXPECT_FLOAT_EQ(v->pitch, 1.5f);
  EXPECT_TRUE(v->looping);

  // Stepping the clock far ahead of real time moves the voice to the clock's position.
  for (int i = 0; i < 20; ++i) world.Frame(0.1f);  // 2.1 s in all at pitch 1.5
  EXPECT_NEAR(source->time(), 3.15f, 1e-3);
  v = al->Inspect(id);
  ASSERT_TRUE(v);
  // Within the resync distance (0.15 s) plus the little real time the test took.
  EXPECT_NEAR(v->offset, source->time(), 0.25f);

  source->Pause();
  world.Frame(0.1f);
  v = al->Inspect(id);
  ASSERT_TRUE(v);
  EXPECT_TRUE(v->paused);
  source->UnPause();
  source->mute = true;
  world.Frame(0.1f);
  v = al->Inspect(id);
  ASSERT_TRUE(v);
  EXPECT_TRUE(v->playing);
  EXPECT_EQ(v->gain, 0.f);

  source->Stop();
  world.Frame(0.1f);
  EXPECT_FALSE(al->Inspect(id));
  EXPECT_EQ(al->voicesInUse(), 0);
}

TEST_F(OpenAlNullDevice, ClipEndFreesTheVoiceAndTheCapHolds) {
  source->clip = ClipOf(1);
  source->Play();
  world.Frame(0.5f);
  EXPECT_EQ(al->voicesInUse(), 1);
  world.Frame(0.5f);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(al->voicesInUse(), 0) << "the clock ended it, so the device stops it";

  // Six sounds on four voices: the extra two wait and take voices as others end.
  auto longShot = ClipOf(2), shortShot = ClipOf(0.3f);
  for (int i = 0; i < 3; ++i) source->PlayOneShot(shortShot);
  for (int i = 0; i < 3; ++i) source->PlayOneShot(longShot);
  world.Frame(0.1f);
  EXPECT_EQ(al->voicesInUse(), 4);
  world.Frame(0.3f);  // the short ones are over
  EXPECT_EQ(source->oneShotCount(), 3u);
  EXPECT_EQ(al->voicesInUse(), 3);
}

TEST_F(OpenAlNullDevice, BuffersGoWithTheirClips) {
  source->clip = ClipOf(1);
  source->Play();
  source->PlayOneShot(source->clip);  // the same clip shares one buffer
  world.Frame(0.1f);
  EXPECT_EQ(al->bufferCount(), 1);
  source->clip = ClipOf(0.5f);  // the first clip is dropped and stops
  source->Play();
  world.Frame(0.1f);
  EXPECT_EQ(al->voicesInUse(), 2) << "the one-shot still holds the old clip";
  EXPECT_EQ(al->bufferCount(), 2);
  source->Stop();
  world.Frame(0.1f);
  EXPECT_EQ(al->bufferCount(), 1) << "only the clip still in the source keeps its buffer";
  source->clip = nullptr;
  world.Frame(0.1f);
  EXPECT_EQ(al->bufferCount(), 0);
}

TEST(AudioOpenAl, TwoWorldsPlaySideBySide) {
  ASSERT_TRUE(kNullOutput);
  World a, b;
  InstallAudio(a, true);
  InstallAudio(b, true);
  auto* alA = dynamic_cast<OpenAlAudioBackend*>(&a.service<AudioSystem>()->backend());
  auto* alB = dynamic_cast<OpenAlAudioBackend*>(&b.service<AudioSystem>()->backend());
  ASSERT_TRUE(alA && alB);
  if (!alA->hasDevice() || !alB->hasDevice()) GTEST_SKIP() << "no null output";
  for (World* w : {&a, &b}) {
    auto* s = w->CreateGameObject("s")->AddComponent<AudioSource>();
    s->clip = ClipOf(1);
    s->Play();
  }
  a.Frame(0.1f);
  b.Frame(0.1f);
  a.Frame(0.1f);
  EXPECT_EQ(alA->voicesInUse(), 1);
  EXPECT_EQ(alB->voicesInUse(), 1);
}

}  // namespace
}  // namespace carcity
