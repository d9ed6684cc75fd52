// The livery painter's tap: the pointer's ray from the scene camera against the car's mesh
// collider, and the canvas position of the texture coordinate it hits.
#include "paint/texture_painter.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/scene_render.h"

namespace carcity {

bool TexturePainter::PointerTextureCoord(Vector2& uv) {
  Input* input = world().service<Input>();
  Screen* screen = world().service<Screen>();
  if (!input || !screen || !sceneCamera) return false;
  Camera::Ray ray =
      sceneCamera->ScreenPointToRay(input->mousePosition(), screen->width, screen->height);
  RaycastHit hit;
  if (!Physics::Raycast(world(), ray.origin, ray.direction, hit, 200.f)) return false;
  auto* mesh = dynamic_cast<MeshCollider*>(hit.collider);
  if (!mesh || !mesh->sharedMesh) return false;
  uv = hit.textureCoord;
  return true;
}

bool TexturePainter::HitTestUVPosition(Vector3& position) {
  Vector2 uv;
  if (!canvasCam || !PointerTextureCoord(uv)) return false;
  position = CanvasPosition(uv, canvasCam->orthographicSize);
  return true;
}

}  // namespace carcity
