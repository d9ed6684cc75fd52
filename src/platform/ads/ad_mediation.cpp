/*
 * Puts one ad network behind a readiness, show and completion interface and ties it to the World's
 * frame. A frame hook ticks the network once it is initialized, then hands the queued reports to
 * the listeners. Reports wait in a queue under a mutex, while the listener list is used without a
 * lock. Before Initialize no placement is ready and nothing can be shown.
 */
#include "platform/ads/ad_mediation.h"

#include "platform/ads/test_ad_network.h"
#include "platform/core/component.h"
#include "platform/core/world.h"

namespace carcity {

// Runs the network and hands over the reports at the start of every frame.
class AdMediation::FrameHook : public System {
 public:
  explicit FrameHook(AdMediation& m) : m_(m) {}
  void BeginFrame(World& world) override {
    // The network goes first, so a report it posts during this tick is delivered in the same
    // frame.
    if (m_.initialized_) m_.network_->Tick(world);
    m_.DeliverCompletions();
  }

 private:
  AdMediation& m_;
};

AdMediation& AdMediation::Of(World& world) {
  if (auto* m = world.service<AdMediation>()) return *m;
  auto m = std::make_shared<AdMediation>(world, std::make_unique<TestAdNetwork>());
  return *world.SetService<AdMediation>(m);
}

AdMediation::AdMediation(World& world, std::unique_ptr<AdNetwork> network)
    : world_(world), network_(std::move(network)), hook_(std::make_unique<FrameHook>(*this)) {
  world_.AddSystem(hook_.get());
}

AdMediation::~AdMediation() {
  // The World was given a raw pointer to the hook, so it is taken out before the hook is freed.
  world_.RemoveSystem(hook_.get());
}

void AdMediation::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  network_->Initialize(world_, settings, *this);
}

bool AdMediation::IsInterstitialReady() const {
  return initialized_ && network_->IsReady(settings.interstitialPlacement);
}

bool AdMediation::ShowInterstitial() {
  return initialized_ && network_->Show(settings.interstitialPlacement);
}

bool AdMediation::IsRewardedReady(const std::string& placement) const {
  // The interstitial placement is refused here, so it cannot be shown through the rewarded calls.
  return initialized_ && placement != settings.interstitialPlacement &&
         network_->IsReady(placement);
}

bool AdMediation::ShowRewarded(const std::string& placement) {
  return IsRewardedReady(placement) && network_->Show(placement);
}

void AdMediation::AddCompletionListener(Component* owner, std::function<void(const AdResult&)> fn) {
  Listener& l = listeners_.emplace_back();
  // Tells a listener registered without an owner, which is kept, from one whose owner has since
  // gone.
  l.owned = owner != nullptr;
  l.owner = Ref<Component>(owner);
  l.fn = std::move(fn);
}

void AdMediation::PostCompletion(AdResult result) {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back(std::move(result));
}

void AdMediation::DeliverCompletions() {
  std::vector<AdResult> ready;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The swap empties the queue under the lock and the listeners run after its release. One that
    // posts a new report therefore does not deadlock, and that report waits for the next delivery.
    ready.swap(queue_);
  }
  for (const AdResult& r : ready) {
    ++delivered_;
    std::erase_if(listeners_, [](const Listener& l) { return l.owned && !l.owner; });
    // A listener may add listeners: call a copy.
    std::vector<Listener> now = listeners_;
    for (const Listener& l : now) {
      // An earlier listener in this pass may have destroyed this one's owner.
      if (l.owned && !l.owner) continue;
      world_.Guard(l.owned ? l.owner.get() : nullptr, "an ad completion", [&] { l.fn(r); });
    }
  }
}

}  // namespace carcity
