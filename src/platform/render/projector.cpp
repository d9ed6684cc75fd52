/*
 * Draws a flat plane under the object's full transform, rebuilding it only when `size` differs
 * from the size last built.
 */
#include "platform/render/projector.h"

#include "platform/core/game_object.h"
#include "platform/render/mesh_builders.h"

namespace carcity {

const Mesh& Projector::mesh() {
  // builtSize_ starts at -1, -1, so the first call with an ordinary size builds the plane.
  if (!(builtSize_ == size)) {
    mesh_ = meshes::Plane(size.x, size.y);
    mesh_.MarkChanged();
    builtSize_ = size;
  }
  return mesh_;
}

void Projector::AppendDrawItems(const Camera*, FrameData& frame) {
  if (!material) return;
  DrawItem item;
  item.mesh = &mesh();
  item.material = material.get();
  item.model = transform()->localToWorldMatrix();
  item.layer = gameObject()->layer;
  item.sortingOrder = sortingOrder;
  item.castShadows = false;
  frame.items.push_back(item);
}

}  // namespace carcity
