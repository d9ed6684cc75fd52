#pragma once
// Scene components that draw without a MeshRenderer (projectors, particle systems, 3D text) hand
// their draw items to the frame through one contributor of the World's RenderSystem. Each such
// component implements EffectDrawer and calls HookEffectDrawing when it wakes and every frame, so
// the contributor exists whenever a RenderSystem does (also one installed later).
#include <vector>

#include "platform/core/world.h"
#include "platform/render/render_types.h"

namespace carcity {

class Camera;

class EffectDrawer {
 public:
  virtual ~EffectDrawer() = default;
  // Adds this frame's draw items. `view` is the main camera (null when there is none); items must
  // point at meshes and materials that live until the next call.
  virtual void AppendDrawItems(const Camera* view, FrameData& frame) = 0;
};

// Adds the effect contributor to the World's RenderSystem once; nothing without a RenderSystem.
void HookEffectDrawing(World& world);

// Orders a triangle so that its front (clockwise seen from outside) faces along `normal`.
void AddFacingTriangle(std::vector<uint32_t>& indices, const std::vector<Vector3>& positions,
                       uint32_t a, uint32_t b, uint32_t c, Vector3 normal);

}  // namespace carcity
