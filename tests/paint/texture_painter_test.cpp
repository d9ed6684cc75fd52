/*
 * Exercises TexturePainter by tapping on a flat test car and checks the decals, the canvas pixels,
 * the stored livery number and the picture files. Painting collects decals as objects; saving, or
 * reaching the thousandth stamp, merges them over some frames into one picture that becomes the
 * new base and is written to the slot's file. Tests therefore let simulated seconds pass before
 * they look at a merge. Each test works in its own temporary folder, and those about persistence
 * share a store or folder between rigs.
 */
#include "paint/texture_painter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "painter_fixture.h"
#include "platform/render/png_codec.h"

namespace carcity {
namespace {

namespace fs = std::filesystem;
using testing::PainterRig;

// Gives each test a path of its own, built from the process id and the test's name, so that
// parallel runs do not disturb each other.
class Painter : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("carcity-painter-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears leftovers but does not create the folder; a test that needs it, or needs something
    // else at that path, makes it itself.
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

// The default tolerance leaves room for the trip from texture coordinate to screen pixel and back
// through the ray hit.
void ExpectNear(Vector3 a, Vector3 b, float eps = 2e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(Painter, TapPlacesTheDecalWhereTheHitsTextureCoordinateSays) {
  // Nothing is clamped: a stamp at the edge keeps its place and reaches past the square.
  struct Case {
    Vector2 uv;
    Vector3 local;
  } cases[] = {{{0.25f, 0.75f}, {-0.25f, 0.25f, 0}},
               {{0.5f, 0.5f}, {0, 0, 0}},
               {{0.98f, 0.02f}, {0.48f, -0.48f, 0}},
               {{0.01f, 0.99f}, {-0.49f, 0.49f, 0}}};
  PainterRig r(dir);
  r.p->SetBrushSize(0.2f);
  for (size_t i = 0; i < std::size(cases); ++i) {
    r.TapUv(cases[i].uv);
    ASSERT_EQ(r.p->brushCounter, static_cast<int>(i) + 1);
    GameObject* d = r.p->DecalsList[i].get();
    ASSERT_NE(d, nullptr);
    // The expected place is the texture coordinate minus 0.5 on both axes: (0.25, 0.75) gives
    // (-0.25, 0.25).
    ExpectNear(d->transform()->localPosition(), cases[i].local);
    // Each new decal draws above the earlier ones, and the cursor above it.
    EXPECT_EQ(d->GetComponent<SpriteRenderer>()->sortingOrder, static_cast<int>(i));
    EXPECT_EQ(r.p->brushCursor->GetComponent<SpriteRenderer>()->sortingOrder,
              static_cast<int>(i) + 1);
  }
  // Compared without tolerance, as the rule is a plain subtraction of the half size.
  EXPECT_EQ(TexturePainter::CanvasPosition({0.98f, 0.02f}, 0.5f).x, 0.98f - 0.5f);
  // The edge stamp shows on the canvas up to the border.
  ASSERT_TRUE(RenderCameraNow(*r.world, *r.p->canvasCam));
  // Pixel rows count from the top, so the last row and column are the bottom-right corner, where
  // the stamp at (0.98, 0.02) lies.
  EXPECT_EQ(r.p->canvasTexture->GetPixel(PainterRig::kCanvas - 1, PainterRig::kCanvas - 1),
            (Color32{255, 255, 255, 255}));
}

// The canvas camera runs only while the painter is open; closed, a car that starts showing the
// canvas still gets its own image on it, drawn once on the spot.
TEST_F(Painter, ClosedPainterDrawsTheCanvasOnceWhenACarShowsIt) {
  PainterRig r(dir);
  r.p->SetEnabled(false);
  EXPECT_FALSE(r.p->canvasCam->enabled());
  // The car has a new image of its own (a livery loaded); the painter hears of the car.
  r.carBody->SetMainTexture(std::make_shared<Texture2D>(8, 8, Color32{255, 0, 0, 255}));
  // Tells the painter to look at car 0 again; changing the material alone does not involve it.
  r.p->SetCarSelected(0);
  r.Seconds(0.5f);
  EXPECT_EQ(r.carBody->GetTexture("_MainTex"), r.p->canvasTexture);
  // The centre is red, the car's new image, although the canvas camera is still switched off.
  EXPECT_EQ(r.p->canvasTexture->GetPixel(PainterRig::kCanvas / 2, PainterRig::kCanvas / 2),
            (Color32{255, 0, 0, 255}));
  r.p->SetEnabled(true);
  EXPECT_TRUE(r.p->canvasCam->enabled());
}

TEST_F(Painter, TapsOffTheCarOrOnOtherCollidersPlaceNothing) {
  PainterRig r(dir);
  r.TapAt({2, 2});  // the sky
  GameObject* box = r.world->CreateGameObject("Box");
  // Between the camera at z = -5 and the car at z = 0. The ray to (0.5, 0.5) goes through its
  // middle; the ray to (0.9, 0.9) passes z = -1 at about 0.64, outside the box's half width of
  // 0.2.
  box->transform()->SetPosition({0, 0, -1});
  box->AddComponent<BoxCollider>()->size = {0.4f, 0.4f, 0.1f};
  r.Frame();
  r.TapUv({0.5f, 0.5f});  // the box in front of the car
  EXPECT_EQ(r.p->brushCounter, 0);
  EXPECT_FALSE(r.p->ISenabled);
  r.TapUv({0.9f, 0.9f});  // beside the box
  EXPECT_EQ(r.p->brushCounter, 1);
}

// The decal's scale is size times stretch times flip sign on x and y, and plain size on z. In the
// last case x is 0.2 x 3 x -1 = -0.6.
TEST_F(Painter, DecalsTakeTheBrushScaleRuleWithFlipsStretchAndRotation) {
  struct Case {
    float size, x, y;
    bool flipX, flipY;
    Vector3 scale;
  } cases[] = {{0.1f, 1, 1, false, false, {0.1f, 0.1f, 0.1f}},
               {0.1f, 2, 0.5f, false, false, {0.2f, 0.05f, 0.1f}},
               {0.2f, 1, 1, true, false, {-0.2f, 0.2f, 0.2f}},
               {0.2f, 3, 1, true, true, {-0.6f, -0.2f, 0.2f}}};
  for (const Case& c : cases) {
    // A new rig for each case, since flips and stretches would carry over to the next.
    PainterRig r(dir);
    r.p->SetBrushSize(c.size);
    r.p->SetBrushSizeX(c.x);
    r.p->SetBrushSizeY(c.y);
    if (c.flipX) r.p->FlipX();
    if (c.flipY) r.p->FlipY();
    r.p->SetBrushRotation(88);
    r.TapUv({0.5f, 0.5f});
    ASSERT_EQ(r.p->brushCounter, 1);
    Transform* t = r.p->DecalsList[0]->transform();
    ExpectNear(t->localScale(), c.scale, 1e-5f);
    // 88 was asked for, but it is close enough to a quarter turn to snap to 90.
    EXPECT_NEAR(t->localEulerAngles().z, 90, 1e-3);
  }
}

// The cases enclose the snapping range: 175.5 is 4.5 degrees from 180 and snaps, while 85 and 95
// are 5 degrees from 90 and stay. The label drops the decimals of whole numbers only.
TEST_F(Painter, RotationSnapsNearTheQuarterTurnsAndShowsItsValue) {
  PainterRig r(dir);
  Text* label = r.world->CreateGameObject("Rotation")->AddComponent<Text>();
  r.p->rotationText = label;
  struct Case {
    float in, out;
    const char* shown;
  } cases[] = {{88, 90, "90\u00B0"},       {95, 95, "95\u00B0"},
               {85, 85, "85\u00B0"},       {175.5f, 180, "180\u00B0"},
               {270.5f, 270, "270\u00B0"}, {12.5f, 12.5f, "12.5\u00B0"}};
  for (const Case& c : cases) {
    r.p->SetBrushRotation(c.in);
    EXPECT_EQ(r.p->rotation, c.out) << c.in;
    EXPECT_EQ(label->text(), c.shown) << c.in;
  }
}

TEST_F(Painter, FlipsMirrorTheCursorAndTwiceRestoreIt) {
  PainterRig r(dir);
  r.p->SetBrushSize(0.3f);
  Transform* cursor = r.p->brushCursor->transform();
  Vector3 before = cursor->localScale();
  r.p->FlipX();
  ExpectNear(cursor->localScale(), {-before.x, before.y, before.z}, 1e-6f);
  // The second FlipX undoes the first, and the two FlipY calls cancel each other.
  r.p->FlipX();
  r.p->FlipY();
  r.p->FlipY();
  ExpectNear(cursor->localScale(), before, 1e-6f);
  // The flips are kept as signs, so 1 means not mirrored.
  EXPECT_EQ(r.p->flippedX, 1);
  EXPECT_EQ(r.p->flippedY, 1);
}

TEST_F(Painter, UndoRemovesTheLatestAndDeleteAllClearsTheRest) {
  PainterRig r(dir);
  for (float u : {0.2f, 0.5f, 0.8f}) r.TapUv({u, 0.5f});
  ASSERT_EQ(r.p->brushCounter, 3);
  // Remembered to prove that the survivor is the oldest decal and not just any one of the three.
  GameObject* first = r.p->DecalsList[0].get();
  r.p->Undo();
  r.p->Undo();
  // A frame passes before the container's children are counted, so that the removals have taken
  // effect there.
  r.Frame();
  EXPECT_EQ(r.p->brushCounter, 1);
  EXPECT_EQ(r.Decals(), 1);
  EXPECT_EQ(r.p->brushContainer->transform()->GetChild(0)->gameObject(), first);
  // Stamps added after an undo must be cleared together with the older one.
  r.TapUv({0.6f, 0.6f});
  r.TapUv({0.7f, 0.7f});
  r.p->DeleteAll();
  r.Frame();
  EXPECT_EQ(r.p->brushCounter, 0);
  EXPECT_EQ(r.Decals(), 0);
  r.p->Undo();  // nothing left: nothing happens
  EXPECT_EQ(r.p->brushCounter, 0);
}

TEST_F(Painter, TheThousandthStampMergesByItselfIntoTheStoredSlotsFile) {
  PainterRig r(dir, nullptr, 3);
  r.p->SetBrushSize(0.2f);
  // The white decal tinted with full red and no green or blue gives pure red pixels.
  r.p->RedDecalMaterial(1);
  r.p->GreenDecalMaterial(0);
  r.p->BlueDecalMaterial(0);
  // DoAction works from the current pointer position, so the pointer has to rest on the car first.
  r.input->MouseMove(r.PixelOf({0.5f, 0.5f}));
  r.Frame();
  // 999 stamps straight through the tap routine, the 1000th by a real tap.
  for (int i = 0; i < 999; ++i) r.p->DoAction();
  // One below the limit: nothing may have started merging yet.
  ASSERT_EQ(r.p->brushCounter, 999);
  EXPECT_FALSE(r.p->saving);
  r.TapUv({0.5f, 0.5f});
  EXPECT_TRUE(r.p->saving);
  // The cursor is on the canvas layer, so it would be drawn into the merged picture if it stayed
  // visible.
  EXPECT_FALSE(r.p->brushCursor->activeSelf());
  r.TapUv({0.3f, 0.3f});  // during the merge: placed nowhere
  r.p->ApplyDecals();
  // Neither the tap nor ApplyDecals added a stamp while the merge was running.
  EXPECT_EQ(r.p->brushCounter, 1000);
  // Long enough for the merge to finish and the file to be written.
  r.Seconds(1.5f);
  EXPECT_FALSE(r.p->saving);
  EXPECT_EQ(r.p->brushCounter, 0);
  EXPECT_EQ(r.Decals(), 0);
  // Car 3 wears built-in livery 0: the slot is 0 - 99, and the stored number stays 0.
  auto image = LoadPng(r.File(3, -99));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->GetPixel(PainterRig::kCanvas / 2, PainterRig::kCanvas / 2),
            (Color32{255, 0, 0, 255}));
  EXPECT_EQ(image->GetPixel(1, 1), (Color32{0, 0, 255, 255}));  // the car's own image
  // The fallback of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(r.prefs().GetInt("3Livery", -1), 0);
  // The merged picture is the new base, and painting goes on.
  ASSERT_NE(r.p->baseMaterial->GetTexture("_MainTex"), nullptr);
  EXPECT_EQ(r.p->baseMaterial->GetTexture("_MainTex")
                ->GetPixel(PainterRig::kCanvas / 2, PainterRig::kCanvas / 2),
            (Color32{255, 0, 0, 255}));
  // Counting starts again from zero after the merge, so this stamp is number one.
  r.TapUv({0.5f, 0.5f});
  EXPECT_EQ(r.p->brushCounter, 1);
}

// The car's sides lie at different angles in the texture, so the same arrow moves the cursor along
// a different axis for each zone: right means -x on "Right", +x on "Left" and +y on "Back".
TEST_F(Painter, ArrowsMoveTheCursorByZoneAndBlockTapsForTwoSeconds) {
  struct Case {
    const char* zone;
    void (TexturePainter::*move)(float);
    Vector2 delta;
  } cases[] = {{"Right", &TexturePainter::MoveBrushRight, {-0.01f, 0}},
               {"Right", &TexturePainter::MoveBrushUp, {0, -0.01f}},
               {"Left", &TexturePainter::MoveBrushRight, {0.01f, 0}},
               {"Hood", &TexturePainter::MoveBrushDown, {0, -0.01f}},
               {"Back", &TexturePainter::MoveBrushRight, {0, 0.01f}},
               {"Back", &TexturePainter::MoveBrushUp, {-0.01f, 0}},
               {"Front", &TexturePainter::MoveBrushLeft, {0, 0.01f}},
               {"Front", &TexturePainter::MoveBrushDown, {-0.01f, 0}}};
  PainterRig r(dir);
  r.p->RightZone = {0.1f, 0.2f, 0};
  r.p->LeftZone = {0.3f, 0.2f, 0};
  r.p->HoodZone = {0.1f, 0.4f, 0};
  r.p->BackZone = {-0.2f, 0.1f, 0};
  r.p->FrontZone = {0.2f, -0.1f, 0};
  Transform* cursor = r.p->brushCursor->transform();
  for (const Case& c : cases) {
    r.p->BrushZone(c.zone);
    // Read after BrushZone, so a jump of the cursor to the zone is not counted as part of the
    // arrow's step.
    Vector3 before = cursor->localPosition();
    (r.p->*c.move)(0.01f);
    Vector3 after = cursor->localPosition();
    EXPECT_NEAR(after.x - before.x, c.delta.x, 1e-6) << c.zone;
    EXPECT_NEAR(after.y - before.y, c.delta.y, 1e-6) << c.zone;
  }
  r.p->BrushZone("Roof");  // not a zone: nothing changes
  // The last valid zone in the table was "Front", and the unknown name must leave it in place.
  EXPECT_EQ(r.p->_zone, TexturePainter::ActualZone::front);
  // Apply places at the cursor; a tap soon after an arrow places nothing, one after 2 s does.
  r.p->BrushZone("Left");
  r.p->MoveBrushRight(0.01f);
  r.p->ApplyDecals();
  ASSERT_EQ(r.p->brushCounter, 1);
  // ApplyDecals ignores the pointer and uses the cursor's world position.
  ExpectNear(r.p->DecalsList[0]->transform()->position(), cursor->position(), 1e-5f);
  r.Seconds(1.f);
  r.TapUv({0.5f, 0.5f});
  EXPECT_EQ(r.p->brushCounter, 1);
  // The first tap came about 1 s after the arrow and was refused. This one comes about 2.2 s after
  // it, though only 1.2 s after the refused tap, so a refused tap does not restart the wait.
  r.Seconds(1.2f);
  r.TapUv({0.5f, 0.5f});
  EXPECT_EQ(r.p->brushCounter, 2);
}

TEST_F(Painter, SlotTogglesExcludeEachOther) {
  PainterRig r(dir);
  auto* save = r.world->CreateGameObject("Save")->AddComponent<Toggle>();
  auto* load = r.world->CreateGameObject("Load")->AddComponent<Toggle>();
  r.p->SaveSlotUItoggle = save;
  r.p->LoadSlotUItoggle = load;
  // The toggles reach the painter only through these events, which pass on the new state.
  save->onValueChanged.AddCall(r.p, "OpenSaveSlots");
  load->onValueChanged.AddCall(r.p, "OpenLoadSlots");
  save->SetIsOn(true);
  load->SetIsOn(true);
  // Turning "Load" on made the painter switch "Save" off, and that change raises the save event in
  // turn; it must not switch "Load" back.
  EXPECT_FALSE(save->isOn());
  save->SetIsOn(true);
  EXPECT_FALSE(load->isOn());
  save->SetIsOn(false);  // switching off changes nothing else
  EXPECT_FALSE(load->isOn());
  EXPECT_FALSE(save->isOn());
}

TEST_F(Painter, SaveThenLoadInAnotherWorld) {
  // Lives outside the block, so the livery number survives the first world just as the file does.
  auto store = std::make_shared<MemorySettingsStore>();
  {
    PainterRig r(dir, store, 5);
    r.p->GreenDecalMaterial(0);
    r.p->BlueDecalMaterial(0);
    r.p->SetBrushSize(0.25f);
    r.TapUv({0.25f, 0.75f});
    r.p->SaveLivery(0);
    // The number is stored at once, before the picture is merged. Saved slots begin at 99, so slot
    // 0 is stored as 99.
    EXPECT_EQ(store->GetInt("5Livery"), 99);
    r.Seconds(1.2f);
    EXPECT_EQ(r.message->text(), "SAVED!");
    EXPECT_TRUE(r.message->gameObject()->activeSelf());
    r.Seconds(2.f);
    // The message is up at 1.2 s and has gone by 3.2 s.
    EXPECT_FALSE(r.message->gameObject()->activeSelf());
    // After the save the car shows the canvas again, now based on the file.
    EXPECT_EQ(r.carBody->GetTexture("_MainTex"), r.p->canvasTexture);
  }
  // The name joins car and slot: car 5 and slot 0 give "Livery_50".
  ASSERT_TRUE(fs::is_regular_file(dir / "Livery" / "Livery_50.png"));
  // A new painter that has nothing but the store and the folder to go by.
  PainterRig again(dir, store, 5);
  again.p->LoadLivery(0);
  auto shown = again.carBody->GetTexture("_MainTex");
  ASSERT_NE(shown, nullptr);
  // The file has the canvas size of 64, which rules out the car's original image of 8 pixels.
  ASSERT_EQ(shown->width(), PainterRig::kCanvas);
  // The tap at (0.25, 0.75) is a quarter from the left and a quarter from the top, which is pixel
  // (16, 16).
  EXPECT_EQ(shown->GetPixel(PainterRig::kCanvas / 4, PainterRig::kCanvas / 4),
            (Color32{255, 0, 0, 255}));
  // Away from the stamp the car's own blue was merged into the picture.
  EXPECT_EQ(shown->GetPixel(PainterRig::kCanvas * 3 / 4, PainterRig::kCanvas * 3 / 4),
            (Color32{0, 0, 255, 255}));
  EXPECT_EQ(again.message->text(), "LOADED!");
  // Saving twice into one slot replaces the file.
  again.Seconds(0.5f);
  again.p->SaveLivery(0);
  again.Seconds(1.f);
  auto replaced = LoadPng(dir / "Livery" / "Livery_50.png");
  ASSERT_TRUE(replaced);
  // The loaded picture was the base of the second save, so the red stamp is still there without
  // any new decal.
  EXPECT_EQ(replaced->GetPixel(PainterRig::kCanvas / 4, PainterRig::kCanvas / 4),
            (Color32{255, 0, 0, 255}));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "Livery"), {}), 1);  // no temporary left
}

