/*
 * Checks how UI rectangles turn into screen pixels, with y growing downwards. The tests set
 * anchors, pivots, sizes and scales on objects under a canvas, then compare the rectangles they
 * report with pixel values worked out by hand. Expected numbers depend on the canvas scale, which
 * is 1 at 1920x1080 and 0.5 at 960x540, so changing a screen size means working them out again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ui_test_world.h"

namespace carcity {
namespace {

using testing::UiWorld;

// Allows a thousandth of a pixel for float rounding, and checks all four values even after one
// fails.
void ExpectRect(const Rect& got, const Rect& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3) << what;
  EXPECT_NEAR(got.width, want.width, 1e-3) << what;
  EXPECT_NEAR(got.height, want.height, 1e-3) << what;
}

TEST(UiLayout, CanvasScaleFollowsTheScreen) {
  struct Case {
    int width, height;
    float match;
    float scale;
  };
  // Match 0 takes the width ratio, 1 the height ratio, and values between blend them as powers:
  // 1920x540 at 0.5 gives 1^0.5 * 0.5^0.5, about 0.707, not the average 0.75.
  const Case cases[] = {
      {1920, 1080, 0.5f, 1.f},      {960, 540, 0.5f, 0.5f}, {3840, 2160, 0.f, 2.f},
      {1920, 540, 0.f, 1.f},        {1920, 540, 1.f, 0.5f}, {1920, 540, 0.5f, std::sqrt(0.5f)},
      {1280, 720, 0.5f, 2.f / 3.f},
  };
  for (const Case& c : cases) {
    UiWorld w(c.width, c.height);
    w.canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(w.canvas->scaleFactor(), c.scale, 1e-5) << c.width << "x" << c.height;
    Rect full = w.canvas->gameObject()->GetComponent<RectTransform>()->GetScreenRect();
    ExpectRect(full, Rect(0, 0, c.width, c.height), "the canvas covers the screen");
  }
  // Scaling with this screen would give 2/3, so 1.5 shows that the constant factor alone counts.
  UiWorld fixed(1280, 720);
  fixed.canvas->scaleWithScreenSize = false;
  fixed.canvas->constantScaleFactor = 1.5f;
  EXPECT_EQ(fixed.canvas->scaleFactor(), 1.5f);
}

TEST(UiLayout, AnchorsPlaceRectanglesUnderTheReferenceResolution) {
  // The screen is half the reference size: canvas units are half a pixel.
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Rect pixels;
  };
  // sizeDelta adds to the span between the anchors. In the first case 1920 - 100 = 1820 units,
  // centred, leave 50 on the left: 25 and 910 pixels. In the second the pivot lands at 970, the
  // left edge at 970 - 100 = 870 units, or 435 pixels.
  const Case cases[] = {
      {"stretched with a margin",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-100, -50},
       {25, 12.5f, 910, 515}},
      {"centred and moved",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {10, 20},
       {200, 100},
       {435, 255, 100, 50}},
      {"top-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 40}, {5, 5, 50, 20}},
      {"bottom-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 40}, {905, 515, 50, 20}},
      {"bottom strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}, {0, 480, 960, 60}},
  };
  for (const Case& c : cases) {
    UiWorld w(960, 540);
    auto* rt = CreateUiObject(w.world, "Box", w.root())->GetComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.position;
    rt->sizeDelta = c.sizeDelta;
    ExpectRect(rt->GetScreenRect(), c.pixels, c.name);
  }
}

TEST(UiLayout, ChildrenFollowTheirParentAndItsScale) {
  UiWorld w(1920, 1080);
  auto* panel = CreateUiObject(w.world, "Panel", w.root())->GetComponent<RectTransform>();
  panel->Place({0.5f, 0.5f}, {0, 0}, {400, 200});  // 760..1160 x 440..640
  auto* child = CreateUiObject(w.world, "Child", panel->transform())->GetComponent<RectTransform>();
  child->Stretch();
  child->sizeDelta = {-20, -20};
  auto* corner =
      CreateUiObject(w.world, "Corner", panel->transform())->GetComponent<RectTransform>();
  // The one anchor serves as pivot too: the right edge is 1160 - 5 = 1155, so the left is 1105.
  corner->Place({1, 0}, {-5, 5}, {50, 30});
  ExpectRect(child->GetScreenRect(), {770, 450, 380, 180}, "stretched child");
  ExpectRect(corner->GetScreenRect(), {1105, 445, 50, 30}, "child in the parent's corner");

  // A plain object between UI objects does not break the chain.
  GameObject* group = w.world.CreateGameObject("Group", panel->transform());
  auto* deep = CreateUiObject(w.world, "Deep", group->transform())->GetComponent<RectTransform>();
  deep->Stretch();
  ExpectRect(deep->GetScreenRect(), {760, 440, 400, 200}, "through a plain object");

  // Scale about the pivot, children included.
  panel->transform()->SetLocalScale({2, 0.5f, 1});
  ExpectRect(panel->GetScreenRect(), {560, 490, 800, 100}, "scaled panel");
  // The child's left edge was 190 from the pivot at x 960; doubled, it is 380 away, at 580.
  ExpectRect(child->GetScreenRect(), {580, 495, 760, 90}, "child of the scaled panel");

  Vector2 local;
  // 1360 is 400 pixels right of the pivot, and undoing the scale of 2 leaves 200.
  ASSERT_TRUE(panel->ScreenPointToLocalPoint({1360, 540}, local));
  EXPECT_NEAR(local.x, 200, 1e-4);
  EXPECT_NEAR(local.y, 0, 1e-4);
  // The local rectangle is measured from the pivot and ignores the scale.
  EXPECT_EQ(panel->rect(), Rect(-200, -100, 400, 200));
  // A zero scale cannot be undone, so the conversion must report failure.
  panel->transform()->SetLocalScale({0, 1, 1});
  EXPECT_FALSE(panel->ScreenPointToLocalPoint({1360, 540}, local));

  GameObject* loose = w.world.CreateGameObject("Loose");
  auto* off = loose->AddComponent<RectTransform>();
  EXPECT_EQ(off->GetScreenRect(), Rect()) << "not under a canvas";
  EXPECT_EQ(off->canvas(), nullptr);
  EXPECT_EQ(corner->canvas(), w.canvas);
}

TEST(UiLayout, AWindowResizeRelaysTheCanvas) {
  UiWorld w(1920, 1080);
  auto* rt = CreateUiObject(w.world, "Box", w.root())->GetComponent<RectTransform>();
  rt->Place({1, 1}, {0, 0}, {192, 108});
  ExpectRect(rt->GetScreenRect(), {1728, 972, 192, 108}, "before");
  w.input->Resize(960, 540);
  // The new size is checked only after a frame has run.
  w.Frame();
  ExpectRect(rt->GetScreenRect(), {864, 486, 96, 54}, "after the window halved");
}

}  // namespace
}  // namespace carcity
