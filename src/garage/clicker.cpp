/*
 * Each press adds the income per click to the visit's score and to the profile's balance, then
 * saves the profile. Start loads the income from the profile, and UpgradeBussiness raises it and
 * stores it again. Without a profile store the score and income still work on screen but are not
 * kept.
 */
#include "garage/clicker.h"

#include "garage/city_money.h"
#include "platform/ads/ad_mediation.h"
#include "platform/core/world.h"
#include "platform/ui/text.h"
#include "profile/save_manager.h"

namespace carcity {

CARCITY_FIELDS(Clicker, .Add("Score", &Clicker::Score)
                            .Add("ScoreUpgrade", &Clicker::ScoreUpgrade)
                            .Add("AdScore", &Clicker::AdScore)
                            .Add("interstitialsShown", &Clicker::interstitialsShown))

CARCITY_METHODS(Clicker, .Add("OnClickButton", &Clicker::OnClickButton)
                             .Add("UpgradeBussiness", &Clicker::UpgradeBussiness)
                             .Add("ShowInterstitial", &Clicker::ShowInterstitial))

void Clicker::Start() {
  manager = &AdMediation::Of(world());
  manager->Initialize();
  SaveManager* s = SaveManager::instance(world());
  if (ScoreText) ScoreText->SetText(Rubles(Score));
  if (TotalMoney) TotalMoney->SetText(Rubles(s ? s->money : 0));
  ScoreUpgrade = s ? s->TotalScore : 0;
  ShowIncome(ScoreUpgrade);
}

void Clicker::ShowIncome(int income) {
  if (IncomeText) IncomeText->SetText("Доход за клик: " + Rubles(income));
}

void Clicker::OnClickButton() {
  Score = AddCityMoney(Score, ScoreUpgrade);
  if (ScoreText) ScoreText->SetText(Rubles(Score));
  if (SaveManager* s = SaveManager::instance(world())) {
    s->money = AddCityMoney(s->money, ScoreUpgrade);
    if (TotalMoney) TotalMoney->SetText(Rubles(s->money));
    s->Save();
  } else {
    world().log().Write("Clicker: no profile store, the click is not kept");
  }
  // The check comes before the count, so starting from 0 the first ad is due on click 31. That
  // click is then counted as 1, which makes the next one due on click 61. The count starts over
  // even when no ad was ready.
  if (AdScore >= kClicksPerAd) {
    ShowInterstitial();
    AdScore = 0;
  }
  ++AdScore;
}

void Clicker::UpgradeBussiness() {
  // An income of 95 can still rise to 100; from there the button does nothing.
  if (ScoreUpgrade >= kMaxIncome) return;
  ScoreUpgrade += kUpgradeStep;
  SaveManager* s = SaveManager::instance(world());
  if (!s) {
    ShowIncome(ScoreUpgrade);
    return;
  }
  s->TotalScore = ScoreUpgrade;
  s->Save();
  ShowIncome(s->TotalScore);
}

void Clicker::ShowInterstitial() {
  // Covers a call that comes before Start has set the manager.
  if (!manager) {
    manager = &AdMediation::Of(world());
    manager->Initialize();
  }
  if (manager->IsInterstitialReady() && manager->ShowInterstitial()) {
    ++interstitialsShown;
  } else {
    world().log().Write("Clicker: the interstitial ad is not ready");
  }
}

}  // namespace carcity
