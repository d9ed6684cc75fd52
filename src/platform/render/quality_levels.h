#pragma once
// The five graphics quality levels, from the cheapest to the finest, as settings the renderers
// honour: shadows and how far they reach, multisampling, how many point and spot lights light a
// camera's view, and texture detail. Bloom is allowed at every level; whether a camera has it is
// the player's own choice.
#include <string_view>

#include "platform/core/world.h"
#include "platform/render/render_types.h"

namespace carcity {

inline constexpr int kQualityLevelCount = 5;

// "Fastest", "Simple", "Good", "Beautiful", "Fantastic"; levels outside 0..4 are clamped.
std::string_view QualityLevelName(int level);
QualitySettings QualityLevelSettings(int level);
// Makes `level` the World's: the Screen's quality level and the RenderSystem's settings.
void ApplyQualityLevel(World& world, int level);

}  // namespace carcity
