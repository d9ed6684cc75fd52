#pragma once
// Render textures: a Texture2D that a Camera draws into (Camera::targetTexture). Both renderers
// leave the drawn pixels in the texture itself, so reading them back is a copy on the CPU side.
#include <memory>
#include <string>

#include "platform/render/texture.h"

namespace carcity {

class Camera;
class World;

// A transparent `width` x `height` target, bilinear and clamped at its edges (a canvas shown on
// a model should not bleed over its borders).
std::shared_ptr<Texture2D> MakeRenderTexture(int width, int height, std::string name);

// Draws `camera` into its target texture at once, outside the frame's own drawing, with the
// World's renderer. False (nothing drawn) without a RenderSystem or a target.
bool RenderCameraNow(World& world, const Camera& camera);

// The pixel rectangle (x, y, w, h) of `source` (top-left origin) as a new RGBA8 image without
// mipmaps; the parts outside `source` read transparent black.
Texture2D ReadPixels(const Texture2D& source, int x, int y, int w, int h);
inline Texture2D ReadPixels(const Texture2D& source) {
  return ReadPixels(source, 0, 0, source.width(), source.height());
}

}  // namespace carcity
