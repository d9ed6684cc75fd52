/*
 * Keeps the player's display, quality, bloom and name choices in step between the settings store,
 * the labels and the window. Start reads the stored values, and from then on each button handler
 * changes one field, writes it back and calls UpdateValues to redraw the panel. Handlers that
 * affect the window also go through ApplyResolution, which a slider drag postpones until Update
 * sees the pointer released. Both of those do nothing until Start has set loaded_.
 * CameraLoadOptions shares no object with the panel: it picks up the bloom choice from the store.
 */
#include "presentation/options.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/render/quality_levels.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "profile/prefs.h"
#include "profile/settings_keys.h"

namespace carcity {

CARCITY_METHODS(Options, .Add("NextResolution", &Options::NextResolution)
                             .Add("PreviousResolution", &Options::PreviousResolution)
                             .Add("SetDPIFactor", &Options::SetDPIFactor)
                             .Add("ChangeFullScreen", &Options::ChangeFullScreen)
                             .Add("NextQuality", &Options::NextQuality)
                             .Add("PreviousQuality", &Options::PreviousQuality)
                             .Add("ChangeBloom", &Options::ChangeBloom)
                             .Add("OpenOptions", &Options::OpenOptions)
                             .Add("BackVoid", &Options::BackVoid)
                             .Add("UpdateValues", &Options::UpdateValues))

namespace {

constexpr int kPresets = static_cast<int>(kResolutionPresets.size());

const char* TrueFalse(bool on) {
  return on ? "True" : "False";
}

// Stored 0 is off, 1 is on; anything else keeps `current`.
bool StoredSwitch(int stored, bool current) {
  if (stored == 0) return false;
  if (stored == 1) return true;
  return current;
}

void SetLabel(const Ref<Text>& label, std::string_view text) {
  if (label) label->SetText(std::string(text));
}

}  // namespace

// std::round sends halves away from zero, so an exact half is redone by halving, rounding and
// doubling: 2.5 becomes 2 * round(1.25) = 2, and 3.5 becomes 2 * round(1.75) = 4. The result must
// fit an int.
int RoundHalfToEven(float v) {
  double x = v;
  double r = std::round(x);
  if (std::fabs(x - std::trunc(x)) == 0.5) r = 2.0 * std::round(x / 2.0);
  return static_cast<int>(r);
}

// Both sides are scaled separately, so preset 2 with factor 1.5 gives 1920 by 1080. The factor
// itself is not limited here, and both output pointers must be valid.
void ScaledResolution(int preset, float factor, int* width, int* height) {
  const ResolutionPreset& p =
      kResolutionPresets[static_cast<size_t>(std::clamp(preset, 0, kPresets - 1))];
  *width = RoundHalfToEven(static_cast<float>(p.width) * factor);
  *height = RoundHalfToEven(static_cast<float>(p.height) * factor);
}

void Options::Play(const std::shared_ptr<AudioClip>& clip) {
  if (AuSource && clip) AuSource->PlayOneShot(clip);
}

void Options::Start() {
  AuSource = gameObject()->GetComponent<AudioSource>();
  SettingsStore& prefs = Prefs(world());
  // A stored choice beyond the presets or levels is taken as the nearest one, which is also the
  // one shown and applied, so the arrows step on from there.
  ResolutionSelected = std::clamp(prefs.GetInt(keys::Resolution, 0), 0, kPresets - 1);
  DPIfactor = prefs.GetFloat(keys::DPIfactor, 1);
  QualitySelected = std::clamp(prefs.GetInt(keys::Quality, 0), 0, kQualityLevelCount - 1);
  // A missing key reads as 0, so both switches start off on an empty store; the field's initial
  // true survives only a stored value other than 0 or 1.
  FullScreen = StoredSwitch(prefs.GetInt(keys::FullScreen, 0), FullScreen);
  Bloom = StoredSwitch(prefs.GetInt(keys::Bloom, 0), Bloom);
  PlayerName = prefs.GetString(keys::PLayerName, std::string(kDefaultPlayerName));
  // The field has to be filled before UpdateValues runs, because that call reads the name back
  // from the field and stores it.
  if (PlayerNameInput) {
    PlayerNameInput->defaultText = kDefaultPlayerName;
    PlayerNameInput->SetText(PlayerName);
  }
  // Set before the call below, which would otherwise return at once. The window is not resized at
  // start.
  loaded_ = true;
  UpdateValues();
}

void Options::NextResolution() {
  Play(ButtonSound);
  // Wraps past the last preset: with three presets the steps run 0, 1, 2, 0.
  ResolutionSelected = ResolutionSelected + 1 >= kPresets ? 0 : ResolutionSelected + 1;
  Prefs(world()).SetInt(keys::Resolution, ResolutionSelected);
  UpdateValues();
  ApplyResolution();
}

void Options::PreviousResolution() {
  Play(ButtonSound);
  ResolutionSelected = ResolutionSelected - 1 < 0 ? kPresets - 1 : ResolutionSelected - 1;
  Prefs(world()).SetInt(keys::Resolution, ResolutionSelected);
  UpdateValues();
  ApplyResolution();
}

// The factor is stored and shown on every change, even in mid-drag; only the resize waits.
void Options::SetDPIFactor(float factor) {
  DPIfactor = factor;
  Prefs(world()).SetFloat(keys::DPIfactor, DPIfactor);
  UpdateValues();
  // While the player drags, the window stays: resizing it would move the slider under the
  // pointer and feed the new size back into the value.
  if (DPIslider && DPIslider->isPointerDown())
    resizePending_ = true;
  else
    ApplyResolution();
}

void Options::Update() {
  // A slider that has gone away counts as released, so a waiting resize is still carried out.
  if (resizePending_ && !(DPIslider && DPIslider->isPointerDown())) ApplyResolution();
}

void Options::ChangeFullScreen() {
  Play(ButtonSound);
  FullScreen = !FullScreen;
  Prefs(world()).SetInt(keys::FullScreen, FullScreen ? 1 : 0);
  UpdateValues();
  ApplyResolution();
}

void Options::NextQuality() {
  Play(ButtonSound);
  QualitySelected = QualitySelected + 1 >= kQualityLevelCount ? 0 : QualitySelected + 1;
  Prefs(world()).SetInt(keys::Quality, QualitySelected);
  // UpdateValues also applies the level, so quality needs no separate apply step.
  UpdateValues();
}

void Options::PreviousQuality() {
  Play(ButtonSound);
  QualitySelected = QualitySelected - 1 < 0 ? kQualityLevelCount - 1 : QualitySelected - 1;
  Prefs(world()).SetInt(keys::Quality, QualitySelected);
  UpdateValues();
}

void Options::ChangeBloom() {
  Play(ButtonSound);
  Bloom = !Bloom;
  // Storing the choice is what reaches the cameras: CameraLoadOptions polls this key.
  Prefs(world()).SetInt(keys::Bloom, Bloom ? 1 : 0);
  UpdateValues();
}

void Options::OpenOptions() {
  Play(ButtonSound);
  if (Blur) Blur->SetEnabled(true);
  UpdateValues();
}

void Options::BackVoid() {
  Play(Back);
  if (Blur) Blur->SetEnabled(false);
  UpdateValues();
}

void Options::UpdateValues() {
  if (!loaded_) return;
  // The slider shows the factor; it does not call back into SetDPIFactor from here.
  if (DPIslider) DPIslider->SetValueWithoutNotify(DPIfactor);

  SetLabel(ResolutionOutput,
           kResolutionPresets[static_cast<size_t>(std::clamp(ResolutionSelected, 0, kPresets - 1))]
               .text);
  SetLabel(FullScreenOutput, TrueFalse(FullScreen));

  ApplyQualityLevel(world(), QualitySelected);
  SetLabel(QualityOutput, QualityLevelName(QualitySelected));
  SetLabel(BloomOutput, TrueFalse(Bloom));

  // The field wins over the stored name, so text typed since the last refresh is saved by
  // whichever button is pressed next.
  if (PlayerNameInput) PlayerName = PlayerNameInput->text();
  Prefs(world()).SetString(keys::PLayerName, PlayerName);
}

void Options::ApplyResolution() {
  if (!loaded_) return;
  // Cleared before the screen is looked up, so a run without a window does not try again every
  // frame.
  resizePending_ = false;
  int width = 0, height = 0;
  ScaledResolution(ResolutionSelected, DPIfactor, &width, &height);
  // Without a window (headless runs) there is no screen to resize: the Screen keeps the
  // renderer's size, which the UI lays itself out for.
  Screen* screen = world().service<Screen>();
  if (screen && screen->applyResolution) screen->SetResolution(width, height, FullScreen);
}

void CameraLoadOptions::Update() {
  if (!Bloom) return;
  // A missing key counts as 0 and switches the effect off; a value other than 0 or 1 leaves it as
  // it is.
  int stored = Prefs(world()).GetInt(keys::Bloom, 0);
  if (stored == 0) Bloom->SetEnabled(false);
  if (stored == 1) Bloom->SetEnabled(true);
}

}  // namespace carcity
