#pragma once
// Ad mediation: interstitial and rewarded placements behind one interface, with the network that
// serves them behind it. The game asks whether a placement is ready, shows it and hears how it
// ended. Completion reports are queued (from any thread) and handed to the listeners on the
// World's main thread at the start of the next frame, with the placement name.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/ref.h"

namespace carcity {

class Component;
class World;

enum class AdKind { Interstitial, Rewarded };

// How a shown ad ended. `rewarded` is true only for a rewarded placement watched to the end.
struct AdResult {
  std::string placement;
  AdKind kind = AdKind::Interstitial;
  bool rewarded = false;
};

// The configured placements and the test network's timings. A scene may set its own with
// AdMediation::Of(world).settings before the first Initialize.
struct AdSettings {
  std::string interstitialPlacement = "interstitial";
  std::vector<std::string> rewardedPlacements{"coin"};
  float loadSeconds = 1.0f;           // from start or from the last close until ready again
  float rewardedWatchSeconds = 3.0f;  // a rewarded ad closed before this pays nothing
};

class AdMediation;

// What serves the ads. Ticked on the main thread once a frame; reports through the mediation.
class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual void Initialize(World& world, const AdSettings& settings, AdMediation& mediation) = 0;
  virtual bool IsReady(const std::string& placement) const = 0;
  // False (nothing shown) when the placement is unknown or not ready.
  virtual bool Show(const std::string& placement) = 0;
  virtual void Tick(World& world) = 0;
  virtual bool showing() const = 0;
};

class AdMediation {
 public:
  // The World's mediation, installed with the built-in test network on first use.
  static AdMediation& Of(World& world);
  explicit AdMediation(World& world, std::unique_ptr<AdNetwork> network);
  ~AdMediation();

  AdSettings settings;

  // Starts the network with `settings`; later calls do nothing.
  void Initialize();
  bool initialized() const { return initialized_; }

  bool IsInterstitialReady() const;
  bool ShowInterstitial();
  bool IsRewardedReady(const std::string& placement) const;
  bool ShowRewarded(const std::string& placement);
  bool showing() const { return network_->showing(); }
  AdNetwork& network() { return *network_; }

  // Listeners hear every completion. One with an owner is dropped once the owner is gone.
  void AddCompletionListener(Component* owner, std::function<void(const AdResult&)> fn);

  // Queues a completion report; safe from any thread.
  void PostCompletion(AdResult result);
  // Hands queued reports to the listeners (the frame's start does this on the main thread).
  void DeliverCompletions();
  // Reports delivered so far (for tools and tests).
  int deliveredCount() const { return delivered_; }

 private:
  struct Listener {
    bool owned = false;
    Ref<Component> owner;
    std::function<void(const AdResult&)> fn;
  };
  class FrameHook;
  World& world_;
  std::unique_ptr<AdNetwork> network_;
  std::unique_ptr<FrameHook> hook_;
  bool initialized_ = false;
  std::mutex mutex_;
  std::vector<AdResult> queue_;
  std::vector<Listener> listeners_;
  int delivered_ = 0;
};

}  // namespace carcity
