#pragma once
// The track scenes, built from the layouts: geometry and colliders, the player's car from the
// spawner, other cars with random looks driving the line, the timed mode, the chase camera, the
// HUD with the pause panel, the race music and (with --mobile) the on-screen pedals.
#include "content/track_layouts.h"
#include "platform/core/world.h"

namespace carcity {

// Build index of the first track; the others follow in the order of tracks::All().
inline constexpr int kFirstTrackBuildIndex = 3;

void RegisterTrackScenes(World& world);

}  // namespace carcity
