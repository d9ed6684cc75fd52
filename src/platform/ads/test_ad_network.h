#pragma once
// The built-in ad network: no outside service, no network. Each configured placement is "loaded"
// after AdSettings::loadSeconds of real time; showing one puts a full-screen test ad on its own
// canvas ("TestAd", with "TestAdCloseButton"), and the placement is not ready again until it has
// loaded once more after the close. A rewarded ad shows a countdown and pays only when closed
// after it ran out; closing earlier, or a scene load taking the ad away, pays nothing.
#include <map>
#include <string>

#include "platform/ads/ad_mediation.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace carcity {

class Text;

// The shown ad: counts the watch time down and waits for the close button.
class TestAdScreen : public Component {
  CARCITY_COMPONENT(TestAdScreen)
  CARCITY_FIELD_TABLE(TestAdScreen)

 public:
  std::string placement;
  bool rewardedAd = false;
  float remaining = 0;  // seconds of watching left before a rewarded ad pays
  bool closeRequested = false;
  Ref<Text> countdown;

  void Update() override;
  void Close() { closeRequested = true; }
  bool watched() const { return remaining <= 0; }

 private:
  void ShowCountdown();
};

class TestAdNetwork : public AdNetwork {
 public:
  void Initialize(World& world, const AdSettings& settings, AdMediation& mediation) override;
  bool IsReady(const std::string& placement) const override;
  bool Show(const std::string& placement) override;
  void Tick(World& world) override;
  bool showing() const override { return static_cast<bool>(screen_); }
  // The shown ad's screen, or null.
  TestAdScreen* screen() const { return screen_.get(); }

 private:
  struct Slot {
    AdKind kind = AdKind::Interstitial;
    double readyAt = 0;  // unscaled World time
    bool shown = false;  // on screen now
  };
  void Finish(World& world, bool closedByPlayer);

  World* world_ = nullptr;
  AdMediation* mediation_ = nullptr;
  AdSettings settings_;
  std::map<std::string, Slot> slots_;
  std::string shownPlacement_;
  Ref<TestAdScreen> screen_;
  Ref<GameObject> canvas_;
};

}  // namespace carcity
