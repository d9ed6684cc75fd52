/*
 * Maps a level number to a name and a set of render settings through one fixed table, and applies
 * a level to a World. Every public function clamps the number first, so any int is accepted and
 * the table index stays in range.
 */
#include "platform/render/quality_levels.h"

#include <algorithm>
#include <array>

#include "platform/core/screen.h"
#include "platform/render/scene_render.h"

namespace carcity {
namespace {

struct Level {
  std::string_view name;
  QualitySettings settings;
};

QualitySettings Make(bool shadows, float shadowDistance, int msaa, int pixelLights,
                     int textureQuality, int shadowMapSize = 2048) {
  QualitySettings q;
  q.shadows = shadows;
  q.shadowDistance = shadowDistance;
  q.shadowMapSize = shadowMapSize;
  q.msaa = msaa;
  q.bloom = true;
  q.pixelLightCount = pixelLights;
  q.textureQuality = textureQuality;
  return q;
}

const std::array<Level, kQualityLevelCount>& Levels() {
  // The position in the table is the level number, so reordering rows changes what a stored level
  // means. The count must match kQualityLevelCount.
  static const std::array<Level, kQualityLevelCount> levels = {{
      {"Fastest", Make(false, 0.f, 0, 0, 1)},
      {"Simple", Make(false, 0.f, 0, 1, 0)},
      {"Good", Make(true, 30.f, 0, 2, 0, 1024)},
      {"Beautiful", Make(true, 60.f, 2, 3, 0)},
      {"Fantastic", Make(true, 120.f, 4, 4, 0)},
  }};
  return levels;
}

int Clamped(int level) {
  return std::clamp(level, 0, kQualityLevelCount - 1);
}

}  // namespace

std::string_view QualityLevelName(int level) {
  return Levels()[static_cast<size_t>(Clamped(level))].name;
}

QualitySettings QualityLevelSettings(int level) {
  return Levels()[static_cast<size_t>(Clamped(level))].settings;
}

// Either service may be absent and is then skipped. A level of 9 reaches both as 4.
void ApplyQualityLevel(World& world, int level) {
  if (auto* screen = world.service<Screen>()) screen->SetQualityLevel(Clamped(level));
  if (auto* rs = world.service<RenderSystem>()) rs->quality = QualityLevelSettings(level);
}

}  // namespace carcity
