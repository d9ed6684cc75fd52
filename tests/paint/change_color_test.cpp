/*
 * Drives ChangeColor through the PaintShop fixture and checks the car's materials, the controls
 * and the settings store against one another. Setters change the car's look at once, and
 * ConfirmColor writes it under keys that carry the car's number; a livery is stored by SetLivery
 * itself. SetCarSelected goes the other way, from the store to materials and controls, so several
 * tests write a key and reselect the car to force a load. The first frame loads car 0, which is
 * why it runs before any setter. Saved livery pictures come from a temporary folder, and the neon
 * pulse is measured by counting frames.
 */
#include "paint/change_color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "paint/livery_files.h"
#include "paint_fixture.h"
#include "platform/render/png_codec.h"
#include "profile/settings_keys.h"

namespace carcity {
namespace {

namespace fs = std::filesystem;
using testing::PaintShop;

// Gives "" when the property has no texture, so a failed load shows up as a name mismatch and not
// as a null access.
std::string TextureName(const Material& m, const std::string& property = "_MainTex") {
  auto t = m.GetTexture(property);
  return t ? t->name : "";
}

// A data folder of its own for each test that writes livery files.
struct TempFolder {
  fs::path path;
  TempFolder() {
    // The process id and the test's name keep test processes running side by side out of each
    // other's folders. current_test_info() is null outside a running test, so this may only be
    // constructed inside one.
    path = fs::temp_directory_path() /
           ("carcity-paint-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path);
    fs::create_directories(path);
  }
  // Tests declare the folder before the shop, so the shop is destroyed first and the folder goes
  // after its last user.
  ~TempFolder() { fs::remove_all(path); }
};

TEST(PaintShop, NeverPaintedCarLoadsTheDefaultLookAndStoresNothing) {
  PaintShop shop;
  shop.Frame();  // Start: the selector's car 0 is loaded
  const ChangeColor& cc = *shop.cc;
  EXPECT_EQ(shop.body[0]->GetColor("_Color"), Color(0, 0, 0, 1));
  EXPECT_FLOAT_EQ(shop.body[0]->GetFloat("_Glossiness"), 0.95f);
  EXPECT_FLOAT_EQ(shop.body[0]->GetFloat("_Metallic"), 0.f);
  EXPECT_EQ(shop.glass[0]->GetColor("_Color"), Color(0, 0, 0, 1));
  EXPECT_EQ(shop.rim[0]->GetColor("_Color"), Color(1, 1, 1, 1));
  EXPECT_EQ(shop.neon[0]->GetColor("_Color"), Color(0, 0, 0, 1));
  EXPECT_EQ(TextureName(*shop.body[0]), "Livery0");
  EXPECT_EQ(TextureName(*shop.cc->PlateMaterial), "Plate0");
  EXPECT_EQ(TextureName(*shop.glass[0], "_DecalsLayer"), "CompleteAlpha");
  EXPECT_EQ(shop.plateText[0]->text, "KVR");
  EXPECT_EQ(cc.PlateTextValue, "KVR");
  EXPECT_FALSE(cc.IsPulseAnimation);
  // The controls show the loaded look.
  EXPECT_FLOAT_EQ(shop.gloss->value(), 0.95f);
  EXPECT_FLOAT_EQ(shop.glassA->value(), 1.f);
  EXPECT_EQ(shop.field->text(), "KVR");
  // Reading never creates keys.
  EXPECT_TRUE(shop.prefs().All().empty());
}

TEST(PaintShop, SettersPreviewOnTheCarAndOnlyConfirmStores) {
  PaintShop shop;
  shop.Frame();
  ChangeColor& cc = *shop.cc;
  cc.SetR(0.8f);
  cc.SetG(0.2f);
  cc.SetGloss(0.3f);
  cc.SetMetal(0.9f);
  cc.SetGlassA(0.4f);
  cc.SetWheelB(0.1f);
  cc.SetNeonG(0.7f);
  // Blue and alpha were not set and keep their loaded values, 0 and 1: a setter replaces one
  // channel and leaves the others.
  EXPECT_EQ(shop.body[0]->GetColor("_Color"), Color(0.8f, 0.2f, 0, 1));
  EXPECT_FLOAT_EQ(shop.body[0]->GetFloat("_Metallic"), 0.9f);
  EXPECT_EQ(shop.glass[0]->GetColor("_Color"), Color(0, 0, 0, 0.4f));
  EXPECT_EQ(shop.rim[0]->GetColor("_Color"), Color(1, 1, 0.1f, 1));
  EXPECT_EQ(shop.neon[0]->GetColor("_Color"), Color(0, 0.7f, 0, 1));
  EXPECT_TRUE(shop.prefs().All().empty());

  // Confirm writes the whole look, not just what was changed, so keys no setter touched appear
  // too. Most keys begin with the car's number, while the plate, plate text and windshield decal
  // keys end with it.
  cc.ConfirmColor();
  SettingsStore& p = shop.prefs();
  EXPECT_FLOAT_EQ(p.GetFloat("0RedMat"), 0.8f);
  EXPECT_FLOAT_EQ(p.GetFloat("0GreenMat"), 0.2f);
  EXPECT_FLOAT_EQ(p.GetFloat("0GlossMat"), 0.3f);
  EXPECT_FLOAT_EQ(p.GetFloat("0MetalMat"), 0.9f);
  EXPECT_FLOAT_EQ(p.GetFloat("0GlassA"), 0.4f);
  EXPECT_FLOAT_EQ(p.GetFloat("0wheel1B"), 0.1f);
  EXPECT_FLOAT_EQ(p.GetFloat("0neonG"), 0.7f);
  EXPECT_EQ(p.GetString("Plate_Text0"), "KVR");
  // All 23 keys, each under car 0.
  EXPECT_EQ(p.All().size(), 23u);
  for (const char* key :
       {"0Livery", "0PulseSpeed", "0smokeR", "Plate0", "WindShield_Decal0", "0GlassR"})
    EXPECT_TRUE(p.HasKey(key)) << key;
}

TEST(PaintShop, ConfirmedLookComesBackAfterARestart) {
  // The store is held outside both shops, so it outlives the first one and is the only thing the
  // second inherits from it.
  auto store = std::make_shared<MemorySettingsStore>();
  {
    PaintShop shop(store);
    shop.Frame();
    ChangeColor& cc = *shop.cc;
    cc.SetR(0.1f);
    cc.SetB(0.9f);
    cc.SetMetal(1);
    cc.SetGlassR(0.3f);
    cc.SetGlassA(0.25f);
    cc.SetNeonR(1);
    cc.SetLivery(3);
    // The indices start at 0, so one step gives design 1 for the plate and, below, for the decal.
    // Index 1 also avoids 0, which for a decal loads as the transparent picture.
    cc.PlateNext();
    cc.PlateText("ABC 12");
    cc.decalNext();
    cc.ConfirmColor();
  }
  PaintShop again(store);
  again.Frame();
  EXPECT_EQ(again.body[0]->GetColor("_Color"), Color(0.1f, 0, 0.9f, 1));
  EXPECT_FLOAT_EQ(again.body[0]->GetFloat("_Metallic"), 1.f);
  EXPECT_EQ(again.glass[0]->GetColor("_Color"), Color(0.3f, 0, 0, 0.25f));
  EXPECT_EQ(again.neon[0]->GetColor("_Color"), Color(1, 0, 0, 1));
  EXPECT_EQ(TextureName(*again.body[0]), "Livery3");
  EXPECT_EQ(TextureName(*again.cc->PlateMaterial), "Plate1");
  EXPECT_EQ(TextureName(*again.glass[0], "_DecalsLayer"), "Decal1");
  EXPECT_EQ(again.plateText[0]->text, "ABC 12");
  EXPECT_EQ(again.field->text(), "ABC 12");
  EXPECT_FLOAT_EQ(again.red->value(), 0.1f);
  EXPECT_FLOAT_EQ(again.glassA->value(), 0.25f);
}

TEST(PaintShop, LiveryIsStoredAtOnceWithoutConfirm) {
  PaintShop shop;
  shop.Frame();
  shop.cc->SetLivery(2);
  EXPECT_EQ(TextureName(*shop.body[0]), "Livery2");
  EXPECT_EQ(shop.prefs().GetInt("0Livery"), 2);
  // The livery's key is the only one, so storing it does not confirm the rest of the look.
  EXPECT_EQ(shop.prefs().All().size(), 1u);
}

TEST(PaintShop, StoredLiveryNumbersPickBuiltInTexturesOrSavedSlots) {
  TempFolder dir;
  PaintShop shop(nullptr, 13, dir.path);
  shop.Frame();
  // Saved liveries for car 12 in slots 0 and 5, each a picture of its own colour.
  fs::create_directories(LiveryFolder(dir.path));
  // The two pictures differ in size as well as colour, so a mix-up of slots cannot pass.
  ASSERT_TRUE(SavePng(LiveryFile(dir.path, 12, 0), Texture2D(8, 8, {10, 200, 30, 255})));
  ASSERT_TRUE(SavePng(LiveryFile(dir.path, 12, 5), Texture2D(16, 4, {200, 10, 30, 255})));
  ASSERT_TRUE(fs::exists(dir.path / "Livery" / "Livery_120.png"));
  struct Case {
    int stored;
    std::string texture;  // built-in livery name, or "" for a saved picture
    Color32 pixel;
    int width;
  };
  // The rows sit on both sides of the saved range's edges: 99 to 104 mean slots 0 to 5, and 98 and
  // 105 are built-in liveries again. Pixel and width are compared only where the texture name is
  // empty.
  const Case cases[] = {
      {98, "Livery98", {}, 2},
      {99, "", {10, 200, 30, 255}, 8},
      {104, "", {200, 10, 30, 255}, 16},
      {105, "Livery105", {}, 2},
  };
  for (const Case& c : cases) {
    shop.prefs().SetInt("12Livery", c.stored);
    // Selecting the car again is what reads the store; changing the key alone leaves the material
    // as it was.
    shop.cc->SetCarSelected(12);
    auto tex = shop.body[12]->GetTexture("_MainTex");
    ASSERT_TRUE(tex) << c.stored;
    EXPECT_EQ(shop.cc->SelectedLivery, c.stored);
    if (!c.texture.empty()) {
      EXPECT_EQ(tex->name, c.texture) << c.stored;
    } else {
      // The slot is the stored number less 99, so 99 expects "Livery_120.png" and 104 expects
      // "Livery_125.png".
      EXPECT_EQ(tex->name, "Livery_12" + std::to_string(c.stored - 99) + ".png");
      EXPECT_EQ(tex->width(), c.width) << c.stored;  // the image's own size
      EXPECT_EQ(tex->GetPixel(0, 0), c.pixel) << c.stored;
    }
  }
}

TEST(PaintShop, MissingSavedLiveryKeepsTheBodyTextureAndLoadsTheRest) {
  TempFolder dir;
  PaintShop shop(nullptr, 13, dir.path);
  shop.Frame();
  // Livery 1 differs from the default livery 0, so the checks below can tell a texture that was
  // kept from one that was reset. SetLivery also stores 1, which is why the key is overwritten
  // after it.
  shop.cc->SetLivery(1);
  // Slot 2 of car 0, with no Livery folder at all, then with the folder but no file.
  shop.prefs().SetInt("0Livery", 101);
  shop.prefs().SetFloat("0RedMat", 0.5f);
  for (bool folder : {false, true}) {
    if (folder) fs::create_directories(LiveryFolder(dir.path));
    shop.cc->SetCarSelected(0);
    EXPECT_EQ(TextureName(*shop.body[0]), "Livery1");
    // The colour stored beside the livery still arrives, so a missing picture does not cut the
    // load short.
    EXPECT_EQ(shop.body[0]->GetColor("_Color"), Color(0.5f, 0, 0, 1));
  }
  // A stored number that is neither a saved slot nor a built-in livery leaves it too.
  shop.prefs().SetInt("0Livery", 400);
  shop.cc->SetCarSelected(0);
  EXPECT_EQ(TextureName(*shop.body[0]), "Livery1");
  // One line in total: the number 400 logs it, and the two loads of the missing slot before it do
  // not.
  EXPECT_EQ(shop.world->log().Count("not a built-in livery"), 1u);
}

TEST(PaintShop, UnreadableOrOversizedSavedLiveryKeepsTheBodyTextureWithOneLogLine) {
  TempFolder dir;
  PaintShop shop(nullptr, 13, dir.path);
  shop.Frame();
  shop.cc->SetLivery(1);
  fs::create_directories(LiveryFolder(dir.path));
  std::vector<uint8_t> wide;
  // One pixel over the limit in width and a single row high, so it is the side length that gets it
  // refused, not the amount of data. The file itself is a valid PNG, unlike the one in slot 0.
  ASSERT_TRUE(EncodePng(Texture2D(kMaxLiverySide + 1, 1, {9, 9, 9, 255}), wide));
  // The stream is a temporary, closed at the end of the statement, so the bytes are on disk before
  // the shop opens the file.
  std::ofstream(LiveryFile(dir.path, 0, 0), std::ios::binary) << "not a png at all";
  std::ofstream(LiveryFile(dir.path, 0, 1), std::ios::binary)
      .write(reinterpret_cast<const char*>(wide.data()), static_cast<std::streamsize>(wide.size()));
  for (int slot : {0, 1}) {
    // Cleared for each slot, so the count of one below belongs to that slot's load alone.
    shop.world->log().Clear();
    shop.prefs().SetInt("0Livery", 99 + slot);
    shop.cc->SetCarSelected(0);
    EXPECT_EQ(TextureName(*shop.body[0]), "Livery1") << slot;
    EXPECT_EQ(shop.world->log().Count("could not be read"), 1u) << slot;
  }
  // At the limit the picture is taken as it is.
  ASSERT_TRUE(SavePng(LiveryFile(dir.path, 0, 2), Texture2D(kMaxLiverySide, 2, {9, 9, 9, 255})));
  shop.prefs().SetInt("0Livery", 101);
  shop.cc->SetCarSelected(0);
  ASSERT_TRUE(shop.body[0]->GetTexture("_MainTex"));
  EXPECT_EQ(shop.body[0]->GetTexture("_MainTex")->width(), kMaxLiverySide);
}

TEST(PaintShop, LiveryFileNamesJoinCarAndSlotWithoutSeparator) {
  // Saved slots run from 0 to 5, a single digit, so the last digit is the slot and what precedes
  // it is the car: car 12 slot 0 gives 120, while car 1 slot 2 gives 12. A negative slot is joined
  // as it is, sign included.
  EXPECT_EQ(LiveryFileName(12, 0), "Livery_120.png");
  EXPECT_EQ(LiveryFileName(3, 2), "Livery_32.png");
  EXPECT_EQ(LiveryFileName(3, -99), "Livery_3-99.png");
  EXPECT_EQ(LiveryFile("/data", 5, 0), fs::path("/data/Livery/Livery_50.png"));
  EXPECT_FALSE(IsSavedLivery(98));
  EXPECT_TRUE(IsSavedLivery(99));
  EXPECT_TRUE(IsSavedLivery(104));
  EXPECT_FALSE(IsSavedLivery(105));
}

TEST(PaintShop, NextSectionSwitchesBetweenBodyAndDetails) {
  PaintShop shop;
  shop.Frame();
  shop.cc->NextSection();
  EXPECT_EQ(shop.sectionText->text(), "Details");
  EXPECT_FALSE(shop.bodySection->activeSelf());
  EXPECT_TRUE(shop.detailsSection->activeSelf());
  EXPECT_EQ(shop.cc->Section, 2);
  shop.cc->NextSection();
  EXPECT_EQ(shop.sectionText->text(), "Body");
  EXPECT_TRUE(shop.bodySection->activeSelf());
  EXPECT_FALSE(shop.detailsSection->activeSelf());
  EXPECT_EQ(shop.cc->Section, 1);
}

TEST(PaintShop, PlatesAndDecalsWrapAroundBothWays) {
  PaintShop shop;
  shop.Frame();
  ChangeColor& cc = *shop.cc;
  cc.PlatePrevious();  // from 0 to the last of 3
  EXPECT_EQ(cc.PlateIndex, 2);
  EXPECT_EQ(TextureName(*cc.PlateMaterial), "Plate2");
  cc.PlateNext();
  EXPECT_EQ(cc.PlateIndex, 0);
  EXPECT_EQ(TextureName(*cc.PlateMaterial), "Plate0");

  cc.decalPrevious();
  EXPECT_EQ(cc.DecalsIndex, 2);
  EXPECT_EQ(TextureName(*shop.glass[0], "_DecalsLayer"), "Decal2");
  cc.decalNext();  // to 0: the first decal, not the transparent picture of a stored 0
  EXPECT_EQ(cc.DecalsIndex, 0);
  EXPECT_EQ(TextureName(*shop.glass[0], "_DecalsLayer"), "Decal0");
  // Confirm stores the index 0 and the reload reads it as no decal, so the same index shows Decal0
  // when stepped to and the transparent picture when loaded.
  cc.ConfirmColor();
  cc.SetCarSelected(0);
  EXPECT_EQ(TextureName(*shop.glass[0], "_DecalsLayer"), "CompleteAlpha");
}

TEST(PaintShop, StoredPlateOrDecalThisSceneLacksStartsFromTheFirst) {
  // 3 plates and 3 decals: a stored 7, 3 or -2 names none of them.
  for (int stored : {7, 3, -2}) {
    PaintShop shop;
    shop.Frame();
    ChangeColor& cc = *shop.cc;
    // Plates share one material between cars. Moving it off design 0 first makes Plate0 below
    // proof that loading car 1 set it, not a leftover.
    cc.PlateNext();  // car 0 shows design 1 on the shared plate
    shop.prefs().SetInt("Plate1", stored);
    shop.prefs().SetInt("WindShield_Decal1", stored);
    cc.SetCarSelected(1);
    EXPECT_EQ(cc.PlateIndex, 0) << stored;
    EXPECT_EQ(TextureName(*cc.PlateMaterial), "Plate0") << stored;
    EXPECT_EQ(cc.DecalsIndex, 0) << stored;
    EXPECT_EQ(TextureName(*shop.glass[1], "_DecalsLayer"), "CompleteAlpha") << stored;
    // Stepping back goes round to the last design at once.
    cc.PlatePrevious();
    // The index was reset to 0 and not just the picture, so one step back wraps to 2. Had the
    // stored 7 stayed in the index, a step back would have started from there.
    cc.decalPrevious();
    EXPECT_EQ(TextureName(*cc.PlateMaterial), "Plate2") << stored;
    EXPECT_EQ(TextureName(*shop.glass[1], "_DecalsLayer"), "Decal2") << stored;
  }
}

TEST(PaintShop, PlateTextBelongsToTheCarItWasTypedFor) {
  PaintShop shop;
  shop.Frame();
  ChangeColor& cc = *shop.cc;
  cc.PlateText("FAST 1");
  EXPECT_EQ(shop.plateText[0]->text, "FAST 1");
  // Not confirmed: the next car keeps its own text and a confirm there stores that one.
  shop.selector->SetCarFromList(1);  // the player steps the stand to the next car
  EXPECT_EQ(shop.plateText[1]->text, "KVR");
  // Stores car 1's own text. "KVR" under its key shows that "FAST 1", still unconfirmed for car 0,
  // was not carried along.
  cc.ConfirmColor();
  EXPECT_EQ(shop.prefs().GetString("Plate_Text1"), "KVR");
  // Typed and confirmed for car 1, then car 2 loads its own.
  shop.field->SetText("MINE");
  cc.ConfirmColor();
  EXPECT_EQ(shop.prefs().GetString("Plate_Text1"), "MINE");
  shop.selector->SetCarFromList(2);
  EXPECT_EQ(cc.PlateTextValue, "KVR");
  EXPECT_EQ(shop.field->text(), "KVR");
}

// The neon's red channel over the frames of one pulse routine.
std::vector<float> PulseTrace(PaintShop& shop, int frames) {
  std::vector<float> out;
  for (int i = 0; i < frames; ++i) {
    shop.Frame();
    out.push_back(shop.neon[0]->GetColor("_Color").r);
  }
  return out;
}

// Frames from the start of `trace` until the brightness stops falling, then until it stops rising.
std::pair<int, int> Phases(const std::vector<float>& trace) {
  size_t i = 1;
  while (i < trace.size() && trace[i] < trace[i - 1]) ++i;
  int down = static_cast<int>(i);
  // Starts one past `i`, because the sample at `i` has already ended the fall and counts as the
  // first of the rise.
  size_t j = i + 1;
  while (j < trace.size() && trace[j] > trace[j - 1]) ++j;
  return {down, static_cast<int>(j - i)};
}

TEST(PaintShop, NeonPulseAtSpeedTwoDimsAndBrightensInHalfASecondEach) {
  PaintShop shop;
  shop.Frame();
  ChangeColor& cc = *shop.cc;
  cc.SetNeonR(1);
  cc.SetNeonPulseSpeed(2);
  EXPECT_TRUE(cc.IsPulseAnimation);
  // Speed 2 covers the brightness range of 1 in half a second, 30 frames at 60 a second. Fall and
  // rise take about 60 frames, and the remaining 30 let the next fall end the rise, not the end of
  // the trace.
  auto [down, up] = Phases(PulseTrace(shop, 90));
  // 0.5 s at 60 frames a second, give or take the frame that crosses 0 or 1.
  EXPECT_NEAR(down, 30, 1);
  EXPECT_NEAR(up, 30, 1);
}

TEST(PaintShop, StoppingThePulseLeavesFullColourAndARestartRunsOnlyOnePulse) {
  PaintShop shop;
  shop.Frame();
  ChangeColor& cc = *shop.cc;
  cc.SetNeonR(1);
  cc.SetNeonPulseSpeed(2);
  shop.Frames(10);
  // Ten frames at speed 2 take off about 0.33, leaving near 0.67, so the bound of 0.8 has room for
  // a frame's difference.
  EXPECT_LT(shop.neon[0]->GetColor("_Color").r, 0.8f);
  cc.SetNeonPulseSpeed(0);
  EXPECT_FALSE(cc.IsPulseAnimation);
  EXPECT_EQ(shop.neon[0]->GetColor("_Color"), Color(1, 0, 0, 1));
  shop.Frames(3);  // the routine ends without touching the colour again
  EXPECT_EQ(shop.neon[0]->GetColor("_Color"), Color(1, 0, 0, 1));

  // Off and on again before the old routine has seen the stop: still one pulse at speed 2.
  cc.SetNeonPulseSpeed(2);
  shop.Frames(5);
  cc.SetNeonPulseSpeed(0);
  cc.SetNeonPulseSpeed(2);
  // Five frames of the old pulse had brought the brightness down to about 0.83, from where only 25
  // frames of falling were left. A fall of 30 therefore shows that the restart begins at full
  // colour, and a second routine writing the same colour would upset these lengths.
  auto [down, up] = Phases(PulseTrace(shop, 90));
  EXPECT_NEAR(down, 30, 1);
  EXPECT_NEAR(up, 30, 1);
}

TEST(PaintShop, SprayTakesTheBodyColourOnlyWhileThePanelIsShown) {
  PaintShop shop;
  shop.Frame();
  ChangeColor& cc = *shop.cc;
  cc.SetR(0.9f);
  cc.SetG(0.4f);
  // With the panel hidden the call must do nothing at all, so the spray stays stopped until the
  // call is repeated with the panel shown.
  shop.panel->SetActive(false);
  cc.PlayPaintParticles();
  EXPECT_FALSE(shop.spray->isPlaying());
  shop.panel->SetActive(true);
  cc.PlayPaintParticles();
  EXPECT_TRUE(shop.spray->isPlaying());
  EXPECT_EQ(shop.spray->startColor, Color(0.9f, 0.4f, 0, 1));
  shop.Frames(5);
  // An assertion and not an expectation, because the next line reads the first particle and needs
  // one to exist.
  ASSERT_GT(shop.spray->particleCount(), 0);
  EXPECT_EQ(shop.spray->particles()[0].color, Color(0.9f, 0.4f, 0, 1));
}

TEST(PaintShop, FollowsTheCarSelector) {
  PaintShop shop;
  // Stored for car 1 before the first frame loads car 0, so the blue can only show up once the
  // selector has moved on. Red and green have no keys and load as 0.
  shop.prefs().SetFloat("1BlueMat", 0.6f);
  shop.Frame();
  shop.selector->Next();  // tells the shops after the selector's latency
  shop.Frames(3);
  EXPECT_EQ(shop.cc->CarSelected, 1);
  EXPECT_EQ(shop.body[1]->GetColor("_Color"), Color(0, 0, 0.6f, 1));
  EXPECT_FLOAT_EQ(shop.blue->value(), 0.6f);
}

}  // namespace
}  // namespace carcity
