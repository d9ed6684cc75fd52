/*
 * Edits the look of the selected car: paint, livery, glass, wheels, neon, plate and windscreen
 * decal. The component holds working values; a setter stores one and calls UpdateAllValues, which
 * pushes the colours to that car's materials. LoadColor refills the values from the settings,
 * UpdateUI then moves the sliders to match, and ConfirmColor writes them back. SetLivery stores
 * its choice at once, while other edits to loaded values are lost at the next LoadColor unless
 * confirmed. A coroutine pulses the neon while its speed is above zero.
 */
#include "paint/change_color.h"

#include <filesystem>

#include "garage/car_selector.h"
#include "paint/livery_files.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "profile/prefs.h"
#include "profile/settings_keys.h"

namespace carcity {

CARCITY_METHODS(ChangeColor, .Add("SetCarSelected", &ChangeColor::SetCarSelected)
                                 .Add("PaintStart", &ChangeColor::PaintStart)
                                 .Add("SetR", &ChangeColor::SetR)
                                 .Add("SetG", &ChangeColor::SetG)
                                 .Add("SetB", &ChangeColor::SetB)
                                 .Add("SetGloss", &ChangeColor::SetGloss)
                                 .Add("SetMetal", &ChangeColor::SetMetal)
                                 .Add("SetGlassR", &ChangeColor::SetGlassR)
                                 .Add("SetGlassG", &ChangeColor::SetGlassG)
                                 .Add("SetGlassB", &ChangeColor::SetGlassB)
                                 .Add("SetGlassA", &ChangeColor::SetGlassA)
                                 .Add("SetWheelR", &ChangeColor::SetWheelR)
                                 .Add("SetWheelG", &ChangeColor::SetWheelG)
                                 .Add("SetWheelB", &ChangeColor::SetWheelB)
                                 .Add("SetNeonR", &ChangeColor::SetNeonR)
                                 .Add("SetNeonG", &ChangeColor::SetNeonG)
                                 .Add("SetNeonB", &ChangeColor::SetNeonB)
                                 .Add("SetNeonPulseSpeed", &ChangeColor::SetNeonPulseSpeed)
                                 .Add("SetLivery", &ChangeColor::SetLivery)
                                 .Add("PlateNext", &ChangeColor::PlateNext)
                                 .Add("PlatePrevious", &ChangeColor::PlatePrevious)
                                 .Add("PlateText", &ChangeColor::PlateText)
                                 .Add("decalNext", &ChangeColor::decalNext)
                                 .Add("decalPrevious", &ChangeColor::decalPrevious)
                                 .Add("NextSection", &ChangeColor::NextSection)
                                 .Add("ConfirmColor", &ChangeColor::ConfirmColor)
                                 .Add("PlayPaintParticles", &ChangeColor::PlayPaintParticles)
                                 .Add("UpdateAllValues", &ChangeColor::UpdateAllValues)
                                 .Add("LoadColor", &ChangeColor::LoadColor)
                                 .Add("UpdateUI", &ChangeColor::UpdateUI))

namespace {

// The entry `i` of a per-car or per-design list; null when the list has no such entry.
template <class T>
T* At(const std::vector<std::shared_ptr<T>>& list, int i) {
  // An index outside the list gives null, so a car without a material is passed over by the
  // callers. The pointer is for immediate use; the list keeps ownership.
  if (i < 0 || i >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<size_t>(i)].get();
}

// The same lookup with shared ownership, for textures that are handed on to a material.
template <class T>
std::shared_ptr<T> Entry(const std::vector<std::shared_ptr<T>>& list, int i) {
  if (i < 0 || i >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<size_t>(i)];
}

// Steps `index` by `step` over a list of `count`, wrapping at both ends.
int Wrap(int index, int step, int count) {
  // With 5 entries, 4 stepped by 1 gives 0, and 0 stepped by -1 gives 4. An empty list gives 0,
  // for which Entry then returns null.
  if (count <= 0) return 0;
  index += step;
  if (index >= count) index = 0;
  if (index < 0) index = count - 1;
  return index;
}

void SetSlider(const Ref<Slider>& slider, float value) {
  if (slider) slider->SetValue(value);
}

}  // namespace

void ChangeColor::Start() {
  CarSelectorScript = gameObject()->GetComponent<CarSelector>();
  if (CarSelectorScript) CarSelected = CarSelectorScript->CarSelected;
  UpdateAllValues();
  // Must run before UpdateUI, which sets the sliders from the working values loaded here.
  LoadColor();
  UpdateUI();
  // Particles set by the scene are kept; the object's own system is only the fallback.
  if (UsePaintParticles && !PaintParticles)
    PaintParticles = gameObject()->GetComponent<ParticleSystem>();
}

void ChangeColor::SetCarSelected(int car) {
  CarSelected = car;
  UpdateAllValues();
  // Until this call the working values still belong to the car selected before.
  LoadColor();
  UpdateUI();
}

void ChangeColor::PaintStart() {
  // The source found here is also the one PlayButton uses for its clicks.
  AuSource = gameObject()->GetComponent<AudioSource>();
  if (!AuSource) return;
  AuSource->clip = SprayLoadSound;
  AuSource->Play();
}

void ChangeColor::PlayButton() {
  if (AuSource && ButtonSound) AuSource->PlayOneShot(ButtonSound);
}

// ---- setters: each stores one working value and shows the result

void ChangeColor::SetR(float v) {
  R = v;
  UpdateAllValues();
}
void ChangeColor::SetG(float v) {
  G = v;
  UpdateAllValues();
}
void ChangeColor::SetB(float v) {
  B = v;
  UpdateAllValues();
}
void ChangeColor::SetGloss(float v) {
  Glossiness = v;
  UpdateAllValues();
}
void ChangeColor::SetMetal(float v) {
  Metallic = v;
  UpdateAllValues();
}
void ChangeColor::SetGlassR(float v) {
  gR = v;
  UpdateAllValues();
}
void ChangeColor::SetGlassG(float v) {
  gG = v;
  UpdateAllValues();
}
void ChangeColor::SetGlassB(float v) {
  gB = v;
  UpdateAllValues();
}
void ChangeColor::SetGlassA(float v) {
  gA = v;
  UpdateAllValues();
}
void ChangeColor::SetWheelR(float v) {
  w1R = v;
  UpdateAllValues();
}
void ChangeColor::SetWheelG(float v) {
  w1G = v;
  UpdateAllValues();
}
void ChangeColor::SetWheelB(float v) {
  w1B = v;
  UpdateAllValues();
}
void ChangeColor::SetNeonR(float v) {
  nR = v;
  UpdateAllValues();
}
void ChangeColor::SetNeonG(float v) {
  nG = v;
  UpdateAllValues();
}
void ChangeColor::SetNeonB(float v) {
  nB = v;
  UpdateAllValues();
}
void ChangeColor::SetNeonPulseSpeed(float v) {
  NeonPulseSpeed = v;
  UpdateAllValues();
}

// Composes the colours from the working values and shows them on the selected car. It runs after
// every slider move, so it must not disturb a pulse that is already going.
void ChangeColor::UpdateAllValues() {
  Paint = {R, G, B, 1};
  Glass = {gR, gG, gB, gA};
  Wheel1 = {w1R, w1G, w1B, 1};
  neon = {nR, nG, nB, 1};
  Smoke = {sR, sG, sB, 1};
  if (Material* body = At(Mat, CarSelected)) {
    body->SetColor("_Color", Paint);
    body->SetFloat("_Glossiness", Glossiness);
    body->SetFloat("_Metallic", Metallic);
  }
  if (Material* glass = At(GMat, CarSelected)) glass->SetColor("_Color", Glass);
  // Sets the full neon colour; while a pulse runs, its next step dims it again.
  if (Material* n = At(Nmat, CarSelected)) n->SetColor("_Color", neon);
  if (Material* wheel = At(w1Mat, CarSelected)) wheel->SetColor("_Color", Wheel1);
  // The pulse reads this colour at each step, so a neon slider moved during a pulse shows without
  // a restart.
  PulseColor = neon;
  if (NeonPulseSpeed > 0) {
    // A running pulse is left alone, because starting it again would jump the neon back to full
    // brightness on each change of any value.
    if (!IsPulseAnimation) {
      // One pulse at a time: a routine that has not yet seen an earlier stop is replaced.
      StopCoroutine(pulse_);
      IsPulseAnimation = true;
      pulse_ = StartCoroutine(NeonPulseAnimation());
    }
  } else {
    // The steady neon colour was set above. The routine sees the zero speed when it next resumes
    // and ends without another ApplyPulse, so that colour stays.
    Nintensity = 1;
    IsPulseAnimation = false;
  }
}

// Scales red, green and blue by the intensity and keeps alpha at 1, so the neon darkens rather
// than turning transparent.
void ChangeColor::ApplyPulse() {
  if (Material* n = At(Nmat, CarSelected))
    n->SetColor("_Color", {Nintensity * PulseColor.r, Nintensity * PulseColor.g,
                           Nintensity * PulseColor.b, 1});
}

// Fades the neon from full to dark and back for as long as the speed is above zero. The inner
// loops test the speed as well, so a stop takes effect on the next frame instead of at the end of
// a fade.
Routine ChangeColor::NeonPulseAnimation() {
  while (NeonPulseSpeed > 0) {
    Nintensity = 1;
    while (Nintensity > 0 && NeonPulseSpeed > 0) {
      // Speed is in fades per second: at speed 2 and 0.02 s a frame each step is 0.04, so a fade
      // takes about 25 frames, or half a second.
      Nintensity -= world().time().deltaTime * NeonPulseSpeed;
      ApplyPulse();
      co_await NextFrame{};
    }
    Nintensity = 0;
    while (Nintensity < 1 && NeonPulseSpeed > 0) {
      Nintensity += world().time().deltaTime * NeonPulseSpeed;
      ApplyPulse();
      co_await NextFrame{};
    }
  }
  co_await NextFrame{};
}

// Shows SelectedLivery on the body. A built-in number is an index into Livery, while a saved one
// becomes a slot number that, with the car, names an image file. Every failure leaves the present
// texture in place.
void ChangeColor::LoadLiveryTexture() {
  Material* body = At(Mat, CarSelected);
  if (!body) return;
  if (!IsSavedLivery(SelectedLivery)) {
    if (auto texture = Entry(Livery, SelectedLivery))
      body->SetMainTexture(texture);
    else
      world().log().Write("Paint: car " + std::to_string(CarSelected) + " has livery " +
                          std::to_string(SelectedLivery) + ", which is not a built-in livery");
    return;
  }
  // A saved livery: shown when its file is there, else the body keeps its texture.
  std::error_code ec;
  std::filesystem::path folder = LiveryFolder(world().dataFolder);
  // With the error code passed in, a file system failure counts as a missing folder instead of
  // throwing.
  if (!std::filesystem::is_directory(folder, ec)) return;
  std::filesystem::path file =
      LiveryFile(world().dataFolder, CarSelected, SavedLiverySlot(SelectedLivery));
  if (!std::filesystem::is_regular_file(file, ec)) return;
  std::string err;
  // A missing file was passed over silently above; one that exists but cannot be read is logged.
  if (auto texture = LoadLiveryImage(file, &err))
    body->SetMainTexture(texture);
  else
    world().log().Write("Paint: " + file.string() + " could not be read: " + err);
}

void ChangeColor::ShowPlate() {
  // There is one plate material rather than one for each car, so the plate must be shown again
  // whenever another car is loaded.
  if (!PlateMaterial) return;
  if (auto texture = Entry(Plates, PlateIndex)) PlateMaterial->SetMainTexture(texture);
}

// The decal has a texture slot of its own on the glass, so it does not touch the tint colour set
// by UpdateAllValues.
void ChangeColor::ShowDecal(const std::shared_ptr<Texture2D>& texture) {
  if (Material* glass = At(GMat, CarSelected)) glass->SetTexture("_DecalsLayer", texture);
}

// Replaces the working values with those stored for CarSelected. A car with nothing stored gets
// black paint with gloss 0.95, white wheels, black glass with alpha 1, and no neon pulse.
void ChangeColor::LoadColor() {
  SettingsStore& prefs = Prefs(world());
  const int car = CarSelected;
  R = prefs.GetFloat(keys::CarKey(car, keys::RedMat), 0);
  G = prefs.GetFloat(keys::CarKey(car, keys::GreenMat), 0);
  B = prefs.GetFloat(keys::CarKey(car, keys::BlueMat), 0);
  Glossiness = prefs.GetFloat(keys::CarKey(car, keys::GlossMat), 0.95f);
  Metallic = prefs.GetFloat(keys::CarKey(car, keys::MetalMat), 0);

  SelectedLivery = prefs.GetInt(keys::CarKey(car, keys::Livery), 0);
  LoadLiveryTexture();

  gR = prefs.GetFloat(keys::CarKey(car, keys::GlassR), 0);
  gG = prefs.GetFloat(keys::CarKey(car, keys::GlassG), 0);
  gB = prefs.GetFloat(keys::CarKey(car, keys::GlassB), 0);
  gA = prefs.GetFloat(keys::CarKey(car, keys::GlassA), 1);
  nR = prefs.GetFloat(keys::CarKey(car, keys::NeonR), 0);
  nG = prefs.GetFloat(keys::CarKey(car, keys::NeonG), 0);
  nB = prefs.GetFloat(keys::CarKey(car, keys::NeonB), 0);
  NeonPulseSpeed = prefs.GetFloat(keys::CarKey(car, keys::PulseSpeed), 0);
  w1R = prefs.GetFloat(keys::CarKey(car, keys::Wheel1R), 1);
  w1G = prefs.GetFloat(keys::CarKey(car, keys::Wheel1G), 1);
  w1B = prefs.GetFloat(keys::CarKey(car, keys::Wheel1B), 1);

  // A stored plate or decal that this scene's lists lack starts them from the first.
  PlateIndex = prefs.GetInt(keys::KeyCar(keys::Plate, car), 0);
  if (PlateIndex < 0 || PlateIndex >= static_cast<int>(Plates.size())) PlateIndex = 0;
  ShowPlate();

  // The plate text of this car is also the text a confirm stores, so that a text typed for one
  // car is never stored for the next one.
  std::string plate = prefs.GetString(keys::KeyCar(keys::PlateText, car), "KVR");
  PlateTextValue = plate;
  // A car without a plate label still keeps its text in PlateTextValue, so a confirm stores the
  // right one.
  if (car >= 0 && car < static_cast<int>(PlateTexts.size()))
    if (TextMesh* t = PlateTexts[static_cast<size_t>(car)].get()) t->text = plate;

  DecalsIndex = prefs.GetInt(keys::KeyCar(keys::WindShieldDecal, car), 0);
  if (DecalsIndex < 0 || DecalsIndex >= static_cast<int>(Decals.size())) DecalsIndex = 0;
  // Index 0 shows CompleteAlpha here instead of the first list entry, also when a stored index was
  // out of range.
  ShowDecal(DecalsIndex == 0 ? CompleteAlpha : Entry(Decals, DecalsIndex));

  // So far only textures and the plate text have been shown; this pushes the loaded colours to the
  // materials and starts or ends the pulse to suit this car.
  UpdateAllValues();
}

void ChangeColor::UpdateUI() {
  UpdateAllValues();
  // Each slider's change event runs its setter again with the same value.
  const float body[5] = {R, G, B, Glossiness, Metallic};
  const float neonNow[3] = {nR, nG, nB};
  const float pulse = NeonPulseSpeed;
  const float glass[4] = {gR, gG, gB, gA};
  const float wheel[3] = {w1R, w1G, w1B};
  // The sliders are fed from the copies above because their setters write the very fields the
  // copies were taken from.
  SetSlider(CarColorRed, body[0]);
  SetSlider(CarColorGreen, body[1]);
  SetSlider(CarColorBlue, body[2]);
  SetSlider(CarGloss, body[3]);
  SetSlider(CarMetal, body[4]);
  SetSlider(NeonRslider, neonNow[0]);
  SetSlider(NeonGslider, neonNow[1]);
  SetSlider(NeonBslider, neonNow[2]);
  SetSlider(NeonPulseSlider, pulse);
  SetSlider(GlassRslider, glass[0]);
  SetSlider(GlassGslider, glass[1]);
  SetSlider(GlassBslider, glass[2]);
  SetSlider(GlassAslider, glass[3]);
  SetSlider(WheelRslider, wheel[0]);
  SetSlider(WheelGslider, wheel[1]);
  SetSlider(WheelBslider, wheel[2]);
  if (PlateTextText) {
    PlateTextText->defaultText = "KVR";
    // Reads the stored text again, which right after LoadColor equals PlateTextValue.
    PlateTextText->SetText(
        Prefs(world()).GetString(keys::KeyCar(keys::PlateText, CarSelected), "KVR"));
  }
}

// Stores the choice straight away, without waiting for ConfirmColor. A number that has no entry in
// Livery leaves the body's texture alone but is stored too, and LoadLiveryTexture resolves it on
// the next load.
void ChangeColor::SetLivery(int livery) {
  SelectedLivery = livery;
  if (Material* body = At(Mat, CarSelected))
    if (auto texture = Entry(Livery, livery)) body->SetMainTexture(texture);
  Prefs(world()).SetInt(keys::CarKey(CarSelected, keys::Livery), livery);
  UpdateAllValues();
}

void ChangeColor::PlateNext() {
  // Changes the working index only; ConfirmColor stores it.
  PlateIndex = Wrap(PlateIndex, 1, static_cast<int>(Plates.size()));
  ShowPlate();
  UpdateAllValues();
}

void ChangeColor::PlatePrevious() {
  PlateIndex = Wrap(PlateIndex, -1, static_cast<int>(Plates.size()));
  ShowPlate();
  UpdateAllValues();
}

// Keeps the typed text for ConfirmColor and shows it on this car's label, if it has one. The
// settings are not touched here.
void ChangeColor::PlateText(const std::string& text) {
  PlateTextValue = text;
  if (CarSelected >= 0 && CarSelected < static_cast<int>(PlateTexts.size()))
    if (TextMesh* t = PlateTexts[static_cast<size_t>(CarSelected)].get()) t->text = text;
  UpdateAllValues();
}

void ChangeColor::decalNext() {
  DecalsIndex = Wrap(DecalsIndex, 1, static_cast<int>(Decals.size()));
  // With no decals the index is 0 and a null texture is passed on.
  ShowDecal(Entry(Decals, DecalsIndex));
  UpdateAllValues();
}

void ChangeColor::decalPrevious() {
  DecalsIndex = Wrap(DecalsIndex, -1, static_cast<int>(Decals.size()));
  ShowDecal(Entry(Decals, DecalsIndex));
  UpdateAllValues();
}

void ChangeColor::NextSection() {
  PlayButton();
  // The two sections alternate: 1 leads to 2, and 2 leads back to 1.
  Section = Section == 2 ? 1 : Section + 1;
  bool body = Section == 1;
  if (SectionText) SectionText->SetText(body ? "Body" : "Details");
  if (BodySection) BodySection->SetActive(body);
  if (DetailsSection) DetailsSection->SetActive(!body);
  UpdateAllValues();
}

void ChangeColor::ConfirmColor() {
  PlayButton();
  // With a selector present, nothing is stored unless it reports this car on the stand. Without
  // one the confirm goes ahead.
  if (CarSelectorScript && !CarSelectorScript->OnStand(*this, CarSelected)) return;
  SettingsStore& p = Prefs(world());
  const int car = CarSelected;
  // Lives until the method returns, so every write below belongs to it.
  SettingsStore::Transaction tx(p);  // all of the confirm or none of it, should the game die
  p.SetFloat(keys::CarKey(car, keys::RedMat), R);
  p.SetFloat(keys::CarKey(car, keys::GreenMat), G);
  p.SetFloat(keys::CarKey(car, keys::BlueMat), B);
  p.SetFloat(keys::CarKey(car, keys::GlossMat), Glossiness);
  p.SetFloat(keys::CarKey(car, keys::MetalMat), Metallic);
  p.SetInt(keys::CarKey(car, keys::Livery), SelectedLivery);
  p.SetFloat(keys::CarKey(car, keys::GlassR), gR);
  p.SetFloat(keys::CarKey(car, keys::GlassG), gG);
  p.SetFloat(keys::CarKey(car, keys::GlassB), gB);
  p.SetFloat(keys::CarKey(car, keys::GlassA), gA);
  p.SetFloat(keys::CarKey(car, keys::Wheel1R), w1R);
  p.SetFloat(keys::CarKey(car, keys::Wheel1G), w1G);
  p.SetFloat(keys::CarKey(car, keys::Wheel1B), w1B);
  p.SetFloat(keys::CarKey(car, keys::NeonR), nR);
  p.SetFloat(keys::CarKey(car, keys::NeonG), nG);
  p.SetFloat(keys::CarKey(car, keys::NeonB), nB);
  p.SetFloat(keys::CarKey(car, keys::PulseSpeed), NeonPulseSpeed);
  p.SetFloat(keys::CarKey(car, keys::SmokeR), sR);
  p.SetFloat(keys::CarKey(car, keys::SmokeG), sG);
  p.SetFloat(keys::CarKey(car, keys::SmokeB), sB);
  // Plate, plate text and decal keys are built with KeyCar, the others with CarKey. Each must
  // match its counterpart in LoadColor, or the stored value is not found again.
  p.SetInt(keys::KeyCar(keys::Plate, car), PlateIndex);
  p.SetString(keys::KeyCar(keys::PlateText, car), PlateTextValue);
  p.SetInt(keys::KeyCar(keys::WindShieldDecal, car), DecalsIndex);
  UpdateAllValues();
}

void ChangeColor::PlayPaintParticles() {
  // The panel must be active together with all its parents, so no spray plays while the paint
  // screen is closed.
  if (!UsePaintParticles || !PaintParticles || !PaintPanel || !PaintPanel->activeInHierarchy())
    return;
  // Takes the colour as UpdateAllValues last composed it, so the spray matches the body.
  PaintParticles->startColor = Paint;
  PaintParticles->Play();
}

}  // namespace carcity
