#pragma once
// The livery painter's decal catalogue, drawn in code: white shapes on transparent ground, so the
// brush tint colours them. 40 entries: the digits 0-9, ten letters, stripes, flames, stars, our
// own logos and plain shapes; entry 36 is a plain white square (the canvas's first base).
#include <memory>
#include <string>
#include <vector>

#include "platform/render/texture.h"

namespace carcity::decal_assets {

struct Decal {
  std::string name;
  std::shared_ptr<Texture2D> texture;
};

inline constexpr int kDecalCount = 40;
inline constexpr int kPlainSquare = 36;

std::vector<Decal> Decals();
// The cursor pictures: a ring for the paint mode, a framed cross for the decal mode.
std::shared_ptr<Texture2D> CursorPaint();
std::shared_ptr<Texture2D> CursorDecal();

}  // namespace carcity::decal_assets
