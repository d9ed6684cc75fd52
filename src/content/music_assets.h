#pragma once
// The game's own music and weather sounds: two playlists of short pieces rendered by the synth
// sequencer ("Tuning" for the garage and menus, "Race" for driving) and a rain loop. The pieces
// are rendered at a lower sample rate, which keeps building a scene quick.
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace carcity::music_assets {

inline constexpr int kMusicRate = 22050;

std::vector<std::shared_ptr<AudioClip>> TuningPlaylist();
std::vector<std::shared_ptr<AudioClip>> RacePlaylist();
std::shared_ptr<AudioClip> RainLoop();

}  // namespace carcity::music_assets
