/*
 * Builds the work HUD as one tree under the given canvas and wires its buttons by method name to
 * the components on the root. The balance and the ad button hang directly from the root, while the
 * income box and the upgrade hang from the work button and so appear and vanish with it. A
 * finished ad pays out through the MoneyAdd component.
 */
#include "content/work_hud.h"

#include "content/ui_factory.h"
#include "garage/clicker.h"
#include "garage/money_add.h"
#include "garage/money_counter.h"
#include "platform/ads/rewarded_ads.h"
#include "platform/core/tags_layers.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace carcity {

namespace {
using A = ui::Anchor;
}  // namespace

GameObject* BuildWorkHud(World& w, GameObject* canvas) {
  // Paired with EndBatch at the end; an early return added in between would leave the batch open.
  w.BeginBatch();
  GameObject* hud =
      ui::Panel(w, canvas->transform(), "WorkHud", {A::Stretch, {}, {}}, {0, 0, 0, 0});
  // The root covers the whole canvas, so it must let the pointer through to whatever lies behind
  // it.
  hud->GetComponent<Image>()->raycastTarget = false;
  Transform* ht = hud->transform();
  auto* clicker = hud->AddComponent<Clicker>();
  auto* reward = hud->AddComponent<MoneyAdd>();
  auto* ads = hud->AddComponent<RewardedAds>();
  ads->onRewarded.AddCall(reward, "VideoAdMoney");

  // Always shown: the balance and the rewarded ad, under the exit button.
  Text* money = ui::Label(w, ht, "MoneyText", {A::TopRight, {-250, -145}, {420, 60}}, "", 46,
                          {0.5f, 1, 0.5f, 1}, 5);
  money->gameObject()->AddComponent<MoneyCounter>();
  clicker->TotalMoney = money;
  Button* coin = ui::MakeButton(w, ht, "CoinAdButton", {A::TopRight, {-250, -225}, {420, 80}},
                                "Watch an ad: +5000₽", {0.55f, 0.35f, 0.05f, 0.92f});
  // The click and the ads' button list use the same placement constant; the two have to stay equal
  // for the button to belong to the ad it starts.
  coin->onClick.AddCall(ads, "ShowRewarded", MethodArg(std::string(MoneyAdd::kCoinPlacement)));
  ads->buttons.emplace_back(coin, MoneyAdd::kCoinPlacement);

  // Shown in the work zone: the button with its labels above and the upgrade below.
  Button* work = ui::MakeButton(w, ht, "WorkButton", {A::Left, {280, 40}, {400, 170}}, "Work",
                                {0.12f, 0.4f, 0.7f, 0.95f});
  GameObject* wg = work->gameObject();
  wg->tag = "WorkButton";
  // Replaces the capped 48 from MakeButton. It runs before the score and income labels are added,
  // while the caption is the only text under the button.
  if (Text* label = wg->GetComponentInChildren<Text>()) label->fontSize = 64;
  ui::Bind(work, clicker, "OnClickButton");
  Transform* wt = wg->transform();
  // Centred 75 above the button's top edge and 120 high, so it leaves a gap of 15.
  Image* info = ui::Panel(w, wt, "WorkInfo", {A::Top, {0, 75}, {400, 120}}, {0, 0, 0, 0.55f})
                    ->GetComponent<Image>();
  info->raycastTarget = false;
  clicker->ScoreText = ui::Label(w, info->transform(), "WorkScoreText",
                                 {A::Top, {0, -30}, {380, 50}}, "0₽", 40, {0.5f, 1, 0.5f, 1});
  clicker->IncomeText =
      ui::Label(w, info->transform(), "WorkIncomeText", {A::Bottom, {0, 30}, {380, 50}}, "", 32);
  Button* upgrade = ui::MakeButton(w, wt, "UpgradeButton", {A::Bottom, {0, -70}, {400, 80}},
                                   "Income +5₽", {0.1f, 0.45f, 0.15f, 0.95f});
  ui::Bind(upgrade, clicker, "UpgradeBussiness");
  // Hides the button with its info box and upgrade; the balance and the ad button are outside it
  // and stay visible.
  wg->SetActive(false);
  w.EndBatch();
  return hud;
}

}  // namespace carcity
