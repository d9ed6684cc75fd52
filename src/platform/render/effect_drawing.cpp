/*
 * Installs a contributor that looks up the EffectDrawer objects afresh whenever it runs and lets
 * the enabled ones append draw items, so objects created after hooking are included.
 */
#include "platform/render/effect_drawing.h"

#include <memory>

#include "platform/render/scene_render.h"

namespace carcity {
namespace {

// Marks which RenderSystem already carries the effect contributor.
struct EffectHook {
  RenderSystem* system = nullptr;
};

}  // namespace

void HookEffectDrawing(World& world) {
  RenderSystem* rs = world.service<RenderSystem>();
  if (!rs) return;
  EffectHook* hook = world.service<EffectHook>();
  if (!hook) hook = world.SetService(std::make_shared<EffectHook>());
  // Comparing the pointer makes repeated calls do nothing, yet a RenderSystem installed later
  // still gets its own contributor.
  if (hook->system == rs) return;
  hook->system = rs;
  rs->AddContributor([](World& w, FrameData& frame) {
    const Camera* view = Camera::main(w);
    for (EffectDrawer* d : w.FindObjectsOfType<EffectDrawer>()) {
      auto* c = dynamic_cast<Component*>(d);
      if (c && !c->enabled()) continue;
      w.Guard(c, "drawing", [&] { d->AppendDrawItems(view, frame); });
    }
  });
}

void AddFacingTriangle(std::vector<uint32_t>& indices, const std::vector<Vector3>& positions,
                       uint32_t a, uint32_t b, uint32_t c, Vector3 normal) {
  Vector3 face = Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
  // Swapping two indices reverses the winding; a dot product of exactly zero keeps the order a, b,
  // c.
  if (Vector3::Dot(face, normal) < 0) std::swap(b, c);
  indices.insert(indices.end(), {a, b, c});
}

}  // namespace carcity
