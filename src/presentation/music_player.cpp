/*
 * Plays one of two playlists, chosen by SectionName, and moves through it song by song. Awake
 * registers the first player and starts the stored song; after that each change goes through
 * NextSong, which either calls Advance directly or starts Fade, which calls it at the end. Advance
 * picks the list, steps and stores its index and restarts the Source. The helper components reach
 * the player through Live and share the stored volume with it.
 */
#include "presentation/music_player.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/slider.h"
#include "profile/prefs.h"
#include "profile/settings_keys.h"

namespace carcity {

CARCITY_METHODS(MusicPlayer, .Add("NextSong", &MusicPlayer::NextSong))
CARCITY_METHODS(MusicPlayerChangeVolume,
                .Add("ChangeVolume", &MusicPlayerChangeVolume::ChangeVolume))

namespace {

// A stored position that does not index the playlist starts it from the top.
int Within(int index, const std::vector<std::shared_ptr<AudioClip>>& list) {
  return index >= 0 && index < static_cast<int>(list.size()) ? index : 0;
}

}  // namespace

MusicPlayer* MusicPlayer::Live(World& world) {
  if (auto* p = world.single<MusicPlayer>()) return p;
  return world.FindObjectOfType<MusicPlayer>();
}

void MusicPlayer::Awake() {
  MusicPlayer* first = world().single<MusicPlayer>();
  if (first && first != this) {
    // Keeps Update and NextSong idle should they still be called on this extra player.
    duplicate_ = true;
    world().Destroy(gameObject());
    return;
  }
  world().SetSingle(this);
  world().DontDestroyOnLoad(gameObject());
  Source = gameObject()->GetComponent<AudioSource>();
  SettingsStore& prefs = Prefs(world());
  // Loaded before the check of Active, so an inactive player has its positions too.
  if (SaveMusicIndex) {
    TuningIndex = prefs.GetInt(keys::TuningIndex, 0);
    RaceIndex = prefs.GetInt(keys::RaceIndex, 0);
  }
  if (!Active || !Source) return;
  std::vector<std::shared_ptr<AudioClip>>* list = nullptr;
  int* index = nullptr;
  if (SectionName == kTuningSection) list = &TuningMusic, index = &TuningIndex;
  if (SectionName == kRaceSection) list = &RaceMusic, index = &RaceIndex;
  if (!list || list->empty()) return;
  *index = Within(*index, *list);
  Source->volume = prefs.GetFloat(keys::MusicVolume, 1);
  Source->clip = (*list)[static_cast<size_t>(*index)];
  Source->Play();
}

void MusicPlayer::Update() {
  if (duplicate_ || !Active || !Source) return;
  // The end of a song is noticed by polling. NextSong then skips the fade, as nothing is playing.
  if (!Source->isPlaying()) NextSong();
}

void MusicPlayer::Advance() {
  std::vector<std::shared_ptr<AudioClip>>* list = nullptr;
  int* index = nullptr;
  std::string_view key;
  if (SectionName == kTuningSection)
    list = &TuningMusic, index = &TuningIndex, key = keys::TuningIndex;
  if (SectionName == kRaceSection) list = &RaceMusic, index = &RaceIndex, key = keys::RaceIndex;
  if (!list || list->empty()) return;
  *index = *index + 1 >= static_cast<int>(list->size()) ? 0 : *index + 1;
  // Awake checks only the current section's index, so the other may hold a bad stored value: -3
  // steps to -2 and becomes 0 here.
  if (*index < 0) *index = 0;
  SettingsStore& prefs = Prefs(world());
  // Stored before the Source check, so the position moves on even without an audio source.
  if (SaveMusicIndex) prefs.SetInt(key, *index);
  if (!Source) return;
  // A fade leaves the volume at zero or just below, so it is read from the settings again before
  // playing.
  Source->volume = prefs.GetFloat(keys::MusicVolume, 1);
  Source->clip = (*list)[static_cast<size_t>(*index)];
  Source->Play();
}

void MusicPlayer::NextSong() {
  if (duplicate_) return;
  if (UseFade && Started != 0) {
    if (fading_) return;
    if (Source && Source->isPlaying()) {
      // Set before the coroutine starts, so a second call cannot start another fade and skip a
      // song.
      fading_ = true;
      StartCoroutine(Fade());
      return;
    }
  }
  Advance();
  Started = 1;
}

Routine MusicPlayer::Fade() {
  fading_ = true;
  bool known = SectionName == kTuningSection || SectionName == kRaceSection;
  // At FadeTime 3 a volume of 0.6 is gone in 0.2 s. For an unknown section the loop is skipped and
  // Advance does nothing, so the song plays on.
  while (known && Source && Source->volume > 0) {
    Source->volume -= world().time().deltaTime * FadeTime;
    co_await NextFrame{};
  }
  // The playlist asked for now: a section change during the fade lands in the new one.
  Advance();
  fading_ = false;
}

void MusicPlayerChangeSection::Start() {
  MusicPlayer* player = MusicPlayer::Live(world());
  if (!player) return;
  // Must come before NextSong, because Advance picks the playlist by this name.
  player->SectionName = Section;
  player->NextSong();
}

void MusicPlayerChangeVolume::Start() {
  float volume = Prefs(world()).GetFloat(keys::MusicVolume, 1);
  if (MusicPlayer* player = MusicPlayer::Live(world()); player && player->Source)
    player->Source->volume = volume;
  // Set without notice, so showing the stored value does not count as a change by the user.
  if (VolumeSlider) VolumeSlider->SetValueWithoutNotify(volume);
}

void MusicPlayerChangeVolume::ChangeVolume(float volume) {
  // Stored even when there is no player; the next song picks it up.
  Prefs(world()).SetFloat(keys::MusicVolume, volume);
  if (MusicPlayer* player = MusicPlayer::Live(world()); player && player->Source)
    player->Source->volume = volume;
}

}  // namespace carcity
