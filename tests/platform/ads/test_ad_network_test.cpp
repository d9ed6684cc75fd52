/*
 * Steps a headless World frame by frame to check the ad mediation, its test network and the
 * RewardedAds component. AdWorld collects the reports its listener receives, and the tests compare
 * them with what was shown, watched and closed. A report is queued first and handed to listeners
 * in a later frame, so the checks on results come after extra frames. Ads are closed by a scripted
 * click on the close button, which takes the path through input and UI. Waits run a few frames
 * past the load and watch limits.
 */
#include "platform/ads/test_ad_network.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/ad_mediation.h"
#include "platform/ads/rewarded_ads.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/ui/ui_automation.h"
#include "platform/ui/ui_builders.h"
#include "platform/ui/ui_system.h"

namespace carcity {
namespace {

constexpr float kDt = 1.f / 50.f;

// A headless World with scripted input and the UI, and the mediation initialised with a load of
// one second and a watch time of three.
struct AdWorld {
  World world;
  ScriptedInputSource* input = nullptr;
  AdMediation* ads = nullptr;
  std::vector<AdResult> results;
  std::vector<std::thread::id> threads;
  std::vector<long> frames;  // frame numbers the reports arrived in

  AdWorld() {
    auto* screen = world.SetService(std::make_shared<Screen>());
    screen->width = 1280;
    screen->height = 720;
    auto source = std::make_unique<ScriptedInputSource>();
    // Taken before the move below, which leaves source empty; from then on this is a borrowed
    // pointer.
    input = source.get();
    InstallInput(world, std::move(source));
    InstallUi(world);
    CreateEventSystem(world);
    ads = &AdMediation::Of(world);
    ads->settings.loadSeconds = 1;
    ads->settings.rewardedWatchSeconds = 3;
    ads->settings.rewardedPlacements = {"coin", "double"};
    // The null owner ties this listener to no component. It captures this, so an AdWorld has to
    // stay where it was built: a copy or move would leave the listener filling the old object.
    ads->AddCompletionListener(nullptr, [this](const AdResult& r) {
      results.push_back(r);
      threads.push_back(std::this_thread::get_id());
      frames.push_back(world.time().frameCount);
    });
    ads->Initialize();
  }
  // Adding 0.5 rounds to the nearest frame, as a float quotient can land just under a whole
  // number. 1.1 s gives 55 frames, five more than the one-second load takes; 0 s runs none.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) world.Frame(kDt);
  }
  TestAdNetwork& network() { return static_cast<TestAdNetwork&>(ads->network()); }
  // Three frames are needed: the press, the release that closes the ad, and the one that delivers
  // its report. A failed ASSERT leaves only this function, and the calling test runs on.
  void CloseAd() {
    GameObject* close = world.Find("TestAdCloseButton");
    ASSERT_NE(close, nullptr) << "no test ad on screen";
    Vector2 at;
    ASSERT_TRUE(ScreenCenterOf(world, close, at));
    input->Click(at);  // pressed in one frame, released in the next
    for (int i = 0; i < 3; ++i) world.Frame(kDt);
  }
};

TEST(TestAdNetwork, PlacementsAreReadyAfterTheirLoadAndNotAgainUntilReloadedAfterTheClose) {
  AdWorld w;
  EXPECT_FALSE(w.ads->IsInterstitialReady()) << "still loading";
  EXPECT_FALSE(w.ads->ShowInterstitial());
  EXPECT_EQ(w.world.Find("TestAd"), nullptr);
  w.Run(1.1f);
  EXPECT_TRUE(w.ads->IsInterstitialReady());
  EXPECT_TRUE(w.ads->IsRewardedReady("coin"));
  EXPECT_FALSE(w.ads->IsRewardedReady("interstitial")) << "not a rewarded placement";
  EXPECT_FALSE(w.ads->IsRewardedReady("gems")) << "not configured";
  EXPECT_FALSE(w.ads->ShowRewarded("gems"));

  ASSERT_TRUE(w.ads->ShowInterstitial());
  EXPECT_NE(w.world.Find("TestAd"), nullptr);
  EXPECT_FALSE(w.ads->IsInterstitialReady()) << "on screen";
  EXPECT_FALSE(w.ads->IsRewardedReady("coin")) << "one ad at a time";
  w.CloseAd();
  EXPECT_EQ(w.world.Find("TestAd"), nullptr);
  EXPECT_FALSE(w.ads->IsInterstitialReady()) << "right after showing";
  EXPECT_TRUE(w.ads->IsRewardedReady("coin"));
  // 25 frames are half the load time; the 30 that follow take the total past the 50 a reload
  // needs.
  w.Run(0.5f);
  EXPECT_FALSE(w.ads->IsInterstitialReady());
  w.Run(0.6f);
  EXPECT_TRUE(w.ads->IsInterstitialReady()) << "loaded again";

  ASSERT_EQ(w.results.size(), 1u);
  EXPECT_EQ(w.results[0].placement, "interstitial");
  EXPECT_EQ(w.results[0].kind, AdKind::Interstitial);
  EXPECT_FALSE(w.results[0].rewarded);
}

TEST(TestAdNetwork, ARewardedAdPaysOnlyWhenWatchedToTheEnd) {
  struct Case {
    const char* placement;
    float watched;
    bool rewarded;
  };
  // Each case builds its own world, so no load or report carries over. Against a watch time of 3
  // s, 3.2 and 4 pay, while 2.5 stays short even with the closing frames added. With 0 no frame
  // runs between showing the ad and looking for its button.
  for (const Case& c : {Case{"coin", 3.2f, true}, Case{"coin", 2.5f, false},
                        Case{"double", 0.f, false}, Case{"double", 4.f, true}}) {
    SCOPED_TRACE(std::string(c.placement) + " watched " + std::to_string(c.watched));
    AdWorld w;
    w.Run(1.1f);
    ASSERT_TRUE(w.ads->ShowRewarded(c.placement));
    w.Run(c.watched);
    EXPECT_TRUE(w.results.empty()) << "nothing is reported while the ad is on screen";
    w.CloseAd();
    ASSERT_EQ(w.results.size(), 1u);
    EXPECT_EQ(w.results[0].placement, c.placement);
    EXPECT_EQ(w.results[0].kind, AdKind::Rewarded);
    EXPECT_EQ(w.results[0].rewarded, c.rewarded);
  }
}

TEST(TestAdNetwork, AnAdTakenAwayBeforeItsCloseIsReportedUnpaidAndLoadsAgain) {
  AdWorld w;
  w.Run(1.1f);
  ASSERT_TRUE(w.ads->ShowRewarded("coin"));
  w.Run(3.5f);
  // By now the ad has run past its 3 s watch time, so the unpaid result shows that the reward
  // hangs on the close and not on elapsed time alone. The mediation must still notice the loss, or
  // showing() would stay true and block later ads.
  w.world.Destroy(w.world.Find("TestAd"));
  w.Run(0.1f);
  ASSERT_EQ(w.results.size(), 1u);
  EXPECT_FALSE(w.results[0].rewarded);
  EXPECT_FALSE(w.ads->showing());
  w.Run(1.1f);
  EXPECT_TRUE(w.ads->IsRewardedReady("coin"));
}

TEST(AdMediation, ReportsReachListenersOnTheMainThreadAtTheNextFrame) {
  AdWorld w;
  const auto main = std::this_thread::get_id();
  std::thread other([&] { w.ads->PostCompletion({"coin", AdKind::Rewarded, true}); });
  // Joining first means the post is complete before the checks, so an empty list shows queueing
  // and not a late thread.
  other.join();
  EXPECT_TRUE(w.results.empty()) << "queued, not called on the posting thread";
  w.world.Frame(kDt);
  ASSERT_EQ(w.results.size(), 1u);
  EXPECT_EQ(w.results[0].placement, "coin");
  EXPECT_EQ(w.threads[0], main);
  EXPECT_EQ(w.frames[0], w.world.time().frameCount) << "handed over inside the next frame";

  // A player's close: reported in the frame after the click, never inside the UI event itself.
  w.Run(1.1f);
  ASSERT_TRUE(w.ads->ShowInterstitial());
  GameObject* close = w.world.Find("TestAdCloseButton");
  Vector2 at;
  ASSERT_TRUE(ScreenCenterOf(w.world, close, at));
  w.input->Click(at);
  w.world.Frame(kDt);  // pressed
  w.world.Frame(kDt);  // released: the ad closes
  // Still only the report posted by the other thread; the one for this close waits for the next
  // frame.
  EXPECT_EQ(w.results.size(), 1u);
  w.world.Frame(kDt);
  ASSERT_EQ(w.results.size(), 2u);
  EXPECT_EQ(w.threads[1], main);
}

TEST(AdMediation, AListenerWhoseOwnerIsGoneHearsNothing) {
  AdWorld w;
  GameObject* go = w.world.CreateGameObject("Listener");
  // RewardedAds serves here just as a component that owns a listener.
  auto* owner = go->AddComponent<RewardedAds>();
  int heard = 0;
  w.ads->AddCompletionListener(owner, [&](const AdResult&) { ++heard; });
  w.ads->PostCompletion({"coin", AdKind::Rewarded, true});
  w.world.Frame(kDt);
  EXPECT_EQ(heard, 1);
  w.world.DestroyImmediate(go);
  w.ads->PostCompletion({"coin", AdKind::Rewarded, true});
  w.world.Frame(kDt);
  EXPECT_EQ(heard, 1);
  // The listener in AdWorld has no owner and hears both posts, so the second one was delivered and
  // only the dead owner's listener was skipped.
  EXPECT_EQ(w.results.size(), 2u);
}

class RewardProbe : public Component {
  CARCITY_COMPONENT(RewardProbe)
 public:
  std::vector<std::string> paid;
  void Pay(const std::string& placement) { paid.push_back(placement); }
};
// Registering the method by name lets AddCall below reach it from the string "Pay".
CARCITY_METHODS(RewardProbe, .Add("Pay", &RewardProbe::Pay))

TEST(RewardedAds, TheButtonWaitsForItsAdAndTheHookHearsOnlyWatchedAds) {
  AdWorld w;
  Canvas* canvas = CreateCanvas(w.world);
  Button* button = CreateButton(w.world, canvas->transform(), "CoinButton", "+5000");
  GameObject* go = w.world.CreateGameObject("Ads");
  auto* ads = go->AddComponent<RewardedAds>();
  auto* probe = go->AddComponent<RewardProbe>();
  // No argument is bound here, so Pay receives the placement the hook passes on. The button's call
  // below carries a fixed "coin" instead.
  ads->onRewarded.AddCall(probe, "Pay");
  ads->buttons.emplace_back(button, "coin");
  button->onClick.AddCall(ads, "ShowRewarded", MethodArg(std::string("coin")));
  w.world.Frame(kDt);
  EXPECT_FALSE(button->interactable) << "still loading";
  w.Run(1.1f);
  EXPECT_TRUE(button->interactable);

  Vector2 at;
  ASSERT_TRUE(ScreenCenterOf(w.world, button->gameObject(), at));
  w.input->Click(at);
  // Five frames cover press, release and the click's call, and leave the ad far short of its 3 s.
  w.Run(0.1f);
  EXPECT_TRUE(w.ads->showing());
  EXPECT_FALSE(button->interactable);
  w.CloseAd();  // early
  EXPECT_TRUE(probe->paid.empty());

  // The early close started a new load, which has to finish before the placement can be shown
  // again. The 155 frames of watching then pass the 150 required.
  w.Run(1.1f);
  ads->ShowRewarded("coin");
  w.Run(3.1f);
  w.CloseAd();
  EXPECT_EQ(probe->paid, std::vector<std::string>{"coin"});
  EXPECT_EQ(ads->rewardsHeard, 1);
}

}  // namespace
}  // namespace carcity
