/*
 * Switches bloom on the camera of the same object, doing nothing without one.
 */
#include "platform/render/bloom_effect.h"

#include "platform/core/game_object.h"
#include "platform/render/scene_render.h"

namespace carcity {

void BloomEffect::Apply(bool on) {
  if (auto* camera = gameObject()->GetComponent<Camera>()) camera->bloom = on;
}

}  // namespace carcity
