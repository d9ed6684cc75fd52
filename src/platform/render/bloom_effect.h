#pragma once
// The glow around bright pixels of the camera on the same object, as a behaviour: while this
// component is enabled (and its object active) the camera draws with bloom. The renderer also
// needs bloom allowed by the quality settings (every quality level allows it).
#include "platform/core/component.h"

namespace carcity {

class Camera;

class BloomEffect : public Component {
  CARCITY_COMPONENT_NO_METHODS(BloomEffect)
 public:
  void OnEnable() override { Apply(true); }
  void OnDisable() override { Apply(false); }

 private:
  void Apply(bool on);
};

}  // namespace carcity