TEST_F(Painter, BackReloadsTheStoredSlotAndMissingSlotsChangeNothing) {
  auto store = std::make_shared<MemorySettingsStore>();
  fs::create_directories(dir / "Livery");
  ASSERT_TRUE(SavePng(dir / "Livery" / "Livery_72.png", Texture2D(4, 4, {0, 255, 0, 255})));
  // 101 is 99 + 2, slot 2, which for car 7 is the file "Livery_72.png" written above.
  store->SetInt("7Livery", 101);
  PainterRig r(dir, store, 7);
  r.Seconds(0.5f);
  // The look, the message and the stored number must survive an attempt to load an absent slot.
  r.p->LoadLivery(4);  // no such file
  EXPECT_EQ(r.carBody->GetTexture("_MainTex"), r.p->canvasTexture);
  EXPECT_TRUE(r.message->text().empty());
  EXPECT_EQ(store->GetInt("7Livery"), 101);
  // Takes effect at once: the image and the message are checked without running a frame.
  r.p->back();
  auto shown = r.carBody->GetTexture("_MainTex");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetPixel(0, 0), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(r.message->text(), "LOADED!");
}

TEST_F(Painter, BadFilesLeaveTheLookLogOneLineAndStayUntouched) {
  fs::create_directories(dir / "Livery");
  std::vector<uint8_t> big;
  // A correctly encoded picture, so its size of 4097 x 2 is the only ground for refusing it. The
  // other two files hold plain text and nothing at all.
  ASSERT_TRUE(EncodePng(Texture2D(4097, 2, {1, 2, 3, 255}), big));
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
      {"Livery_00.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}},
      {"Livery_01.png", big},
      {"Livery_02.png", {}},
  };
  for (auto& [name, bytes] : files) {
    std::ofstream(dir / "Livery" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  // Car 0, so slots 0 to 2 are exactly the three files written above.
  PainterRig r(dir);
  r.Seconds(0.5f);
  auto before = r.carBody->GetTexture("_MainTex");
  for (int slot = 0; slot < 3; ++slot) {
    // Cleared for each slot, so that the count of one line below belongs to this load alone.
    r.world->log().Clear();
    r.p->LoadLivery(slot);
    EXPECT_EQ(r.carBody->GetTexture("_MainTex"), before) << slot;
    EXPECT_EQ(r.world->log().Count("could not be read"), 1u) << slot;
    // Getting the fallback of -7 back shows that the key was never written.
    EXPECT_EQ(r.prefs().GetInt("0Livery", -7), -7) << slot;
  }
  EXPECT_TRUE(r.message->text().empty());
  for (auto& [name, bytes] : files)
    EXPECT_EQ(fs::file_size(dir / "Livery" / name), bytes.size()) << name;
}

TEST_F(Painter, ASaveThatCannotWriteKeepsTheMergedImageAndLeavesSaving) {
  // The data folder lies under a plain file: the livery folder cannot be made.
  std::ofstream(dir.string()) << "a file where the data folder should be";
  // The path runs through a plain file, so creating a folder there has to fail.
  PainterRig r(dir / "sub");
  // Only green is taken away, so the white decal comes out magenta: (255, 0, 255).
  r.p->GreenDecalMaterial(0);
  r.TapUv({0.5f, 0.5f});
  r.world->log().Clear();
  r.p->SaveLivery(1);
  r.Seconds(1.5f);
  // The painter must leave the saving state even on failure, or it would refuse later taps.
  EXPECT_FALSE(r.p->saving);
  EXPECT_EQ(r.world->log().Count("could not save"), 1u);
  EXPECT_NE(r.message->text(), "SAVED!");
  auto base = r.p->baseMaterial->GetTexture("_MainTex");
  ASSERT_NE(base, nullptr);
  // The decals were merged before the write failed, so the work lives on in the base picture in
  // memory.
  EXPECT_EQ(base->GetPixel(PainterRig::kCanvas / 2, PainterRig::kCanvas / 2),
            (Color32{255, 0, 255, 255}));
  EXPECT_TRUE(r.p->brushCursor->activeSelf());
  fs::remove(dir);
}

}  // namespace
}  // namespace carcity
