#pragma once
// The work screen's clicker: every press of the work button earns the income per click (the
// profile's TotalScore), the upgrade button raises that income in steps of 5 up to 100, and every
// 30 counted clicks an interstitial ad is shown. Money and income go through the profile's save.
#include "platform/core/component.h"

namespace carcity {

class AdMediation;
class Text;

class Clicker : public Component {
  CARCITY_COMPONENT(Clicker)
  CARCITY_FIELD_TABLE(Clicker)

 public:
  static constexpr int kUpgradeStep = 5;
  static constexpr int kMaxIncome = 100;
  static constexpr int kClicksPerAd = 30;

  int Score = 0;         // earned on this visit, not stored
  int ScoreUpgrade = 0;  // income per click
  int AdScore = 0;       // clicks counted toward the next interstitial
  int interstitialsShown = 0;
  Ref<Text> ScoreText, TotalMoney, IncomeText;
  AdMediation* manager = nullptr;  // the World's, set at start

  void Start() override;
  void OnClickButton();
  void UpgradeBussiness();
  void ShowInterstitial();

 private:
  void ShowIncome(int income);
};

}  // namespace carcity
