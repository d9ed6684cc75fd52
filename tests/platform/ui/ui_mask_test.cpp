// Masks as the player sees them: drawn through the headless renderer and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/render/headless_renderer.h"
#include "platform/render/scene_render.h"
#include "platform/ui/mask.h"
#include "ui_test_world.h"

namespace carcity {
namespace {

using testing::UiWorld;

// 192x108 pixels: a tenth of the reference size, so canvas unit 10 = one pixel.
struct MaskScene {
  UiWorld w{192, 108};
  Font font{w.world.log()};
  std::shared_ptr<HeadlessRenderer> renderer =
      std::make_shared<HeadlessRenderer>(w.world.log(), font, 192, 108);
  RenderSystem* rs = InstallRenderer(w.world, renderer);
  UiSystem* ui = InstallUi(w.world);  // now hooked into the renderer

  // A box with its top-left corner at pixel (x, y), w x h pixels.
  Image* Box(Transform* parent, const char* name, Color c, int x, int y, int wd, int ht) {
    Image* i = CreateImage(w.world, parent, name, c);
    // Children place themselves from their parent's top-left corner.
    Vector2 origin{0, 0};
    if (parent != w.root())
      if (auto* prt = parent->gameObject()->GetComponent<RectTransform>()) {
        Rect r = prt->GetScreenRect();
        origin = {r.x, r.y};
      }
    i->gameObject()->GetComponent<RectTransform>()->Place(
        {0, 0}, {(x - origin.x) * 10.f, (y - origin.y) * 10.f}, {wd * 10.f, ht * 10.f});
    return i;
  }
  Texture2D Draw() {
    FrameData frame;
    rs->Collect(w.world, frame);
    renderer->Render(frame);
    return renderer->ReadPixels();
  }
};

std::shared_ptr<Texture2D> Disc(int n) {
  auto t = std::make_shared<Texture2D>(n, n, Color32{255, 255, 255, 0});
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      if (std::hypot(x + 0.5f - n / 2.f, y + 0.5f - n / 2.f) < n / 2.f)
        t->SetPixel(x, y, Color32{255, 255, 255, 255});
  return t;
}

constexpr Color32 kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255},
    kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

TEST(UiMask, ChildrenShowOnlyInsideTheMasksAboveThem) {
  MaskScene s;
  // Mask A (drawn red) at x 10..60; its green child reaches far beyond it on every side.
  Image* a = s.Box(s.w.root(), "A", Color::red(), 10, 10, 50, 50);
  a->gameObject()->AddComponent<Mask>();
  s.Box(a->transform(), "WideGreen", Color::green(), 0, 30, 192, 10);
  // Mask B inside A, not drawn itself, overlapping A's right edge: its blue child shows only
  // where both masks are.
  Image* b = s.Box(a->transform(), "B", Color::white(), 40, 40, 60, 10);
  b->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
  s.Box(b->transform(), "WideBlue", Color::blue(), 0, 0, 192, 108);
  // Mask C after A, a disc at x 100..150 with a white child over the whole screen; it must show
  // its full disc even where it overlaps nothing of A (A's marks are gone after it).
  Image* c = s.Box(s.w.root(), "C", Color::white(), 100, 20, 50, 50);
  c->texture = Disc(64);
  c->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
  s.Box(c->transform(), "WhiteAll", Color::white(), 0, 0, 192, 108);
  // And a plain box after everything draws where it is, unmasked.
  s.Box(s.w.root(), "After", Color::green(), 170, 90, 10, 10);

  Texture2D img = s.Draw();
  struct Case {
    int x, y;
    Color32 want;
    const char* what;
  } cases[] = {
      {20, 20, kRed, "inside A, above its child"},
      {20, 35, kGreen, "A's child inside A"},
      {5, 35, kBlack, "A's child left of A"},
      {80, 35, kBlack, "A's child right of A"},
      {45, 45, kBlue, "B's child inside A and B"},
      {70, 45, kBlack, "B's child inside B, outside A"},
      {30, 55, kRed, "B's child outside B: A shows, B's own graphic is hidden"},
      {125, 45, kWhite, "C's child at the disc's centre"},
      {102, 22, kBlack, "C's child at the square's corner, outside the disc"},
      {175, 95, kGreen, "a box after the masks"},
  };
  for (const Case& k : cases) EXPECT_EQ(img.GetPixel(k.x, k.y), k.want) << k.what;

  // A mask's marks go with it: a later mask over the same place, nested ones included, shows
  // its child there as anywhere else.
  MaskScene t;
  Image* first = t.Box(t.w.root(), "First", Color::red(), 10, 10, 50, 50);
  first->gameObject()->AddComponent<Mask>();
  Image* inner = t.Box(first->transform(), "Inner", Color::green(), 20, 20, 20, 20);
  inner->gameObject()->AddComponent<Mask>();
  t.Box(inner->transform(), "InnerChild", Color::white(), 0, 0, 192, 108);
  Image* second = t.Box(t.w.root(), "Second", Color::white(), 0, 0, 100, 100);
  second->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
  t.Box(second->transform(), "SecondChild", Color::blue(), 0, 0, 192, 108);
  Texture2D again = t.Draw();
  EXPECT_EQ(again.GetPixel(15, 15), kBlue) << "where the first mask was";
  EXPECT_EQ(again.GetPixel(30, 30), kBlue) << "where both first masks were";
  EXPECT_EQ(again.GetPixel(80, 80), kBlue) << "where none was";
  EXPECT_EQ(again.GetPixel(150, 80), kBlack) << "outside the second mask";
}

TEST(UiMask, AGraphicsMaterialChoosesItsStencilTest) {
  // Outside masks the stencil is 0 everywhere: "equal 0" and "always" draw, "not equal 0"
  // draws nothing; a material without the property, or with 0, draws as usual.
  struct Case {
    float comp;
    bool drawn;
  } cases[] = {{8, true}, {3, true}, {6, false}, {0, true}, {-1, true}};
  for (const Case& k : cases) {
    MaskScene s;
    Image* i = s.Box(s.w.root(), "I", Color::red(), 0, 0, 192, 108);
    if (k.comp >= 0) {
      i->material = MakeDefaultUiMaterial();
      i->material->SetFloat("_StencilComp", k.comp);
    }
    EXPECT_EQ(s.Draw().GetPixel(96, 54), k.drawn ? kRed : kBlack) << "_StencilComp " << k.comp;
  }
  // Below a mask the UI's masked copy decides ("equal" to the depth), whatever the graphic's own
  // material says; a disabled Mask masks nothing.
  MaskScene s;
  Image* m = s.Box(s.w.root(), "M", Color::clear(), 0, 0, 40, 40);
  m->color.a = 0.5f;
  auto* mask = m->gameObject()->AddComponent<Mask>();
  mask->showMaskGraphic = false;
  Image* child = s.Box(m->transform(), "Child", Color::blue(), 0, 0, 192, 108);
  child->material = MakeDefaultUiMaterial();
  EXPECT_EQ(s.Draw().GetPixel(100, 80), kBlack);
  EXPECT_EQ(s.Draw().GetPixel(20, 20), kBlue);
  mask->SetEnabled(false);
  EXPECT_EQ(s.Draw().GetPixel(100, 80), kBlue);
  EXPECT_FLOAT_EQ(child->material->GetFloat("_StencilComp"), 8) << "the copy is the UI's own";
}

}  // namespace
}  // namespace carcity
