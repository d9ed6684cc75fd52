/*
 * Checks how the music player picks, follows, fades and stores songs, with short clips on a
 * stepped audio clock. A test makes a Jukebox, puts any stored index or volume into its settings
 * store, and then calls Create, since the player reads the store as it starts. Frames then move
 * the clock, and the tests compare the name of the playing song, the source's volume and what was
 * written back to the store.
 */
#include "presentation/music_player.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/store/memory_settings_store.h"
#include "platform/ui/slider.h"
#include "profile/prefs.h"

namespace carcity {
namespace {

constexpr float kDt = 1.f / 60;

std::shared_ptr<AudioClip> Song(const std::string& name, float seconds) {
  // At 1000 samples a second one sample is a millisecond: 0.15 s gives 150 samples.
  return AudioClip::Create(name, static_cast<int>(seconds * 1000), 1, 1000);
}

// A world with the headless audio clock and a player whose songs last as given.
struct Jukebox {
  World world;
  std::shared_ptr<MemorySettingsStore> store = std::make_shared<MemorySettingsStore>();
  MusicPlayer* player = nullptr;
  AudioSource* source = nullptr;
  std::vector<std::shared_ptr<AudioClip>> tuning, race;

  Jukebox() {
    world.SetService<SettingsStore>(store);
    InstallAudio(world, false);
  }
  MusicPlayer* Create(const std::string& section, std::vector<float> tuningSeconds = {10, 10, 10},
                      std::vector<float> raceSeconds = {10, 10, 10}) {
    // Clips are appended to the Jukebox's lists, so Create is meant to be called once for each
    // Jukebox.
    for (size_t i = 0; i < tuningSeconds.size(); ++i)
      tuning.push_back(Song("T" + std::to_string(i), tuningSeconds[i]));
    for (size_t i = 0; i < raceSeconds.size(); ++i)
      race.push_back(Song("R" + std::to_string(i), raceSeconds[i]));
    world.BeginBatch();
    GameObject* go = world.CreateGameObject("MusicPlayer");
    source = go->AddComponent<AudioSource>();
    source->playOnAwake = false;
    player = go->AddComponent<MusicPlayer>();
    player->TuningMusic = tuning;
    player->RaceMusic = race;
    player->SectionName = section;
    // The song is already playing when Create returns, with no frame in between, so the playlists
    // and section must be set before the batch ends.
    world.EndBatch();
    return player;
  }
  std::string Playing() const {
    return source->isPlaying() && source->clip ? source->clip->name : "";
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kDt);
  }
};

TEST(MusicPlayer, StartsWithTheStoredSongOfItsPlaylist) {
  Jukebox j;
  j.store->SetInt("RaceIndex", 1);
  j.store->SetFloat("MusicVolume", 0.7f);
  j.Create("Race");
  EXPECT_EQ(j.Playing(), "R1");
  EXPECT_FLOAT_EQ(j.source->volume, 0.7f);
  EXPECT_EQ(j.world.single<MusicPlayer>(), j.player);
}

TEST(MusicPlayer, ASongThatEndsGivesTheNextWithWrapAndStoresThePosition) {
  Jukebox j;
  j.store->SetInt("TuningIndex", 2);
  // T2 lasts 6 frames, so it ends within the 10 below. It is the last of three, so index 2 goes on
  // to 0. Reading the store with a default of -1 tells a stored 0 from nothing stored.
  j.Create("Tuning", {10, 10, 0.1f});
  EXPECT_EQ(j.Playing(), "T2");
  j.Frames(10);
  EXPECT_EQ(j.Playing(), "T0");
  EXPECT_EQ(j.store->GetInt("TuningIndex", -1), 0);
  EXPECT_EQ(j.player->Started, 1);
}

TEST(MusicPlayer, AfterTheFirstChangeASectionChangeFadesOutThenStartsTheNewPlaylist) {
  Jukebox j;
  j.store->SetFloat("MusicVolume", 0.5f);
  j.Create("Tuning");
  j.player->NextSong();  // the first change: at once
  EXPECT_EQ(j.Playing(), "T1");
  // Differs from the stored 0.5, so the test can tell that the fade starts from the current volume
  // and ends at the stored one.
  j.source->volume = 0.9f;
  j.player->SectionName = "Race";
  j.player->NextSong();
  EXPECT_TRUE(j.player->isFading());
  // 0.9 of volume at 3 a second: about 0.3 s, the old song going quieter every frame.
  float last = j.source->volume;
  int frames = 0;
  while (j.player->isFading() && frames < 100) {
    j.Frames(1);
    ++frames;
    if (j.player->isFading()) {
      EXPECT_LT(j.source->volume, last);
      EXPECT_EQ(j.Playing(), "T1");
      last = j.source->volume;
    }
  }
  // 3 a second is 0.05 a frame, and 0.9 / 0.05 = 18; one frame either way allows for rounding.
  EXPECT_NEAR(frames, 18, 1);
  // R1 and not R0: with nothing stored the race index starts at 0, and NextSong moves it on before
  // playing.
  EXPECT_EQ(j.Playing(), "R1");
  EXPECT_FLOAT_EQ(j.source->volume, 0.5f);  // the stored volume again
  EXPECT_EQ(j.store->GetInt("RaceIndex"), 1);
}

TEST(MusicPlayer, TheVolumeSliderStoresAndTheNextSongKeepsIt) {
  Jukebox j;
  j.Create("Tuning", {0.2f, 10, 10});
  j.world.BeginBatch();
  auto* volume = j.world.CreateGameObject("Volume")->AddComponent<MusicPlayerChangeVolume>();
  auto* slider = j.world.CreateGameObject("Slider")->AddComponent<Slider>();
  slider->onValueChanged.AddCall(volume, "ChangeVolume");
  volume->VolumeSlider = slider;
  j.world.EndBatch();
  j.Frames(1);
  EXPECT_FLOAT_EQ(slider->value(), 1.f);
  EXPECT_FALSE(j.store->HasKey("MusicVolume"));  // showing it stores nothing
  slider->SetValue(0.4f);
  EXPECT_FLOAT_EQ(j.store->GetFloat("MusicVolume"), 0.4f);
  EXPECT_FLOAT_EQ(j.source->volume, 0.4f);
  j.Frames(20);  // the first song ends
  EXPECT_EQ(j.Playing(), "T1");
  EXPECT_FLOAT_EQ(j.source->volume, 0.4f);
}

TEST(MusicPlayer, ASongThatEndsDuringAFadeMovesThePlaylistOnlyOnce) {
  Jukebox j;
  // Both the end of T1 and the end of the fade call for a next song. The fourth song makes a
  // double step visible: it would land on T3 instead of T2.
  j.Create("Tuning", {10, 0.15f, 10, 10});
  j.player->NextSong();  // first change: the short song T1
  ASSERT_EQ(j.Playing(), "T1");
  j.player->NextSong();  // a fade of about 0.33 s, while T1 ends after 0.15 s
  j.Frames(60);
  EXPECT_EQ(j.Playing(), "T2");
  EXPECT_EQ(j.player->TuningIndex, 2);
  EXPECT_EQ(j.store->GetInt("TuningIndex"), 2);
  EXPECT_FLOAT_EQ(j.source->volume, 1.f);
}

TEST(MusicPlayer, ASongThatEndedIsFollowedAtOnceWithoutAFade) {
  Jukebox j;
  j.Create("Tuning", {10, 0.1f, 10});
  j.player->NextSong();
  ASSERT_EQ(j.Playing(), "T1");
  // 8 frames are 0.13 s, enough for T1 to end but too short for a fade from full volume, which
  // takes about 20.
  j.Frames(8);
  EXPECT_EQ(j.Playing(), "T2");
  EXPECT_FALSE(j.player->isFading());
  EXPECT_FLOAT_EQ(j.source->volume, 1.f);
}

TEST(MusicPlayer, ALaterPlayerLeavesTheFirstOneInCharge) {
  Jukebox j;
  MusicPlayer* first = j.Create("Tuning");
  j.world.BeginBatch();
  GameObject* second = j.world.CreateGameObject("MusicPlayer2");
  second->AddComponent<AudioSource>()->playOnAwake = false;
  auto* other = second->AddComponent<MusicPlayer>();
  other->TuningMusic = j.tuning;
  other->SectionName = "Tuning";
  j.world.EndBatch();
  j.Frames(1);
  EXPECT_EQ(j.world.single<MusicPlayer>(), first);
  // The later player's whole object is gone after one frame, not just its component, and the first
  // song plays on.
  EXPECT_EQ(j.world.Find("MusicPlayer2"), nullptr);
  EXPECT_EQ(j.Playing(), "T0");
  EXPECT_EQ(MusicPlayer::Live(j.world), first);
}

TEST(MusicPlayer, ASceneNamesItsPlaylistAndGoesOnToItsNextSong) {
  Jukebox j;
  // Belongs to the other playlist: the player starts on Tuning, and this index counts only once
  // the scene names Race.
  j.store->SetInt("RaceIndex", 2);
  j.Create("Tuning");
  j.world.BeginBatch();
  j.world.CreateGameObject("MusicSection")->AddComponent<MusicPlayerChangeSection>()->Section =
      "Race";
  j.world.EndBatch();
  j.Frames(1);
  EXPECT_EQ(j.player->SectionName, "Race");
  EXPECT_EQ(j.Playing(), "R0");  // 2 wraps to 0: the first change switches at once
  EXPECT_EQ(j.store->GetInt("RaceIndex", -1), 0);
}

TEST(MusicPlayer, AnUnknownSectionPlaysNothing) {
  Jukebox j;
  // Neither Tuning nor Race, so no playlist matches; the player must stay silent and leave the
  // stored tuning index unwritten.
  j.Create("Lobby");
  j.Frames(5);
  EXPECT_EQ(j.Playing(), "");
  EXPECT_FALSE(j.store->HasKey("TuningIndex"));
}

}  // namespace
}  // namespace carcity
