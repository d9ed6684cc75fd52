/*
 * Simulates an ad network with timers and a canvas built in code. Initialize gives each placement
 * a slot with the time it becomes ready, and Show builds the ad and marks its slot as shown. The
 * screen component counts down and records the press of the close button, and Tick notices that,
 * or the screen's disappearance, and calls Finish. Finish decides the reward, starts the next
 * load, removes the canvas and posts the result to the mediation. One ad can be on screen at a
 * time.
 */
#include "platform/ads/test_ad_network.h"

#include <cmath>

#include "platform/core/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_builders.h"

namespace carcity {

CARCITY_FIELDS(TestAdScreen, .Add("placement", &TestAdScreen::placement)
                                 .Add("rewardedAd", &TestAdScreen::rewardedAd)
                                 .Add("remaining", &TestAdScreen::remaining))

CARCITY_METHODS(TestAdScreen, .Add("Close", &TestAdScreen::Close))

void TestAdScreen::Update() {
  // Unscaled time keeps the countdown running when the game's time scale is zero. Stopping at 0 is
  // what makes watched() true.
  if (remaining > 0) remaining = std::max(0.f, remaining - world().time().unscaledDeltaTime);
  ShowCountdown();
}

void TestAdScreen::ShowCountdown() {
  if (!countdown) return;
  if (!rewardedAd)
    countdown->SetText("");
  else if (remaining > 0)
    countdown->SetText("Reward in " + std::to_string(static_cast<int>(std::ceil(remaining))) +
                       " s");
  else
    countdown->SetText("Reward earned: close the ad");
}

namespace {

RectTransform* PlaceUi(GameObject* go, Vector2 anchor, Vector2 pos, Vector2 size) {
  auto* rt = go->GetComponent<RectTransform>();
  rt->Place(anchor, pos, size);
  return rt;
}

}  // namespace

void TestAdNetwork::Initialize(World& world, const AdSettings& settings, AdMediation& mediation) {
  world_ = &world;
  mediation_ = &mediation;
  settings_ = settings;
  const double now = world.time().unscaledTime;
  slots_[settings.interstitialPlacement] = {AdKind::Interstitial, now + settings.loadSeconds};
  for (const std::string& p : settings.rewardedPlacements)
    if (p != settings.interstitialPlacement)
      slots_[p] = {AdKind::Rewarded, now + settings.loadSeconds};
}

bool TestAdNetwork::IsReady(const std::string& placement) const {
  auto it = slots_.find(placement);
  // While an ad's screen exists every placement counts as not ready, which keeps a second ad from
  // opening over the first.
  if (!world_ || it == slots_.end() || it->second.shown || screen_) return false;
  return world_->time().unscaledTime >= it->second.readyAt;
}

bool TestAdNetwork::Show(const std::string& placement) {
  if (!IsReady(placement)) return false;
  // IsReady has already found this placement, so the lookup cannot add an empty slot.
  Slot& slot = slots_[placement];
  slot.shown = true;
  shownPlacement_ = placement;
  World& w = *world_;
  const bool rewarded = slot.kind == AdKind::Rewarded;

  // Over everything the game draws, taking every pointer event.
  Canvas* canvas = CreateCanvas(w, "TestAd", 30000);
  canvas->referenceResolution = {1920, 1080};
  GameObject* root = canvas->gameObject();
  w.DontDestroyOnLoad(root);
  Image* back = CreateImage(w, root->transform(), "TestAdBackground", {0.06f, 0.07f, 0.1f, 0.97f});
  back->gameObject()->GetComponent<RectTransform>()->Stretch();
  Image* card = CreateImage(w, root->transform(), "TestAdCard", {0.95f, 0.75f, 0.15f, 1});
  PlaceUi(card->gameObject(), {0.5f, 0.5f}, {0, -40}, {1100, 520});
  Text* title = CreateText(w, card->transform(), "TestAdTitle",
                           rewarded ? "Test ad: rewarded video" : "Test ad", 72);
  title->alignment = TextAnchor::MiddleCenter;
  title->color = {0.08f, 0.08f, 0.1f, 1};
  PlaceUi(title->gameObject(), {0.5f, 0}, {0, 90}, {1000, 110});
  Text* where =
      CreateText(w, card->transform(), "TestAdPlacement", "placement \"" + placement + "\"", 40);
  where->alignment = TextAnchor::MiddleCenter;
  where->color = {0.15f, 0.15f, 0.18f, 1};
  PlaceUi(where->gameObject(), {0.5f, 0}, {0, 200}, {1000, 60});
  Text* note = CreateText(w, card->transform(), "TestAdNote",
                          "Built-in test network: no outside service is asked", 32);
  note->alignment = TextAnchor::MiddleCenter;
  note->color = {0.2f, 0.2f, 0.24f, 1};
  PlaceUi(note->gameObject(), {0.5f, 0}, {0, 270}, {1000, 50});
  Text* count = CreateText(w, card->transform(), "TestAdCountdown", "", 44);
  count->alignment = TextAnchor::MiddleCenter;
  count->color = {0.5f, 0.05f, 0.05f, 1};
  PlaceUi(count->gameObject(), {0.5f, 0}, {0, 350}, {1000, 60});

  Button* close = CreateButton(w, root->transform(), "TestAdCloseButton", "Close");
  PlaceUi(close->gameObject(), {1, 0}, {-150, 90}, {240, 100});
  if (Text* label = close->gameObject()->GetComponentInChildren<Text>()) label->fontSize = 44;

  auto* screen = root->AddComponent<TestAdScreen>();
  screen->placement = placement;
  screen->rewardedAd = rewarded;
  // An interstitial has nothing to watch and starts at 0; Finish still pays nothing for it because
  // it also checks the kind.
  screen->remaining = rewarded ? settings_.rewardedWatchSeconds : 0;
  screen->countdown = count;
  // Bound by the name listed in the method table above. Close only sets a flag, and the canvas is
  // taken down later, from Tick.
  close->onClick.AddCall(screen, "Close");
  screen_ = screen;
  canvas_ = root;
  w.log().Write("Test ad shown: " + placement);
  return true;
}

void TestAdNetwork::Tick(World& world) {
  // The placement name, not the screen, marks an ad as open. It outlives a destroyed screen, so
  // such an ad still gets its completion report.
  if (shownPlacement_.empty()) return;
  if (!screen_) {
    Finish(world, false);  // taken away (a scene load, a destroy) before it was closed
  } else if (screen_->closeRequested) {
    Finish(world, true);
  }
}

void TestAdNetwork::Finish(World& world, bool closedByPlayer) {
  Slot& slot = slots_[shownPlacement_];
  AdResult r;
  r.placement = shownPlacement_;
  r.kind = slot.kind;
  // Worked out before the screen reference is cleared below, since the remaining time lives there.
  // With 3 seconds to watch, closing after 2.5 leaves 0.5 and pays nothing.
  r.rewarded = closedByPlayer && slot.kind == AdKind::Rewarded && screen_ && screen_->watched();
  slot.shown = false;
  // Loading restarts from the close, not from the showing: closed at 40 s with a load time of 1 s,
  // the placement is ready again at 41 s.
  slot.readyAt = world.time().unscaledTime + settings_.loadSeconds;
  if (GameObject* go = canvas_.get()) world.Destroy(go);
  screen_ = nullptr;
  canvas_ = nullptr;
  shownPlacement_.clear();
  world.log().Write("Test ad closed: " + r.placement + (r.rewarded ? " (reward)" : ""));
  // Posted last, because the result is moved away and the log line above still reads it.
  mediation_->PostCompletion(std::move(r));
}

}  // namespace carcity
