#pragma once
// The scene's rewarded-ad component: buttons call ShowRewarded with their placement; when a
// rewarded ad has been watched to the end, `onRewarded` is called with its placement name (the
// scene binds the game's reward to it). Buttons listed in `buttons` are interactable only while
// their placement is ready.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_event.h"

namespace carcity {

class RewardedAds : public Component {
  CARCITY_COMPONENT(RewardedAds)
  CARCITY_FIELD_TABLE(RewardedAds)

 public:
  UiEvent<std::string> onRewarded;
  std::vector<std::pair<Ref<Button>, std::string>> buttons;  // button, its placement
  int rewardsHeard = 0;

  void Start() override;
  void Update() override;
  // Shows the placement's ad when it is ready; otherwise one log line.
  void ShowRewarded(const std::string& placement);
};

}  // namespace carcity
