#pragma once
// The track list's pictures: a top-down view drawn from each track's own geometry (ground, pad,
// road, kerbs, barriers and buildings in their scene colours).
#include <memory>

#include "content/track_geometry.h"
#include "platform/render/texture.h"

namespace carcity::tracks {

std::shared_ptr<Texture2D> DrawTrackPicture(const TrackLayout& layout,
                                            const TrackGeometry& geometry, int width, int height);

}  // namespace carcity::tracks
