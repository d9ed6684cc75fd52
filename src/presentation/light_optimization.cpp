/*
 * Sets a light's enabled state and shadows from its distance to the main camera.
 */
#include "presentation/light_optimization.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/scene_render.h"

namespace carcity {

void KVR_LightOptimization::Start() {
  if (!lightComponent) lightComponent = gameObject()->GetComponent<Light>();
  // Remembered before Update overwrites it, so a light set up without shadows never gains them.
  if (lightComponent) sceneShadows_ = lightComponent->shadows;
}

void KVR_LightOptimization::Update() {
  Camera* main = Camera::main(world());
  if (!main || !lightComponent) return;
  Distance = Vector3::Distance(transform()->position(), main->transform()->position());
  // With LodDistance 10, a light 15 away shines without shadows and one 21 away is off.
  bool on = Distance <= 2 * LodDistance;
  renderMode = Distance <= LodDistance ? LightRenderMode::ForcePixel : LightRenderMode::ForceVertex;
  lightComponent->SetEnabled(on);
  lightComponent->shadows = renderMode == LightRenderMode::ForcePixel && sceneShadows_;
}

}  // namespace carcity
