/*
 * Connects a scene's buttons and reward event to the World's ad mediation: each update copies
 * placement readiness to the buttons, and completions come back through a listener registered in
 * Start.
 */
#include "platform/ads/rewarded_ads.h"

#include "platform/ads/ad_mediation.h"
#include "platform/core/world.h"

namespace carcity {

CARCITY_FIELDS(RewardedAds, .Add("rewardsHeard", &RewardedAds::rewardsHeard))

CARCITY_METHODS(RewardedAds, .Add("ShowRewarded", &RewardedAds::ShowRewarded))

void RewardedAds::Start() {
  AdMediation& ads = AdMediation::Of(world());
  ads.Initialize();
  ads.AddCompletionListener(this, [this](const AdResult& r) {
    // The mediation reports every ad to every listener, so interstitials and rewarded ads closed
    // early are dropped here.
    if (r.kind != AdKind::Rewarded || !r.rewarded) return;
    ++rewardsHeard;
    onRewarded.Invoke(world(), r.placement);
  });
}

void RewardedAds::Update() {
  AdMediation& ads = AdMediation::Of(world());
  for (auto& [button, placement] : buttons)
    if (Button* b = button.get()) b->interactable = ads.IsRewardedReady(placement);
}

void RewardedAds::ShowRewarded(const std::string& placement) {
  AdMediation& ads = AdMediation::Of(world());
  ads.Initialize();
  if (!ads.ShowRewarded(placement))
    world().log().Write("Rewarded ad " + placement + " is not ready");
}

}  // namespace carcity
