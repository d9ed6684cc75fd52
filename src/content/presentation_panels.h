#pragma once
// The garage's look and feel: the orbit camera on "Main Camera" with its pivot, view presets and
// bloom, the turntable, the options panel ("OptionsMenuButton"), the music player with its
// playlists, the rain, the clock label and two lighting moods.
#include "content/garage_parts.h"

namespace carcity {

void BuildPresentationPanels(World& world, GarageParts& parts);

}  // namespace carcity
