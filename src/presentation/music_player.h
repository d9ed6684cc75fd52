#pragma once
// Background music for the whole run: one player (the World's single MusicPlayer, kept across
// scene loads) plays the "Tuning" playlist in the garage and menus or the "Race" playlist while
// driving, goes on to the next song when one ends and fades out before changing song once it
// has made its first change. Positions in both playlists and the volume are stored, so a restart
// goes on with the next song. MusicPlayerChangeSection picks a scene's playlist;
// MusicPlayerChangeVolume is the volume slider of an options panel.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace carcity {

class AudioSource;
class Slider;
struct AudioClip;

inline constexpr const char* kTuningSection = "Tuning";
inline constexpr const char* kRaceSection = "Race";

class MusicPlayer : public Component {
  CARCITY_COMPONENT(MusicPlayer)
 public:
  Ref<AudioSource> Source;
  std::vector<std::shared_ptr<AudioClip>> TuningMusic, RaceMusic;
  std::string SectionName;  // "Tuning" or "Race"; any other text plays nothing
  int TuningIndex = 0, RaceIndex = 0;
  bool Active = true;
  bool UseFade = true;
  float FadeTime = 3;  // volume lost per second while fading
  bool SaveMusicIndex = true;
  int Started = 0;  // 0 until the first change of song; later changes fade

  // The live player: the World's single one, else the first found in the loaded scenes.
  static MusicPlayer* Live(World& world);

  void Awake() override;
  void Update() override;
  void OnDisable() override { fading_ = false; }

  // Goes on to the next song of the current playlist, fading out the one playing first once the
  // player has made its first change. A song that has already ended is not faded, and while a
  // fade runs further calls wait for it: every change moves the playlist by exactly one song.
  void NextSong();
  Routine Fade();
  bool isFading() const { return fading_; }

 private:
  // Moves the current playlist on by one song and starts it at the stored volume.
  void Advance();
  bool duplicate_ = false;
  bool fading_ = false;
};

class MusicPlayerChangeSection : public Component {
  CARCITY_COMPONENT_NO_METHODS(MusicPlayerChangeSection)
 public:
  std::string Section;

  void Start() override;
};

class MusicPlayerChangeVolume : public Component {
  CARCITY_COMPONENT(MusicPlayerChangeVolume)
 public:
  Ref<Slider> VolumeSlider;

  void Start() override;
  void ChangeVolume(float volume);
};

}  // namespace carcity
