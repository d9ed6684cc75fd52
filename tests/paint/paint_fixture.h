/*
 * Builds a world in which ChangeColor is wired to a car selector, materials and UI controls, ready
 * for tests to operate. Moving a slider or typing in the plate field goes through its change
 * event, which calls the ChangeColor method of the bound name. The results can be read from the
 * fixture's own material lists, since they share pointers with the component, and from the
 * settings store. Giving two shops the same store lets the second start from what the first one
 * saved.
 */
#pragma once
// A headless paint shop: the selector's object with a car selector and the paint shop, per-car
// materials and plate texts, lists of liveries, plates and decals, the sliders and the plate
// field bound as the garage binds them, the two sections, the panel and a spray.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "garage/car_selector.h"
#include "paint/change_color.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/text_mesh.h"
#include "platform/store/memory_settings_store.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "profile/prefs.h"

namespace carcity::testing {

// The name is what tells these textures apart, as most have the same size and the same white fill.
inline std::shared_ptr<Texture2D> Named(const std::string& name,
                                        Color32 fill = {255, 255, 255, 255}) {
  auto t = std::make_shared<Texture2D>(2, 2, fill);
  t->name = name;
  return t;
}

struct PaintShop {
  // One frame at 60 frames per second.
  static constexpr float kDt = 1.f / 60.f;

  std::shared_ptr<SettingsStore> store;
  std::unique_ptr<World> world = std::make_unique<World>();
  // The raw pointers from here on refer to objects inside the world and must not be used after it
  // is gone.
  GameObject* manager = nullptr;
  CarSelector* selector = nullptr;
  ChangeColor* cc = nullptr;
  // Index i in these lists, in plateText and in the selector's list belongs to car i, so they have
  // to grow together.
  std::vector<std::shared_ptr<Material>> body, glass, rim, neon;
  std::vector<TextMesh*> plateText;
  Slider *red = nullptr, *green = nullptr, *blue = nullptr, *gloss = nullptr, *metal = nullptr;
  Slider *glassA = nullptr, *pulse = nullptr;
  InputField* field = nullptr;
  Text* sectionText = nullptr;
  GameObject *bodySection = nullptr, *detailsSection = nullptr, *panel = nullptr;
  ParticleSystem* spray = nullptr;

  // `cars` cars, 106 built-in liveries ("Livery0".."Livery105"), 3 plates, 3 decals.
  explicit PaintShop(std::shared_ptr<SettingsStore> shared = nullptr, int cars = 13,
                     std::filesystem::path dataFolder = {})
      : store(shared ? shared : std::make_shared<MemorySettingsStore>()) {
    // The store, data folder and audio are set up before the first component is created, so
    // components can find them when they start.
    World& w = *world;
    w.SetService<SettingsStore>(store);
    w.dataFolder = dataFolder.string();
    InstallAudio(w, false);
    w.BeginBatch();
    manager = w.CreateGameObject("CarManager");
    manager->AddComponent<AudioSource>()->playOnAwake = false;
    selector = manager->AddComponent<CarSelector>();
    cc = manager->AddComponent<ChangeColor>();
    for (int i = 0; i < cars; ++i) {
      // Filled in completely before push_back, because the list keeps its own copy.
      Cars c;
      c.name = "Car" + std::to_string(i);
      c.carObj = w.CreateGameObject(c.name);
      // Unlocked, so that no car has to be bought before it can be painted.
      c.Unlocked = true;
      selector->car.push_back(c);
      body.push_back(std::make_shared<Material>("Standard"));
      glass.push_back(std::make_shared<Material>("Transparent"));
      rim.push_back(std::make_shared<Material>("Standard"));
      neon.push_back(std::make_shared<Material>("Additive"));
      auto* t = w.CreateGameObject("PlateText" + std::to_string(i))->AddComponent<TextMesh>();
      plateText.push_back(t);
      cc->PlateTexts.push_back(t);
    }
    // The vectors are copied but the materials in them are shared, so paint applied by the
    // component shows up in body[i] and the others.
    cc->Mat = body;
    cc->GMat = glass;
    cc->w1Mat = rim;
    cc->Nmat = neon;
    // The name carries the index: Livery[7] is "Livery7", so a test can check which one was
    // picked.
    for (int i = 0; i < 106; ++i) cc->Livery.push_back(Named("Livery" + std::to_string(i)));
    for (int i = 0; i < 3; ++i) cc->Plates.push_back(Named("Plate" + std::to_string(i)));
    for (int i = 0; i < 3; ++i) cc->Decals.push_back(Named("Decal" + std::to_string(i)));
    // The one texture here that is fully transparent.
    cc->CompleteAlpha = Named("CompleteAlpha", {0, 0, 0, 0});
    cc->PlateMaterial = std::make_shared<Material>("Standard");

    red = Bound("Red", "SetR");
    green = Bound("Green", "SetG");
    blue = Bound("Blue", "SetB");
    gloss = Bound("Gloss", "SetGloss");
    metal = Bound("Metal", "SetMetal");
    glassA = Bound("GlassA", "SetGlassA");
    // The pulse slider runs up to 4; the other sliders stop at 1.
    pulse = Bound("Pulse", "SetNeonPulseSpeed", 4);
    cc->CarColorRed = red;
    cc->CarColorGreen = green;
    cc->CarColorBlue = blue;
    cc->CarGloss = gloss;
    cc->CarMetal = metal;
    cc->GlassAslider = glassA;
    cc->NeonPulseSlider = pulse;
    field = w.CreateGameObject("PlateField")->AddComponent<InputField>();
    // Bound by hand because Bound() creates sliders only.
    field->onValueChanged.AddCall(cc, "PlateText");
    cc->PlateTextText = field;

    sectionText = w.CreateGameObject("SectionText")->AddComponent<Text>();
    // The label, the visible body section and the hidden details section must agree at the start,
    // or the first section switch would begin from a mixed state.
    sectionText->SetText("Body");
    cc->SectionText = sectionText;
    bodySection = w.CreateGameObject("BodySection");
    detailsSection = w.CreateGameObject("DetailsSection");
    detailsSection->SetActive(false);
    cc->BodySection = bodySection;
    cc->DetailsSection = detailsSection;
    panel = w.CreateGameObject("PaintPanel");
    cc->PaintPanel = panel;
    spray = w.CreateGameObject("Spray")->AddComponent<ParticleSystem>();
    spray->loop = false;
    spray->rateOverTime = 200;
    cc->PaintParticles = spray;
    // The selector and the paint shop need each other, so this link is made once both exist and
    // the paint shop is fully wired.
    selector->ColorScript = cc;
    w.EndBatch();
  }

  // Creates a slider whose change event calls the method by its name. The name is plain text, so a
  // misspelt one is not noticed by the compiler.
  Slider* Bound(const std::string& name, const std::string& method, float max = 1) {
    auto* s = world->CreateGameObject(name)->AddComponent<Slider>();
    s->maxValue = max;
    s->onValueChanged.AddCall(cc, method);
    return s;
  }
  // The store that the world uses as its service, so values written here are seen by the
  // components.
  SettingsStore& prefs() { return *store; }
  void Frame() { world->Frame(kDt); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
};

}  // namespace carcity::testing
