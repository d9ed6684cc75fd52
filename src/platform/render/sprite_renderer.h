#pragma once
// Flat pictures in the scene: a sprite is a texture drawn on a quad facing -Z (towards a camera
// looking along +Z), `size` world units across before the object's scale, tinted by `color` and
// blended by alpha. Sprites draw after the opaque meshes, in `sortingOrder` (lower first), then
// far to near; a negative scale mirrors the picture.
#include <memory>

#include "platform/core/component.h"
#include "platform/math/color.h"
#include "platform/math/vector.h"
#include "platform/render/material.h"
#include "platform/render/render_types.h"

namespace carcity {

class World;

class SpriteRenderer : public Component {
  CARCITY_COMPONENT_NO_METHODS(SpriteRenderer)
 public:
  std::shared_ptr<Texture2D> sprite;
  Color color = Color::white();
  int sortingOrder = 0;
  Vector2 size{1, 1};

  // The material the sprite is drawn with, refreshed from the fields above when the frame is
  // collected.
  const Material& material() const { return material_; }
  void Refresh();

 private:
  Material material_{"Sprite"};
};

// Adds the active, enabled sprites of `world` to `frame`.
void AddSprites(World& world, FrameData& frame);

}  // namespace carcity
