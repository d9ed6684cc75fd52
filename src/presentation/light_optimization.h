#pragma once
// Makes a scene light cheaper the farther it is from the main camera: within LodDistance it is
// lit per pixel, up to twice that per vertex, beyond that it is off.
#include "platform/core/component.h"

namespace carcity {

class Light;

enum class LightRenderMode { Auto, ForcePixel, ForceVertex };

class KVR_LightOptimization : public Component {
  CARCITY_COMPONENT_NO_METHODS(KVR_LightOptimization)
 public:
  Ref<Light> lightComponent;  // the own light when not set
  float LodDistance = 10;
  float Distance = 0;  // last measured distance to the main camera
  // How the light is asked to be lit. The renderers light every light they select the same way;
  // a light in per-vertex mode is one they may do without its shadows.
  LightRenderMode renderMode = LightRenderMode::Auto;

  void Start() override;
  void Update() override;

 private:
  bool sceneShadows_ = false;
};

}  // namespace carcity
