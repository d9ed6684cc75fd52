/*
 * Drives the options panel, and the component that carries the stored bloom choice to a camera,
 * against an in-memory settings store. A panel test seeds the store, calls Open to wire the panel
 * and run its first frame, then works the controls and checks labels, stored keys, render quality
 * and resizes. Resizes go to a callback that appends them to a list, so an empty list means the
 * window was left alone. Seeding comes before Open because the panel takes its stored choices when
 * it starts.
 */
#include "presentation/options.h"

#include <gtest/gtest.h>

#include <tuple>

#include "platform/audio/audio_source.h"
#include "platform/core/screen.h"
#include "platform/render/bloom_effect.h"
#include "platform/render/quality_levels.h"
#include "platform/render/scene_render.h"
#include "platform/store/memory_settings_store.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "profile/prefs.h"

namespace carcity {
namespace {

// Draws nothing and hands back an empty image, so quality settings can be checked without a
// graphics device. Its 640 by 360 equals none of the sizes the tests expect, so it cannot be
// mistaken for a preset.
class NullRenderer : public Renderer {
 public:
  void Render(const FrameData&) override {}
  Texture2D ReadPixels() override { return {}; }
  int width() const override { return 640; }
  int height() const override { return 360; }
  std::string_view name() const override { return "null"; }
};

// The defaulted equality compares all three fields, so the right size with the wrong full-screen
// flag still fails a check.
struct Request {
  int width, height;
  bool full;
  bool operator==(const Request&) const = default;
};

// The options panel on an object of its own, with a screen that records what it is asked for.
struct OptionsPanel {
  World world;
  std::shared_ptr<MemorySettingsStore> store = std::make_shared<MemorySettingsStore>();
  // The raw pointers here are borrowed from the world and its services, and are of use only while
  // this fixture lives. Those below stay null until Open has run.
  Screen* screen = nullptr;
  RenderSystem* render = nullptr;
  // Kept in the order asked for, so back() is the newest. Reading back() from an empty list is
  // undefined, which is why some tests assert on the size first.
  std::vector<Request> requests;
  Options* options = nullptr;
  Text *resolution = nullptr, *fullScreen = nullptr, *quality = nullptr, *bloom = nullptr;
  Slider* dpi = nullptr;
  InputField* name = nullptr;

