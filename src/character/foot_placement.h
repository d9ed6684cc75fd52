#pragma once
// Foot placement: in the animator's IK pass, each foot is put on the ground under it (a ray down
// from above the foot), when the character lets it (SmoothIKTransition).
#include "platform/core/component.h"

namespace carcity {

class OrtoFootPlacement : public Component {
  CARCITY_COMPONENT(OrtoFootPlacement)
 public:
  bool SmoothIKTransition = false;
  bool BlockBodyPositioning = false;
  bool EnableDynamicBodyPlacing = false;
  int GroundLayers = ~(1 << 2);
  float FootHeight = 0.07f;  // ankle above the sole
  float weight_ = 0;         // eases in and out

  void OnAnimatorIK(int layer);
};

}  // namespace carcity
