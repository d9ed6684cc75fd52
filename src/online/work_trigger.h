#pragma once
// The city's work zone, on a trigger collider: the work button (tagged "WorkButton") shows while
// the local player's character ("playerLocal") has just come in, and hides when anything else
// comes in or anything leaves.
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace carcity {

class WorkTrigger : public Component {
  CARCITY_COMPONENT_NO_METHODS(WorkTrigger)
  CARCITY_FIELD_TABLE(WorkTrigger)

 public:
  static constexpr const char* kWorkButtonTag = "WorkButton";
  static constexpr const char* kLocalPlayerTag = "playerLocal";

  // The scene may set it; otherwise the object tagged "WorkButton", shown or hidden, is used.
  Ref<GameObject> workButton;

  void Start() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

  bool buttonShown() const;

 private:
  GameObject* Button();
};

// True when `go` or one of its parents is tagged "playerLocal": the local character's own
// capsule and the limbs it carries.
bool IsLocalPlayerPart(const GameObject* go);

}  // namespace carcity
