/*
 * Renders small scenes through HeadlessRenderer into a 160 by 90 image and checks the pixels that
 * come back. Nearly every test edits scene.frame (items, lights, cameras or UI), calls Draw() and
 * compares chosen pixels with the camera's clear colour or with an earlier drawing; one test asks
 * BuildDrawList directly instead. Since the frame stays in the fixture between draws, a test can
 * change one thing and draw again. The sample points depend on the image size, the camera at z =
 * -5 and its 60 degree view, so changing any of these means working the expected pixels out anew.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/draw_list.h"
#include "platform/render/headless_renderer.h"
#include "platform/render/skinned_mesh.h"
#include "render_scene_fixture.h"

namespace carcity {
namespace {

using render_test::Clear32;
using render_test::Scene;

constexpr int kW = 160, kH = 90;

// Runs from 0 for black to 765 for white (3 * 255); alpha is left out.
int Brightness(Color32 c) {
  return c.r + c.g + c.b;
}

class RenderHeadless : public ::testing::Test {
 protected:
  // Members are built in the order they are declared: the font needs the log, and the renderer
  // needs both, so keep this order.
  Log log;
  Font font{log};
  HeadlessRenderer renderer{log, font, kW, kH};
  Scene scene{static_cast<float>(kW) / kH};

  // Gives the screen image. What a camera draws into its own target has to be read from that
  // texture instead.
  Texture2D Draw() {
    renderer.Render(scene.frame);
    return renderer.ReadPixels();
  }
  int CountPixels(const Texture2D& img, Color32 c) {
    // The comparison adds 1 for a match and 0 otherwise. Alpha counts too, so a pixel must match
    // in all four channels.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += img.GetPixel(x, y) == c;
    return n;
  }
};

TEST_F(RenderHeadless, LitBoxInFrontOfTheCameraCoversTheCentre) {
  scene.Add(scene.box, scene.red, {0, 0, 0});
  Texture2D img = Draw();
  // ASSERT rather than EXPECT: with a wrong size the pixel reads below would make no sense, so the
  // test stops here.
  ASSERT_EQ(img.width(), kW);
  ASSERT_EQ(img.height(), kH);
  Color32 clear = Clear32(scene.frame.cameras[0]);
  Color32 centre = img.GetPixel(kW / 2, kH / 2);
  EXPECT_NE(centre, clear);
  EXPECT_GT(centre.r, 3 * centre.g);  // red paint
  EXPECT_EQ(img.GetPixel(0, 0), clear);
  EXPECT_EQ(img.GetPixel(kW - 1, kH - 1), clear);
  // Only the front face shows: 1 m wide at 4.5 m, a 60 degree view kH pixels tall.
  int covered = kW * kH - CountPixels(img, clear);
  // Half the view's height at 4.5 m is 4.5 * tan(30) = 2.6 m, so 1 m takes 90 / 5.2 = 17.3 pixels
  // and the face about 300. The 15% margin, 45 pixels, allows for how edge pixels are rounded.
  float side = kH / (2 * 4.5f * std::tan(30 * Mathf::Deg2Rad));
  EXPECT_NEAR(covered, side * side, side * side * 0.15f);
}

TEST_F(RenderHeadless, NothingBehindTheCameraIsDrawn) {
  scene.Add(scene.box, scene.red, {0, 0, -10});
  // Spans z = -5.55 to -4.55 with the camera inside. The face in front of the camera is seen from
  // within, so it counts as a back face and must not show either.
  scene.Add(scene.box, scene.red, {0, 0, -5.05f});  // straddles the camera position
  Texture2D img = Draw();
  EXPECT_EQ(CountPixels(img, Clear32(scene.frame.cameras[0])), kW * kH);
}

// Both renderers draw only what is at least partly in the camera's view (which looks along +Z
// from z = -5 with a 60 degree view angle and a far plane at 100).
TEST_F(RenderHeadless, DrawListLeavesOutWhatIsWhollyOutOfView) {
  struct Case {
    const char* name;
    Vector3 at;
    float scale;
    bool drawn;
  } cases[] = {
      {"in front", {0, 0, 0}, 1, true},
      {"behind", {0, 0, -10}, 1, false},
      {"far to the right", {20, 0, 0}, 1, false},
      {"far above", {0, 20, 0}, 1, false},
      {"past the far plane", {0, 0, 110}, 1, false},
      {"big, off to the side, reaching in", {20, 0, 0}, 30, true},
      {"across the left edge", {-5.5f, 0, 0}, 2, true},
      {"round the camera", {0, 0, -5}, 3, true},
  };
  // Items go in with the same order as the cases, so item i belongs to case i. The sizes matter:
  // the box of scale 30 at x = 20 starts at x = 5, and at its far side, 20 m from the camera, the
  // view reaches about 20 m sideways. The one at x = -5.5 has its centre just outside the view but
  // its inner side, x = -4.5, within it.
  for (const Case& c : cases) scene.Add(scene.box, scene.red, c.at, {}, Vector3::one() * c.scale);
  // Taken only after the last Add, because adding items may move the storage. The list holds
  // pointers into this same array, so first + i identifies an item.
  const DrawItem* first = scene.frame.items.data();
  std::vector<const DrawItem*> list = BuildDrawList(scene.frame, scene.frame.cameras[0]);
  for (size_t i = 0; i < std::size(cases); ++i) {
    bool drawn = std::find(list.begin(), list.end(), first + i) != list.end();
    EXPECT_EQ(drawn, cases[i].drawn) << cases[i].name;
  }
  // A mesh the GPU poses may be far from its bind pose: never left out.
  SkinnedMesh skin;
  scene.frame.items.clear();
  // The same spot as the "behind" case, which was left out; only the skin makes the difference.
  scene.Add(scene.box, scene.red, {0, 0, -10}).skin = &skin;
  EXPECT_EQ(BuildDrawList(scene.frame, scene.frame.cameras[0]).size(), 1u);
}

TEST_F(RenderHeadless, OnlyTheFrontOfAQuadIsDrawn) {
  Mesh quad = meshes::Quad(2, 2);  // faces -Z, towards the camera
  Color32 clear = Clear32(scene.frame.cameras[0]);
  scene.Add(quad, scene.red, {0, 0, 0});
  EXPECT_NE(Draw().GetPixel(kW / 2, kH / 2), clear);
  // Half a turn about Y shows the camera the back of the quad, so the clear colour is expected.
  scene.frame.items[0].model = Matrix4x4::TRS({}, Quaternion::Euler(0, 180, 0), Vector3::one());
  EXPECT_EQ(Draw().GetPixel(kW / 2, kH / 2), clear);
  // A mirroring scale turns the winding over; the renderer must undo that.
  scene.frame.items[0].model = Matrix4x4::TRS({}, Quaternion::identity(), {-1, 1, 1});
  EXPECT_NE(Draw().GetPixel(kW / 2, kH / 2), clear);
  Material twoSided = scene.red;
  twoSided.cull = CullMode::Off;
  // The item refers to the material by pointer, so twoSided has to live until the last Draw().
  scene.frame.items[0].material = &twoSided;
  scene.frame.items[0].model = Matrix4x4::TRS({}, Quaternion::Euler(0, 180, 0), Vector3::one());
  EXPECT_NE(Draw().GetPixel(kW / 2, kH / 2), clear);
}

TEST_F(RenderHeadless, FaceTowardsTheLightIsBrighter) {
  scene.Add(scene.box, scene.red, {0, 0, 0});
  // The vector is the way the light travels: +Z runs from the camera towards the box.
  scene.frame.lights = {render_test::Sun({0, 0, 1})};  // shining onto the face we see
  int lit = Brightness(Draw().GetPixel(kW / 2, kH / 2));
  scene.frame.lights = {render_test::Sun({0, 0, -1})};  // from behind the box
  int dark = Brightness(Draw().GetPixel(kW / 2, kH / 2));
  EXPECT_GT(lit, dark + 100);
  // A point light out of range adds nothing.
  LightData bulb;
  bulb.type = LightType::Point;
  bulb.position = {0, 0, -3};
  // The bulb is 2.5 m from the front face at z = -0.5, so a range of 1 falls short and a range of
  // 10 reaches it. The sun behind the box stays in the list, which keeps `dark` a fair baseline.
  bulb.range = 1;
  bulb.intensity = 5;
  scene.frame.lights.push_back(bulb);
  EXPECT_EQ(Brightness(Draw().GetPixel(kW / 2, kH / 2)), dark);
  // push_back stored a copy, so the range is changed in the list; changing bulb would do nothing.
  scene.frame.lights.back().range = 10;
  EXPECT_GT(Brightness(Draw().GetPixel(kW / 2, kH / 2)), dark + 50);
}

TEST_F(RenderHeadless, NearerBoxHidesFartherWhateverTheOrder) {
  Material green;
  green.SetColor("_Color", Color::green());
  for (bool nearFirst : {true, false}) {
    scene.frame.items.clear();
    if (nearFirst) scene.Add(scene.box, green, {0, 0, -1});
    // Three times as wide and high, so the red box lies behind the green one at the centre pixel
    // and only depth can decide between them.
    scene.Add(scene.box, scene.red, {0, 0, 2}, Quaternion::identity(), {3, 3, 1});
    if (!nearFirst) scene.Add(scene.box, green, {0, 0, -1});
    Color32 c = Draw().GetPixel(kW / 2, kH / 2);
    EXPECT_GT(c.g, c.r) << nearFirst;
  }
}

TEST_F(RenderHeadless, TransparentAndAdditiveBlendOverWhatIsBehind) {
  // A black room, so that the glass shows no reflection of its own over the box.
  scene.frame.environment = Environment::Uniform(Color::black());
  scene.Add(scene.box, scene.red, {0, 0, 1}, Quaternion::identity(), {4, 4, 1});
  // The reference is drawn before the glass is added; both blends below are measured against it.
  Color32 opaque = Draw().GetPixel(kW / 2, kH / 2);
  int opaqueR = opaque.r;
  Material glass("Transparent");
  glass.SetColor("_Color", {0, 0, 1, 0.5f});
  glass.SetFloat("_Glossiness", 1);  // a clear pane: its highlight is a point, not a haze
  scene.Add(scene.box, glass, {0, 0, -1});
  Color32 c = Draw().GetPixel(kW / 2, kH / 2);
  EXPECT_GT(c.b, 40);
  // At alpha 0.5 half of the red behind comes through. The margin of 12 leaves room for what the
  // lit glass adds.
  EXPECT_NEAR(c.r, opaqueR / 2, 12);
  // Additive only adds light.
  Material glow("Additive");
  glow.SetColor("_Color", {0, 0.5f, 0, 1});
  // Drops the glass and keeps the red box, the first item, as the background.
  scene.frame.items.resize(1);
  scene.Add(scene.box, glow, {0, 0, -1});
  Color32 g = Draw().GetPixel(kW / 2, kH / 2);
  EXPECT_EQ(g.r, opaqueR);
  // Half of full green is 127.5, so about 128 is added to the green already there, while red must
  // stay exactly the same.
  EXPECT_NEAR(g.g, opaque.g + 128, 2);
}

TEST_F(RenderHeadless, CullingMaskAndViewportLimitWhatACameraDraws) {
  scene.Add(scene.box, scene.red, {0, 0, 0}).layer = 5;
  // Every bit except 5, so the camera sees all layers but the box's.
  scene.frame.cameras[0].cullingMask = ~(1u << 5);
  Color32 clear = Clear32(scene.frame.cameras[0]);
  EXPECT_EQ(CountPixels(Draw(), clear), kW * kH);
  scene.frame.cameras[0].cullingMask = 1u << 5;
  // The left half of the screen, x from 0 to 79. The projection is left as it was, so the
  // picture's centre moves to x = 40.
  scene.frame.cameras[0].viewport = {0, 0, 0.5f, 1};
  Texture2D img = Draw();
  EXPECT_EQ(img.GetPixel(kW / 4, 2), clear);
  EXPECT_EQ(img.GetPixel(3 * kW / 4, 2), (Color32{0, 0, 0, 255}));  // outside any viewport
  EXPECT_NE(img.GetPixel(kW / 4, kH / 2), clear);                   // the box, squeezed left
}

TEST_F(RenderHeadless, MainTextureAndDecalLayerShowOnTheSurface) {
  auto checker = std::make_shared<Texture2D>(2, 2, Color32{255, 255, 255, 255});
  checker->SetPixel(0, 0, Color32{0, 0, 0, 255});
  checker->SetPixel(1, 1, Color32{0, 0, 0, 255});
  // Without blending between texels a pixel is pure black or pure white, which the check for 0 or
  // 765 relies on.
  checker->filterMode = FilterMode::Point;
  Material mat("Unlit");
  mat.SetTexture("_MainTex", checker);
  scene.Add(scene.box, mat, {0, 0, 0}, Quaternion::identity(), {2, 2, 2});
  Texture2D img = Draw();
  // The 2 m face is about 39 pixels wide, so points 8 pixels either side of the centre fall in
  // neighbouring cells of the checker, one black and one white.
  Color32 a = img.GetPixel(kW / 2 - 8, kH / 2 - 8), b = img.GetPixel(kW / 2 + 8, kH / 2 - 8);
  EXPECT_NE(Brightness(a), Brightness(b));
  EXPECT_TRUE(Brightness(a) == 0 || Brightness(a) == 765);

  Material glass("Transparent");
  glass.SetColor("_Color", {1, 1, 1, 0});
  auto decal = std::make_shared<Texture2D>(1, 1, Color32{0, 255, 0, 255});
  glass.SetTexture("_DecalsLayer", decal);
  scene.frame.items.clear();
  scene.Add(scene.box, glass, {0, 0, 0});
  Color32 c = Draw().GetPixel(kW / 2, kH / 2);
  EXPECT_GT(c.g, 2 * c.r);  // invisible glass, opaque green decal
}

TEST_F(RenderHeadless, CameraWithATargetDrawsIntoTheTexture) {
  auto target = std::make_shared<Texture2D>(64, 64);
  uint64_t version = target->version();
  scene.frame.cameras[0].target = target;
  // The target is square, so the aspect is 1 instead of the screen's 16:9.
  scene.frame.cameras[0].proj = Matrix4x4::Perspective(60, 1, 0.1f, 100);
  scene.Add(scene.box, scene.red, {0, 0, 0});
  Texture2D screen = Draw();
  EXPECT_NE(target->version(), version);
  EXPECT_GT(target->GetPixel(32, 32).r, 100);
  EXPECT_EQ(target->GetPixel(0, 0), Clear32(scene.frame.cameras[0]));
  // No screen camera: the screen stays black.
  EXPECT_EQ(CountPixels(screen, {0, 0, 0, 255}), kW * kH);
}

TEST_F(RenderHeadless, UiRectanglesAndFillsLandWherePlaced) {
  // With no camera the background is plain black, so the UI colours can be compared exactly.
  scene.frame.cameras.clear();
  UiQuad panel;
  panel.rect = {10, 20, 30, 15};
  panel.color = Color::blue();
  UiQuad bar;
  bar.rect = {60, 20, 40, 10};
  bar.color = Color::green();
  bar.fill = FillMethod::Horizontal;
  // A quarter of 40 pixels is 10: x from 60 to 69 is filled, so 65 is green and 75 is still black.
  bar.fillAmount = 0.25f;
  UiQuad timer;
  timer.rect = {110, 20, 40, 40};
  timer.color = Color::white();
  timer.fill = FillMethod::Radial360;
  timer.fillOrigin = 2;  // from the top, clockwise: a quarter covers the top-right
  timer.fillAmount = 0.25f;
  UiQuad veil;
  veil.rect = {0, 60, 50, 20};
  veil.color = {1, 0, 0, 0.5f};
  scene.frame.ui = {panel, bar, timer, veil};
  Texture2D img = Draw();
  // Edges are half open: x = 10, width 30 covers pixels 10 to 39, and y = 20, height 15 covers 20
  // to 34. The first and last pixels are checked, then their neighbours at 40 and 9.
  EXPECT_EQ(img.GetPixel(10, 20), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(img.GetPixel(39, 34), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(img.GetPixel(40, 34), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(img.GetPixel(9, 25), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(img.GetPixel(65, 25), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(img.GetPixel(75, 25), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(img.GetPixel(140, 30), (Color32{255, 255, 255, 255}));  // top right
  EXPECT_EQ(img.GetPixel(120, 30), (Color32{0, 0, 0, 255}));        // top left
  EXPECT_EQ(img.GetPixel(140, 50), (Color32{0, 0, 0, 255}));        // bottom right
  // Half of 255 over black rounds up to 128, and the screen's alpha stays 255.
  EXPECT_EQ(img.GetPixel(20, 70), (Color32{128, 0, 0, 255}));
}

TEST_F(RenderHeadless, UiImageShowsItsTexturePart) {
  scene.frame.cameras.clear();
  auto tex = std::make_shared<Texture2D>(2, 1, Color32{255, 0, 0, 255});
  tex->SetPixel(1, 0, Color32{0, 0, 255, 255});
  tex->filterMode = FilterMode::Point;
  UiQuad img;
  img.rect = {0, 0, 40, 20};
  img.texture = tex;
  img.uv = {0.5f, 0, 0.5f, 1};  // the right half: blue
  UiQuad clipped = img;
  clipped.rect = {50, 0, 40, 20};
  clipped.uv = {0, 0, 1, 1};
  // Stretched over 40 pixels, the texture is red from x = 50 to 69. The clip keeps only 50 to 59,
  // so x = 65 would be red without it.
  clipped.clip = Rect{50, 0, 10, 20};
  scene.frame.ui = {img, clipped};
  Texture2D out = Draw();
  EXPECT_EQ(out.GetPixel(5, 10), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(out.GetPixel(35, 10), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(out.GetPixel(55, 10), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(out.GetPixel(65, 10), (Color32{0, 0, 0, 255}));  // clipped away
}

TEST_F(RenderHeadless, UiTextInksItsRectangleOnly) {
  scene.frame.cameras.clear();
  UiText text;
  text.text = "Деньги: 1500₽";
  text.rect = {20, 30, 120, 30};
  text.pixelSize = 14;
  text.align = TextAlign::Center;
  text.valign = TextVAlign::Middle;
  scene.frame.ui = {text};
  Texture2D img = Draw();
  int inside = 0, outside = 0;
  double sumX = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Skips the background and the faint, partly covered edges of the letters.
      if (Brightness(img.GetPixel(x, y)) < 200) continue;
      // Tests the middle of the pixel, so that one on the border is not counted by its corner.
      bool in = text.rect.Contains({x + 0.5f, y + 0.5f});
      (in ? inside : outside)++;
      sumX += x;
    }
  EXPECT_GT(inside, 60);
  EXPECT_EQ(outside, 0);
  // The rectangle runs from x = 20 to 140, so the ink should average close to 80. Dividing by
  // `inside` alone is right because no ink may lie outside.
  EXPECT_NEAR(sumX / inside, text.rect.center().x, 6);
}

}  // namespace
}  // namespace carcity
