/*
 * Turns the world's sprites into draw items for one frame. AddSprites brings each sprite's
 * material up to date, then points its item at that material and at one quad shared by all
 * sprites. The items hold plain pointers, so the sprites must live until the frame has been drawn.
 */
#include "platform/render/sprite_renderer.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/mesh_builders.h"

namespace carcity {
namespace {

const Mesh& UnitQuad() {
  static const Mesh quad = [] {
    Mesh m = meshes::Quad(1, 1);
    m.MarkChanged();
    return m;
  }();
  return quad;
}

}  // namespace

void SpriteRenderer::Refresh() {
  material_.cull = CullMode::Off;
  material_.SetColor("_Color", color);
  material_.SetMainTexture(sprite);
}

void AddSprites(World& world, FrameData& frame) {
  const Mesh& quad = UnitQuad();
  for (SpriteRenderer* s : world.FindObjectsOfType<SpriteRenderer>()) {
    if (!s->enabled() || !s->sprite || s->sprite->empty()) continue;
    s->Refresh();
    DrawItem item;
    item.mesh = &quad;
    item.material = &s->material();
    // Size is applied to the unit quad before the object's own matrix, so a size of {2, 1} gives a
    // 2 by 1 quad that the object then scales, rotates and moves.
    item.model = s->transform()->localToWorldMatrix() *
                 Matrix4x4::TRS(Vector3::zero(), Quaternion::identity(), {s->size.x, s->size.y, 1});
    item.layer = s->gameObject()->layer;
    item.sortingOrder = s->sortingOrder;
    item.castShadows = false;
    frame.items.push_back(item);
  }
}

}  // namespace carcity