  OptionsPanel() {
    world.SetService<SettingsStore>(store);
    screen = world.SetService(std::make_shared<Screen>());
    // The callback captures this, so the fixture must stay where it was built; a copy would still
    // append to the first object's list.
    screen->applyResolution = [this](int w, int h, bool full) { requests.push_back({w, h, full}); };
    render = InstallRenderer(world, std::make_shared<NullRenderer>());
  }
  // Creates the panel; it starts on the next frame.
  void Open() {
    // Every reference is assigned inside the batch and before the first frame, because that frame
    // starts the panel and fills the labels.
    world.BeginBatch();
    GameObject* go = world.CreateGameObject("OptionsPanel");
    go->AddComponent<AudioSource>()->playOnAwake = false;
    options = go->AddComponent<Options>();
    auto label = [&](const char* n) { return world.CreateGameObject(n)->AddComponent<Text>(); };
    options->ResolutionOutput = resolution = label("Resolution");
    options->FullScreenOutput = fullScreen = label("FullScreen");
    options->QualityOutput = quality = label("Quality");
    options->BloomOutput = bloom = label("Bloom");
    dpi = world.CreateGameObject("Dpi")->AddComponent<Slider>();
    // The factors used by the tests run from 0.5 to 2, so all of them fit this range.
    dpi->minValue = 0.5f;
    dpi->maxValue = 2;
    // The slider is bound by method name. Renaming the method needs the same change in this
    // string, as the compiler cannot notice a mismatch.
    dpi->onValueChanged.AddCall(options, "SetDPIFactor");
    options->DPIslider = dpi;
    name = world.CreateGameObject("Name")->AddComponent<InputField>();
    options->PlayerNameInput = name;
    world.EndBatch();
    // One frame starts the panel, so the labels and the quality level can be checked as soon as
    // Open returns.
    world.Frame(1.f / 60);
  }
};

TEST(Options, FreshInstallStartsWindowedAtTheFirstPresetWithoutBloomAtTheFastestLevel) {
  OptionsPanel p;
  p.Open();
  EXPECT_TRUE(p.requests.empty()) << "opening the panel leaves the window as it is";
  EXPECT_EQ(p.resolution->text(), "640x480");
  EXPECT_EQ(p.fullScreen->text(), "False");
  EXPECT_EQ(p.bloom->text(), "False");
  EXPECT_EQ(p.quality->text(), "Fastest");
  EXPECT_FLOAT_EQ(p.dpi->value(), 1.f);
  EXPECT_EQ(p.name->text(), " ");
  EXPECT_EQ(p.screen->qualityLevel, 0);
  // The screen's level number alone would not show that the level's settings reached the renderer.
  EXPECT_EQ(p.render->quality.pixelLightCount, QualityLevelSettings(0).pixelLightCount);
  // Only the name is written by opening the panel.
  EXPECT_EQ(p.store->All().size(), 1u);
  // The key must match letter for letter, capital L included. The "?" fallback tells a missing key
  // from a stored name.
  EXPECT_EQ(p.store->GetString("PLayerName", "?"), " ");
}

TEST(Options, PresetsAreScaledByTheDensityFactorAndRoundedHalfToEven) {
  struct Case {
    int preset;
    float factor;
    Request request;
    const char* text;
  };
  // The request is the preset times the factor, while the label keeps the unscaled size: preset 2
  // at 0.75 gives 1280 x 0.75 = 960 and 720 x 0.75 = 540, still shown as 1280x720.
  const Case cases[] = {
      {2, 0.75f, {960, 540, false}, "1280x720"},
      {1, 1.5f, {1200, 900, false}, "800x600"},
      {0, 1.f, {640, 480, false}, "640x480"},
      {0, 0.5f, {320, 240, false}, "640x480"},
  };
  for (const Case& c : cases) {
    OptionsPanel p;
    p.store->SetInt("Resolution", c.preset);
    p.store->SetFloat("DPIfactor", c.factor);
    p.Open();
    EXPECT_EQ(p.resolution->text(), c.text);
    // The stored choice is applied when the player changes one: here full screen twice.
    p.options->ChangeFullScreen();
    // The second flip returns to windowed, so every case expects false in its last request.
    p.options->ChangeFullScreen();
    ASSERT_FALSE(p.requests.empty());
    EXPECT_EQ(p.requests.back(), c.request) << c.preset << " x " << c.factor;
  }
  // Halfway values go to the even neighbour, 2.5 down to 2 and 3.5 up to 4. The 960.4 and 960.6
  // cases are not halfway and go to the nearest whole number.
  EXPECT_EQ(RoundHalfToEven(2.5f), 2);
  EXPECT_EQ(RoundHalfToEven(3.5f), 4);
  EXPECT_EQ(RoundHalfToEven(-2.5f), -2);
  EXPECT_EQ(RoundHalfToEven(960.4f), 960);
  EXPECT_EQ(RoundHalfToEven(960.6f), 961);
}

TEST(Options, TheDensitySliderResizesAndStores) {
  OptionsPanel p;
  p.store->SetInt("Resolution", 2);
  p.Open();
  // No pointer is held here, so the resize is asked for at once, without a frame in between.
  p.dpi->SetValue(0.75f);
  EXPECT_EQ(p.requests.back(), (Request{960, 540, false}));
  EXPECT_FLOAT_EQ(p.store->GetFloat("DPIfactor"), 0.75f);
}

TEST(Options, ResolutionAndQualityStepRoundTheirRings) {
  OptionsPanel p;
  p.Open();
  Options& o = *p.options;
  // The ring has three presets: one step back from 0 lands on 2, and one step forward from 2 lands
  // on 0 again.
  o.PreviousResolution();
  EXPECT_EQ(o.ResolutionSelected, 2);
  EXPECT_EQ(p.store->GetInt("Resolution"), 2);
  EXPECT_EQ(p.requests.back(), (Request{1280, 720, false}));
  o.NextResolution();
  EXPECT_EQ(o.ResolutionSelected, 0);
  // With -1 as the fallback, a key that was never written cannot pass for a stored 0.
  EXPECT_EQ(p.store->GetInt("Resolution", -1), 0);

  o.PreviousQuality();
  EXPECT_EQ(o.QualitySelected, 4);
  EXPECT_EQ(p.quality->text(), "Fantastic");
  EXPECT_EQ(p.render->quality.msaa, QualityLevelSettings(4).msaa);
  o.NextQuality();
  EXPECT_EQ(o.QualitySelected, 0);
  EXPECT_EQ(p.store->GetInt("Quality", -1), 0);
  EXPECT_EQ(p.quality->text(), "Fastest");
}

TEST(Options, StoredChoicesBeyondTheRingsAreTakenAsTheNearestEnd) {
  // The panel works from the preset and level it shows, so one step back always changes them.
  struct Case {
    int stored;              // for both "Resolution" and "Quality"
    int preset, presetBack;  // shown at start, after PreviousResolution
    int level, levelBack;    // shown at start, after PreviousQuality
  };
  // A stored 7 is held to the last preset 2 and last level 4, and one step back gives 1 and 3. A
  // stored -3 is held to 0 in both, and one step back wraps to 2 and 4.
  const Case cases[] = {{7, 2, 1, 4, 3}, {-3, 0, 2, 0, 4}};
  for (const Case& c : cases) {
    OptionsPanel p;
    p.store->SetInt("Resolution", c.stored);
    p.store->SetInt("Quality", c.stored);
    p.Open();
    Options& o = *p.options;
    EXPECT_EQ(o.ResolutionSelected, c.preset) << c.stored;
    EXPECT_EQ(o.QualitySelected, c.level) << c.stored;
    EXPECT_EQ(p.screen->qualityLevel, c.level) << c.stored;
    o.PreviousResolution();
    o.PreviousQuality();
    EXPECT_EQ(p.store->GetInt("Resolution", -1), c.presetBack) << c.stored;
    EXPECT_EQ(p.resolution->text(), kResolutionPresets[static_cast<size_t>(c.presetBack)].text)
        << c.stored;
    EXPECT_EQ(p.store->GetInt("Quality", -1), c.levelBack) << c.stored;
    EXPECT_EQ(p.quality->text(), QualityLevelName(c.levelBack)) << c.stored;
  }
}

TEST(Options, StoredSwitchesBeatTheConstructorOnlyWhenTheyAreZeroOrOne) {
  // stored value (none: absent) -> full screen and bloom as the panel starts
  const std::tuple<int, bool> cases[] = {{-1, false}, {0, false}, {1, true}, {7, true}};
  for (auto [stored, on] : cases) {
    OptionsPanel p;
    if (stored >= 0) {
      p.store->SetInt("FullScreen", stored);
      p.store->SetInt("Bloom", stored);
    }
    p.Open();
    EXPECT_EQ(p.options->FullScreen, on) << stored;
    EXPECT_EQ(p.options->Bloom, on) << stored;
    EXPECT_EQ(p.fullScreen->text(), on ? "True" : "False") << stored;
    EXPECT_TRUE(p.requests.empty()) << stored;
  }
}

TEST(Options, SwitchesFlipAndStoreOneOrZero) {
  OptionsPanel p;
  p.Open();
  p.options->ChangeFullScreen();
  EXPECT_EQ(p.store->GetInt("FullScreen"), 1);
  // Only the flag differs from the windowed request: the size is still preset 0 at the default
  // factor of 1.
  EXPECT_EQ(p.requests.back(), (Request{640, 480, true}));
  EXPECT_EQ(p.fullScreen->text(), "True");
  p.options->ChangeFullScreen();
  EXPECT_EQ(p.store->GetInt("FullScreen", -1), 0);
  p.options->ChangeBloom();
  EXPECT_EQ(p.store->GetInt("Bloom"), 1);
  EXPECT_EQ(p.bloom->text(), "True");
}

TEST(Options, TheNameIsStoredWithEveryChangeEvenWhenCleared) {
  OptionsPanel p;
  p.store->SetString("PLayerName", "Alex");
  p.Open();
  EXPECT_EQ(p.name->text(), "Alex");
  p.name->SetText("");
  // Open binds no callback to the name field. The name reaches the store because this unrelated
  // change, and BackVoid further down, save it too.
  p.options->NextQuality();
  EXPECT_EQ(p.store->GetString("PLayerName", "?"), "");
  p.name->SetText("Sam");
  p.options->BackVoid();
  EXPECT_EQ(p.store->GetString("PLayerName"), "Sam");
}

TEST(Options, ControlsUsedBeforeThePanelHasReadTheStoreApplyNothing) {
  OptionsPanel p;
  p.store->SetInt("FullScreen", 0);
  p.world.BeginBatch();
  // Open is not used because it runs the first frame, and this test needs the moment before it.
  // The panel therefore also has to cope with having no labels, slider or name field.
  auto* o = p.world.CreateGameObject("OptionsPanel")->AddComponent<Options>();
  p.world.EndBatch();
  o->OpenOptions();  // before Start: the constructor's full screen must not reach the screen
  // This early flip is not kept either. Once the frame has read the stored 0, the next flip goes
  // from windowed to full screen.
  o->ChangeFullScreen();
  EXPECT_TRUE(p.requests.empty());
  p.world.Frame(1.f / 60);
  EXPECT_TRUE(p.requests.empty());
  o->ChangeFullScreen();
  ASSERT_EQ(p.requests.size(), 1u);
  EXPECT_TRUE(p.requests.back().full) << "the stored windowed choice, flipped once";
}

// The window changes only when the player changes an option, by the value chosen: opening and
// closing the panel, quality and bloom leave it alone, and a density drag resizes once, when the
// pointer lets go, so the window never moves the slider under the pointer during the drag.
TEST(Options, TheWindowChangesOnlyByTheValueThePlayerChose) {
  OptionsPanel p;
  p.store->SetInt("Resolution", 2);
  p.Open();
  p.options->OpenOptions();
  p.options->NextQuality();
  p.options->ChangeBloom();
  p.options->BackVoid();
  p.world.Frame(1.f / 60);
  EXPECT_TRUE(p.requests.empty());

  PointerEventData press;
  p.dpi->OnPointerDown(press);
  // The values climb to 2 and fall back to 1.5, so a resize by the largest value or by an earlier
  // step would not match the size expected below.
  for (float v : {1.2f, 1.6f, 2.f, 1.5f}) {
    p.dpi->SetValue(v);
    p.world.Frame(1.f / 60);
  }
  EXPECT_TRUE(p.requests.empty()) << "no resize while the slider is held";
  // The factor is stored during the drag; only the resize waits for the release.
  EXPECT_FLOAT_EQ(p.store->GetFloat("DPIfactor"), 1.5f);
  p.dpi->OnPointerUp(press);
  // Two frames pass so that a resize repeated on each frame would show up as a second request. The
  // single one is 1280 x 1.5 = 1920 by 720 x 1.5 = 1080.
  p.world.Frame(1.f / 60);
  p.world.Frame(1.f / 60);
  ASSERT_EQ(p.requests.size(), 1u);
  EXPECT_EQ(p.requests.back(), (Request{1920, 1080, false}));
  EXPECT_FLOAT_EQ(p.dpi->value(), 1.5f);

  // Steps from preset 2 round to 0 and keeps the factor: 640 x 1.5 = 960 and 480 x 1.5 = 720.
  p.options->NextResolution();
  ASSERT_EQ(p.requests.size(), 2u);
  EXPECT_EQ(p.requests.back(), (Request{960, 720, false}));
}

TEST(Options, WithoutAWindowTheScreenKeepsItsSize) {
  OptionsPanel p;
  p.screen->applyResolution = nullptr;
  // Differs from the default preset on purpose: applying 640x480 by mistake would change these
  // numbers, while the label still names the preset.
  p.screen->width = 1280;
  p.screen->height = 720;
  p.Open();
  EXPECT_EQ(p.screen->width, 1280);
  EXPECT_EQ(p.screen->height, 720);
  EXPECT_EQ(p.resolution->text(), "640x480");
}

TEST(CameraLoadOptions, FollowsTheStoredBloomEveryFrame) {
  World w;
  auto store = std::make_shared<MemorySettingsStore>();
  w.SetService<SettingsStore>(store);
  GameObject* cam = w.CreateGameObject("Main Camera");
  auto* camera = cam->AddComponent<Camera>();
  auto* bloom = cam->AddComponent<BloomEffect>();
  cam->AddComponent<CameraLoadOptions>()->Bloom = bloom;
  EXPECT_TRUE(camera->bloom);  // enabled bloom effect, until the options say otherwise
  w.Frame(0.02f);
  EXPECT_FALSE(bloom->enabled());  // absent reads as off
  EXPECT_FALSE(camera->bloom);
  store->SetInt("Bloom", 1);
  w.Frame(0.02f);
  EXPECT_TRUE(bloom->enabled());
  EXPECT_TRUE(camera->bloom);
  // Bloom is on at this point, and both an absent key and a 0 turn it off, so staying on shows
  // that the 3 was ignored.
  store->SetInt("Bloom", 3);  // neither: left as it is
  w.Frame(0.02f);
  EXPECT_TRUE(camera->bloom);
  store->SetInt("Bloom", 0);
  w.Frame(0.02f);
  EXPECT_FALSE(camera->bloom);
}

}  // namespace
}  // namespace carcity
