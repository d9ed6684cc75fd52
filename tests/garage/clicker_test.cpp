/*
 * Pays a player per click, per upgrade and per watched ad, and checks the balance in memory, in
 * the saved file and on the labels. The components are called directly, without pointer input.
 * WorkScreen prepares the profile first, then the ads, then the clicker with its labels, because
 * the clicker takes its income from the profile when it starts. Ad timing is driven purely by the
 * number of frames run, so the frame counts decide whether an ad is loaded or watched to its end.
 */
#include "garage/clicker.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "city_profile_fixture.h"
#include "garage/money_add.h"
#include "garage/money_counter.h"
#include "platform/ads/ad_mediation.h"
#include "platform/ads/rewarded_ads.h"
#include "platform/ads/test_ad_network.h"
#include "platform/ui/text.h"

namespace carcity {
namespace {

using testing::CityProfile;

// The work screen: the clicker with its three labels, on a profile with `money` and `income`.
struct WorkScreen : CityProfile {
  Clicker* clicker = nullptr;
  Text *score = nullptr, *total = nullptr, *income = nullptr;

  // The base constructor has already created the profile and run a frame. The income must be
  // stored before the clicker starts, as ScoreUpgrade is filled from TotalScore.
  WorkScreen(int money, int incomePerClick, bool adsLoaded = true) : CityProfile(money) {
    profile->TotalScore = incomePerClick;
    AdMediation::Of(world).Initialize();
    // Sixty frames of 0.02 s are 1.2 s, a little more than the load needs.
    if (adsLoaded) Frames(60);  // the test network loads in one second
    GameObject* go = world.CreateGameObject("Clicker");
    clicker = go->AddComponent<Clicker>();
    score = world.CreateGameObject("ScoreText")->AddComponent<Text>();
    total = world.CreateGameObject("TotalMoney")->AddComponent<Text>();
    income = world.CreateGameObject("IncomeText")->AddComponent<Text>();
    // The labels must be attached before the frame below, after which the tests read their opening
    // texts.
    clicker->ScoreText = score;
    clicker->TotalMoney = total;
    clicker->IncomeText = income;
    Frames();
  }
  bool AdOnScreen() const { return world.Find("TestAd") != nullptr; }
};

// The first label counts this visit only, so it opens at 0 although the balance is already 1234.
TEST(Clicker, StartShowsTheVisitsEarningsTheBalanceAndTheIncome) {
  WorkScreen w(1234, 35);
  EXPECT_EQ(w.score->text(), "0₽");
  EXPECT_EQ(w.total->text(), "1234₽");
  EXPECT_EQ(w.income->text(), "Доход за клик: 35₽");
  EXPECT_EQ(w.clicker->ScoreUpgrade, 35);
  EXPECT_EQ(w.clicker->manager, &AdMediation::Of(w.world));
}

TEST(Clicker, ThirtyClicksPayWithoutAnAdAndTheThirtyFirstPaysThenShowsOne) {
  WorkScreen w(0, 10);
  // No frame runs between the clicks, so pay and ad count depend on the calls alone and not on
  // time.
  for (int i = 0; i < 30; ++i) w.clicker->OnClickButton();
  w.Frames();
  EXPECT_EQ(w.profile->money, 300);
  EXPECT_EQ(w.StoredMoney(), 300) << "every click is saved";
  EXPECT_EQ(w.score->text(), "300₽");
  EXPECT_EQ(w.total->text(), "300₽");
  EXPECT_FALSE(w.AdOnScreen());
  EXPECT_EQ(w.clicker->interstitialsShown, 0);

  // The ad is up when the call returns, without a frame in between, and the file already holds the
  // 31st payment.
  w.clicker->OnClickButton();
  EXPECT_EQ(w.profile->money, 310);
  EXPECT_EQ(w.StoredMoney(), 310) << "paid before the ad";
  EXPECT_TRUE(w.AdOnScreen());
  EXPECT_EQ(w.clicker->interstitialsShown, 1);
  // Restarting at 1 and not 0 keeps the spacing at thirty clicks: ads fall due on clicks 31, 61,
  // 91 and so on.
  EXPECT_EQ(w.clicker->AdScore, 1) << "the count starts again with this click";
}

TEST(Clicker, TheNextAdsComeEveryThirtyClicksAndAMissingAdOnlyLogs) {
  // Ads never ready: the 31st and 61st clicks still pay and reset the count.
  WorkScreen w(0, 10, /*adsLoaded=*/false);
  // The count restarts on click 31 even though no ad could be shown, so click 32 does not try
  // again.
  for (int i = 0; i < 31; ++i) w.clicker->OnClickButton();
  EXPECT_EQ(w.clicker->AdScore, 1);
  EXPECT_EQ(w.clicker->interstitialsShown, 0);
  EXPECT_EQ(w.world.log().Count("interstitial ad is not ready"), 1u);
  EXPECT_EQ(w.profile->money, 310);

  // Loaded now: the 61st click shows one, the 60th does not.
  w.Frames(60);
  // These 29 clicks raise the count from 1 to 30 and the total to 60. The next click finds the
  // count full and shows the ad.
  for (int i = 31; i < 60; ++i) w.clicker->OnClickButton();
  EXPECT_FALSE(w.AdOnScreen());
  w.clicker->OnClickButton();
  EXPECT_TRUE(w.AdOnScreen());
  EXPECT_EQ(w.profile->money, 610);
}

TEST(Clicker, UpgradesRaiseTheIncomeByFiveUpToOneHundredAndSaveIt) {
  struct Case {
    int from, to;
  };
  // The step from 95 lands exactly on the cap. An income already above it, such as 120, is kept
  // and not pulled down to 100.
  for (const Case& c : {Case{10, 15}, Case{95, 100}, Case{100, 100}, Case{120, 120}}) {
    SCOPED_TRACE("from " + std::to_string(c.from));
    WorkScreen w(0, c.from);
    w.clicker->UpgradeBussiness();
    EXPECT_EQ(w.clicker->ScoreUpgrade, c.to);
    EXPECT_EQ(w.profile->TotalScore, c.to);
    EXPECT_EQ(w.income->text(), "Доход за клик: " + std::to_string(c.to) + "₽");
    auto stored = w.Stored();
    // Neither the fixture nor opening the screen writes a file, so a missing file proves that a
    // refused upgrade did not save.
    if (c.from == c.to) {
      EXPECT_FALSE(stored) << "nothing to save";
    } else {
      ASSERT_TRUE(stored);
      EXPECT_EQ(stored->TotalScore, c.to);
    }
  }
  // 18 upgrades take the starting 10 to 100, and clicks then pay 100.
  WorkScreen w(0, 10);
  // Eighteen calls cover the 90 from 10 to 100 in steps of 5. The other seven must change nothing.
  for (int i = 0; i < 25; ++i) w.clicker->UpgradeBussiness();
  EXPECT_EQ(w.clicker->ScoreUpgrade, 100);
  EXPECT_EQ(w.income->text(), "Доход за клик: 100₽");
  w.clicker->OnClickButton();
  EXPECT_EQ(w.profile->money, 100);
}

TEST(CityMoney, EarningsStopAtTheLargestBalanceInsteadOfWrapping) {
  // Only 50 fits below the limit while a click pays 100, and signed overflow would be undefined
  // behaviour. The payment is cut to what fits, and the coin reward on a full balance adds
  // nothing.
  WorkScreen w(INT_MAX - 50, 100);
  w.clicker->OnClickButton();
  EXPECT_EQ(w.profile->money, INT_MAX);
  EXPECT_EQ(w.StoredMoney(), INT_MAX);
  MoneyAdd* add = w.world.CreateGameObject("MoneyAdd")->AddComponent<MoneyAdd>();
  add->VideoAdMoney("coin");
  EXPECT_EQ(w.profile->money, INT_MAX);
}

TEST(MoneyAdd, OnlyTheCoinPlacementPaysFiveThousandAndSaves) {
  // The placement must match exactly: a capital letter, an extra letter or an empty name pays
  // nothing.
  for (const char* placement : {"coin", "Coin", "coins", "", "interstitial"}) {
    SCOPED_TRACE(placement);
    CityProfile p(700);
    MoneyAdd* add = p.world.CreateGameObject("MoneyAdd")->AddComponent<MoneyAdd>();
    add->VideoAdMoney(placement);
    const bool paid = std::string(placement) == "coin";
    // StoredMoney gives -1 when there is no file, which tells an unsaved profile from a saved
    // balance of 0.
    EXPECT_EQ(p.profile->money, paid ? 5700 : 700);
    EXPECT_EQ(p.StoredMoney(), paid ? 5700 : -1) << "saved only when paid";
  }
}

// The scene's rewarded-ad hook bound to MoneyAdd, with a real test ad shown and closed.
TEST(MoneyAdd, ACoinAdWatchedToTheEndPaysAndOneClosedEarlyDoesNot) {
  CityProfile p(0);
  GameObject* go = p.world.CreateGameObject("Ads");
  auto* add = go->AddComponent<MoneyAdd>();
  auto* ads = go->AddComponent<RewardedAds>();
  // The reward is bound by method name, so renaming VideoAdMoney means changing this string too.
  ads->onRewarded.AddCall(add, "VideoAdMoney");
  p.Frames(60);
  // The cast is unchecked and holds only while the mediator runs the test network.
  auto& network = static_cast<TestAdNetwork&>(AdMediation::Of(p.world).network());

  ads->ShowRewarded("coin");
  ASSERT_NE(network.screen(), nullptr);
  p.Frames(50);  // one second of three
  network.screen()->Close();
  p.Frames(2);
  EXPECT_EQ(p.profile->money, 0);

  // Gives the next ad 1.2 s to load after the first one was closed.
  p.Frames(60);
  ads->ShowRewarded("coin");
  ASSERT_NE(network.screen(), nullptr);
  // 160 frames are 3.2 s, just past the ad's three seconds, so this close counts as watched.
  p.Frames(160);
  network.screen()->Close();
  p.Frames(2);
  EXPECT_EQ(p.profile->money, 5000);
  EXPECT_EQ(p.StoredMoney(), 5000);
}

TEST(MoneyCounter, TheLabelFollowsTheBalanceFromAnySourceWithinOneFrame) {
  CityProfile p(42);
  GameObject* go = p.world.CreateGameObject("Money");
  Text* label = go->AddComponent<Text>();
  // The counter is handed neither a label nor a profile. It writes to the Text on its own object,
  // which is why that is added first.
  go->AddComponent<MoneyCounter>();
  p.Frames();
  EXPECT_EQ(label->text(), "42₽");
  p.profile->money = 9001;  // a shop, a cheat, a reward: anything that changes the profile
  p.Frames();
  EXPECT_EQ(label->text(), "9001₽");
}

}  // namespace
}  // namespace carcity
