#pragma once
// The paint shop's pictures and sounds, made in code: the built-in body liveries, the licence
// plate designs, the windshield decals, the neon glow, the spray particle and the spray can.
// Livery pictures follow the painted-panel layout of paint_uv_layout.h (sides, roof, front and
// back each in a rectangle of their own) and are multiplied by the paint, so they draw in darks
// and tints over white.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/render/texture.h"

namespace carcity::paint_assets {

struct Named {
  std::string name;
  std::shared_ptr<Texture2D> texture;
};

// Livery 0 is plain paint; then stripes, flames, checks and a race number.
std::vector<Named> Liveries();
// Four plate designs; the plate text is drawn over them.
std::vector<Named> Plates();
// Decal 0 is none (fully transparent); then four designs for the top of the windshield.
std::vector<Named> Decals();
// A fully transparent picture.
std::shared_ptr<Texture2D> CompleteAlpha();
// White light fading out towards the edges, for the underglow patch.
std::shared_ptr<Texture2D> NeonGlow();
// A soft round dot for spray and a thin streak for rain drops.
std::shared_ptr<Texture2D> SoftDot();
// A splash as seen from above: a thin bright ring round a soft centre.
std::shared_ptr<Texture2D> SplashRing();
std::shared_ptr<Texture2D> RainStreak();
// The hiss of a spray can.
std::shared_ptr<AudioClip> SprayCan();

}  // namespace carcity::paint_assets
