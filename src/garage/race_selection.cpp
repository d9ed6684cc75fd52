/*
 * Lets the player step through the tracks, buy one and start it. Start loads the owned flags and
 * best scores into the track list, and from then on Update redraws the labels and buttons from
 * that list in every frame. The buttons and arrow keys therefore mostly just change TrackSelected
 * or the list, and the next Update shows the result. The balance is the exception: it is read from
 * the store each frame.
 */
#include "garage/race_selection.h"

#include "garage/purchase.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "profile/prefs.h"
#include "profile/settings_keys.h"

namespace carcity {

CARCITY_FIELDS(RaceSelection, .Add("TrackSelected", &RaceSelection::TrackSelected)
                                  .Add("TotalTrack", &RaceSelection::TotalTrack)
                                  .Add("Money", &RaceSelection::Money)
                                  .Add("ShowLoadingScreen", &RaceSelection::ShowLoadingScreen))

CARCITY_METHODS(RaceSelection, .Add("Previous", &RaceSelection::Previous)
                                   .Add("Next", &RaceSelection::Next)
                                   .Add("BuyFunc", &RaceSelection::BuyFunc)
                                   .Add("SelectFunc", &RaceSelection::SelectFunc)
                                   .Add("ActivateBlur", &RaceSelection::ActivateBlur)
                                   .Add("Back", &RaceSelection::Back))

namespace {

void SetLabel(const Ref<Text>& t, const std::string& s) {
  if (t) t->SetText(s);
}
void Show(const Ref<GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}

}  // namespace

// Gives null when the selection is outside the list, as with an empty one, so callers test it
// first. The pointer leads into the vector and holds only while the vector is not resized.
Tracks* RaceSelection::Shown() {
  if (TrackSelected < 0 || TrackSelected >= static_cast<int>(track.size())) return nullptr;
  return &track[static_cast<size_t>(TrackSelected)];
}

void RaceSelection::Play(const std::shared_ptr<AudioClip>& clip) {
  if (AuSource && clip) AuSource->PlayOneShot(clip);
}

void RaceSelection::Start() {
  // Must come before Load, which loops up to this count; Previous and Next wrap by it too.
  TotalTrack = static_cast<int>(track.size());
  if (Tracks* t = Shown()) {
    SetLabel(TrackName, t->name);
    SetLabel(TrackPrice, std::to_string(t->price) + " $");
  }
  AuSource = gameObject()->GetComponent<AudioSource>();
  Load();
}

void RaceSelection::Load() {
  SettingsStore& prefs = Prefs(world());
  // The stored flag replaces the one set in the scene: a track with nothing stored reads 0 and
  // becomes locked.
  for (int t = 0; t < TotalTrack; ++t)
    track[static_cast<size_t>(t)].unlocked = prefs.GetInt(keys::TrackUnlocked(t), 0) == 1;
  for (int t = 0; t < TotalTrack; ++t)
    track[static_cast<size_t>(t)].BestScore = prefs.GetInt(keys::TrackScore(t), 0);
}

void RaceSelection::Update() {
  Money = GarageMoney(world());
  SetLabel(MoneyText, std::to_string(Money) + " $");
  if (Tracks* t = Shown()) {
    SetLabel(TrackName, t->name);
    if (TrackImage) TrackImage->texture = t->image;
    SetLabel(BestScoreText, std::to_string(t->BestScore));
    SetLabel(StateText, t->unlocked ? "Unloked" : "Locked");
    SetLabel(TrackPrice, t->unlocked ? "" : std::to_string(t->price) + " $");
    Show(Buy, !t->unlocked);
    Show(Select, t->unlocked);
  }
  // Keys are read after the labels are written, so a new selection appears one frame later.
  if (Input* in = world().service<Input>()) {
    if (in->GetKeyDown(KeyCode::Left)) Previous();
    if (in->GetKeyDown(KeyCode::Right)) Next();
  }
}

void RaceSelection::Previous() {
  Play(ButtonSound);
  if (TotalTrack <= 0) return;
  // Wraps at the start: with three tracks, 0 goes to 2. An index below 0 also lands on the last
  // track.
  TrackSelected = TrackSelected <= 0 ? TotalTrack - 1 : TrackSelected - 1;
}

void RaceSelection::Next() {
  Play(ButtonSound);
  if (TotalTrack <= 0) return;
  TrackSelected = TrackSelected >= TotalTrack - 1 ? 0 : TrackSelected + 1;
}

void RaceSelection::BuyFunc() {
  Tracks* t = Shown();
  if (!t) return;
  if (t->unlocked) return;  // owned tracks are not sold twice
  // The grant captures this copy by value, so it writes the flag of the track whose price is being
  // charged.
  const int index = TrackSelected;
  if (!Purchase(world(), t->price,
                [index](SettingsStore& prefs) { prefs.SetInt(keys::TrackUnlocked(index), 1); })) {
    Show(NotMoney, true);
    Play(NotMoneySound);
    return;
  }
  Money = GarageMoney(world());
  // Load is not run again after a purchase, so the list is changed by hand; otherwise the next
  // Update would show the track as locked and offer it for sale again.
  t->unlocked = true;
  Show(Buy, false);
  Show(Select, true);
  Play(BuySound);
}

void RaceSelection::SelectFunc() {
  Tracks* t = Shown();
  if (!t) return;
  // Ownership is checked here too, because SelectFunc can be called by name while the Select
  // button is hidden.
  if (!t->unlocked) {
    world().log().Write("Track " + t->name + " is not owned; it cannot be started");
    return;
  }
  // Without a loading screen, or with it switched off, the scene is loaded directly.
  if (ShowLoadingScreen && LoadingScript) {
    LoadingScript->CallMethod("LoadScene", t->SceneName);
    return;
  }
  world().LoadScene(t->SceneName);
}

void RaceSelection::ActivateBlur() {
  Play(ButtonSound);
  Show(Blur, true);
}

void RaceSelection::Back() {
  Play(ButtonSound);
  Show(Blur, false);
}

}  // namespace carcity
