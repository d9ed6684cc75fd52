#pragma once
// A light or a picture thrown onto the ground: a flat patch of `size` in the object's XZ plane,
// centred on it and turned with it, drawn with `material` (an "Additive" material makes a glow,
// as the neon under a car). The patch is drawn as its own item and never casts shadows.
#include <memory>

#include "platform/core/component.h"
#include "platform/render/effect_drawing.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace carcity {

class Projector : public Component, public EffectDrawer {
  CARCITY_COMPONENT_NO_METHODS(Projector)
 public:
  std::shared_ptr<Material> material;
  Vector2 size{2.f, 4.f};  // across (x) and along (z), world units before the object's scale
  int sortingOrder = 0;

  void Awake() override { HookEffectDrawing(world()); }
  void LateUpdate() override { HookEffectDrawing(world()); }
  void AppendDrawItems(const Camera* view, FrameData& frame) override;
  // The patch as drawn (rebuilt when `size` changes).
  const Mesh& mesh();

 private:
  Mesh mesh_;
  Vector2 builtSize_{-1.f, -1.f};
};

}  // namespace carcity
