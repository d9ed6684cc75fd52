// Needs a display: run under Xvfb, e.g.
//   xvfb-run -a -s "-screen 0 1280x720x24" ./carcity_tests_platform_media
//   --gtest_filter='RenderGl*'
// Without DISPLAY the tests are skipped.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/math/mathf.h"
#include "platform/render/headless_renderer.h"
#include "platform/render/opengl.h"
#include "platform/render/skinned_mesh.h"
#include "render_scene_fixture.h"

namespace carcity {
namespace {

using render_test::Clear32;
using render_test::Scene;

constexpr int kW = 320, kH = 180;

class RenderGl : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY")) return;
    log_ = new Log;
    font_ = new Font(*log_);
    WindowOptions o;
    o.width = kW;
    o.height = kH;
    o.hidden = true;
    o.vsync = false;
    o.resizable = false;
    window_ = Window::Create(*log_, o).release();
    if (window_) renderer_ = CreateOpenGlRenderer(*window_, *log_, *font_).release();
  }
  static void TearDownTestSuite() {
    delete renderer_;
    delete window_;
    delete font_;
    delete log_;
    renderer_ = nullptr;
    window_ = nullptr;
    // Lets SDL release what its video start-up took (a D-Bus connection), for leak checkers.
    SDL_Quit();
  }
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
    ASSERT_NE(window_, nullptr) << "no OpenGL 3.3 window";
    ASSERT_NE(renderer_, nullptr) << "GL renderer did not start";
    ASSERT_EQ(renderer_->width(), kW);
    ASSERT_EQ(renderer_->height(), kH);
  }
  Texture2D Draw() {
    renderer_->Render(scene.frame);
    return renderer_->ReadPixels();
  }
  static int Brightness(Color32 c) { return c.r + c.g + c.b; }
  // The scene buffer holds half floats: a clear colour can come back one step off.
  static bool Near(Color32 a, Color32 b, int tol = 1) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
  }

  static Log* log_;
  static Font* font_;
  static Window* window_;
  static Renderer* renderer_;
  Scene scene{static_cast<float>(kW) / kH};
};
Log* RenderGl::log_ = nullptr;
Font* RenderGl::font_ = nullptr;
Window* RenderGl::window_ = nullptr;
Renderer* RenderGl::renderer_ = nullptr;

TEST_F(RenderGl, LitBoxMatchesTheHeadlessRenderer) {
  scene.Add(scene.box, scene.red, {0, 0, 0});
  Texture2D gl = Draw();
  ASSERT_EQ(gl.width(), kW);
  ASSERT_EQ(gl.height(), kH);
  Color32 clear = Clear32(scene.frame.cameras[0]);
  EXPECT_TRUE(Near(gl.GetPixel(2, 2), clear));
  Color32 c = gl.GetPixel(kW / 2, kH / 2);
  EXPECT_FALSE(Near(c, clear, 20));
  EXPECT_GT(c.r, 3 * c.g);
  // A matt face under a directional light is flat-lit: both renderers agree on it.
  HeadlessRenderer cpu(*log_, *font_, kW, kH);
  cpu.Render(scene.frame);
  Color32 h = cpu.ReadPixels().GetPixel(kW / 2, kH / 2);
  EXPECT_NEAR(c.r, h.r, 6);
  EXPECT_NEAR(c.g, h.g, 6);
  EXPECT_NEAR(c.b, h.b, 6);
  EXPECT_EQ(log_->Count("gl:"), 0u);
}

// Each material is drawn by a program built for what it uses (texture or not, vertex colours,
// clear coat, decal layer, shadow map, lighting at all); every one of them shades a flat face
// as the headless renderer does.
TEST_F(RenderGl, EveryKindOfMaterialMatchesTheHeadlessRenderer) {
  struct Case {
    const char* name;
    std::string shader = "Standard";
    float gloss = 0.3f, metal = 0, coat = 0;
    bool texture = false, vertexColours = false, decal = false, shadows = false, studio = true;
    bool lamp = false;  // a second light, whose highlight only glossy surfaces show
  };
  const Case cases[] = {
      {.name = "plain paint"},
      // Sharper reflections would differ between a pixel and the face's corners under soft
      // boxes: an even sky for these.
      {.name = "metal paint", .gloss = 0.5f, .metal = 0.8f, .studio = false},
      {.name = "textured", .texture = true},
      {.name = "vertex colours", .vertexColours = true},
      {.name = "clear coat", .gloss = 0.6f, .metal = 0.5f, .coat = 1, .studio = false},
      {.name = "decal layer", .decal = true},
      {.name = "shadow map on", .shadows = true},
      {.name = "unlit", .shader = "Unlit"},
      {.name = "rough, two lights", .lamp = true},
      {.name = "glossy, two lights", .gloss = 0.7f, .studio = false, .lamp = true},
  };
  auto grey = std::make_shared<Texture2D>(2, 2, Color32{200, 200, 200, 255});
  auto green = std::make_shared<Texture2D>(1, 1, Color32{40, 220, 60, 255});
  Mesh coloured = scene.box;
  coloured.colors.assign(coloured.positions.size(), Color{0.5f, 0.8f, 1.f, 1});
  coloured.MarkChanged();
  HeadlessRenderer cpu(*log_, *font_, kW, kH);
  // The headless renderer lights the corners: a sun from the side keeps the highlight, which a
  // pixel sees sharper than the corners do, off the face.
  const LightData sun = render_test::Sun({0.8f, -0.5f, 0.6f});
  LightData lamp = render_test::Sun({-0.6f, -0.4f, 0.7f});
  lamp.intensity = 0.8f;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    scene.frame.lights = {sun};
    if (k.lamp) scene.frame.lights.push_back(lamp);
    Material m(k.shader);
    m.SetColor("_Color", {0.9f, 0.3f, 0.1f, 1});
    m.SetFloat("_Glossiness", k.gloss);
    m.SetFloat("_Metallic", k.metal);
    m.SetFloat("_ClearCoat", k.coat);
    if (k.texture) m.SetTexture("_MainTex", grey);
    if (k.decal) m.SetTexture("_DecalsLayer", green);
    scene.frame.items.clear();
    scene.Add(k.vertexColours ? coloured : scene.box, m, {0, 0, 0}, Quaternion::identity(),
              {2, 2, 2});
    scene.frame.environment = k.studio ? Environment::Studio({0.4f, 0.4f, 0.45f, 1})
                                       : Environment::Uniform({0.3f, 0.3f, 0.3f, 1});
    scene.frame.quality.shadows = k.shadows;
    scene.frame.lights[0].shadows = k.shadows;
    Color32 c = Draw().GetPixel(kW / 2, kH / 2);
    cpu.Render(scene.frame);
    Color32 h = cpu.ReadPixels().GetPixel(kW / 2, kH / 2);
    EXPECT_NEAR(c.r, h.r, 8);
    EXPECT_NEAR(c.g, h.g, 8);
    EXPECT_NEAR(c.b, h.b, 8);
  }
  EXPECT_EQ(log_->Count("gl:"), 0u);
}

TEST_F(RenderGl, OnlyTheFrontOfAQuadIsDrawn) {
  Mesh quad = meshes::Quad(2, 2);  // faces -Z, towards the camera
  scene.Add(quad, scene.red, {0, 0, 0});
  Color32 clear = Clear32(scene.frame.cameras[0]);
  EXPECT_FALSE(Near(Draw().GetPixel(kW / 2, kH / 2), clear, 20));
  scene.frame.items[0].model = Matrix4x4::TRS({}, Quaternion::Euler(0, 180, 0), Vector3::one());
  EXPECT_TRUE(Near(Draw().GetPixel(kW / 2, kH / 2), clear));
  scene.frame.items[0].model = Matrix4x4::TRS({}, Quaternion::identity(), {-1, 1, 1});
  EXPECT_FALSE(Near(Draw().GetPixel(kW / 2, kH / 2), clear, 20));
  scene.frame.items[0].model = Matrix4x4::TRS({}, Quaternion::Euler(0, 180, 0), Vector3::one());
  Material twoSided = scene.red;
  twoSided.cull = CullMode::Off;
  scene.frame.items[0].material = &twoSided;
  EXPECT_FALSE(Near(Draw().GetPixel(kW / 2, kH / 2), clear, 20));
}

TEST_F(RenderGl, GlossAndMetalChangeTheLook) {
  Mesh quad = meshes::Quad(3, 3);
  scene.frame.cameras[0].clearColor = {0, 0, 0, 1};
  Material m = scene.red;
  scene.Add(quad, m, {0, 0, 0});
  // A black room: only the sun lights the quad, so metal shows no colour of its own.
  scene.frame.environment = Environment::Uniform(Color::black());
  auto centre = [&](float gloss, float metal, Vector3 light) {
    m.SetFloat("_Glossiness", gloss);
    m.SetFloat("_Metallic", metal);
    scene.frame.lights = {render_test::Sun(light)};
    return Draw().GetPixel(kW / 2, kH / 2);
  };
  // Light mirrored off the face straight into the camera: the centre shows the highlight.
  const Vector3 mirrored{0, 0, 1}, slanted{1, 0, 1};
  Color32 matt = centre(0, 0, mirrored), glossy = centre(0.9f, 0, mirrored);
  Color32 metal = centre(0.3f, 1, mirrored);
  // Gloss: a sharp white highlight over the red paint.
  EXPECT_GT(glossy.g, matt.g + 100);
  // Metal: the highlight takes the paint's colour.
  EXPECT_GT(metal.r, 180);
  EXPECT_LT(metal.g, metal.r / 3);
  // Light from the side reflects away from the camera: paint shows its diffuse colour, polished
  // metal has none and stays dark.
  Color32 paintSide = centre(0.5f, 0, slanted), metalSide = centre(0.9f, 1, slanted);
  EXPECT_GT(paintSide.r, 150);
  EXPECT_LT(metalSide.r, paintSide.r / 3);
}

// The shader's light budget, through the whole picture: a white, rough, non-metal sphere under an
// even grey sky shows that grey all over, from its middle to its rim.
TEST_F(RenderGl, WhiteSphereUnderAnEvenSkyShowsTheSky) {
  Mesh ball = meshes::Sphere(1.2f, 48, 24);
  Material white;
  white.SetColor("_Color", Color::white());
  white.SetFloat("_Glossiness", 0);
  scene.frame.cameras[0].clearColor = {0, 0, 0, 1};
  scene.frame.lights.clear();
  scene.Add(ball, white, {0, 0, 0});
  const float sky = 0.5f;  // linear light, below the tone curve's shoulder
  scene.frame.environment = Environment::Uniform({sky, sky, sky, 1});
  Texture2D img = Draw();
  int expected = static_cast<int>(std::lround(LinearToSrgb(sky) * 255));
  int lit = 0;
  for (int x = 0; x < kW; ++x) {
    Color32 c = img.GetPixel(x, kH / 2);
    if (c.r < 40) continue;  // the black background
    ++lit;
    EXPECT_NEAR(c.r, expected, 8) << "x " << x;
  }
  EXPECT_GT(lit, 40);
}

TEST_F(RenderGl, UiRectAndTextLandWherePlaced) {
  scene.frame.cameras.clear();
  UiQuad q;
  q.rect = {10, 20, 30, 15};
  q.color = Color::blue();
  UiText t;
  t.text = "Баланс 1500₽";
  t.rect = {60, 60, 200, 40};
  t.pixelSize = 18;
  t.align = TextAlign::Center;
  t.valign = TextVAlign::Middle;
  scene.frame.ui = {q, t};
  Texture2D img = Draw();
  EXPECT_EQ(img.GetPixel(10, 20), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(img.GetPixel(39, 34), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(img.GetPixel(40, 34), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(img.GetPixel(25, 35), (Color32{0, 0, 0, 255}));
  int inside = 0, outside = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      Color32 c = img.GetPixel(x, y);
      if (c.r < 150 || c.b < 150) continue;  // white ink only, not the blue panel
      (t.rect.Contains({x + 0.5f, y + 0.5f}) ? inside : outside)++;
    }
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
  // The same text through the headless renderer inks about as many pixels.
  HeadlessRenderer cpu(*log_, *font_, kW, kH);
  cpu.Render(scene.frame);
  Texture2D ref = cpu.ReadPixels();
  int refInside = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      Color32 c = ref.GetPixel(x, y);
      refInside += c.r >= 150 && c.b >= 150;
    }
  EXPECT_NEAR(inside, refInside, refInside / 10 + 2);
}

TEST_F(RenderGl, UiStencilMasksMatchTheHeadlessRenderer) {
  // A disc mask with a dark surround drawn only outside it, the disc again taking its mark
  // away, then a hidden disc mask with a green child over the screen, and a red box after it.
  scene.frame.cameras.clear();
  const int n = 64;
  auto disc = std::make_shared<Texture2D>(n, n, Color32{255, 255, 255, 0});
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      if (std::hypot(x + 0.5f - n / 2.f, y + 0.5f - n / 2.f) < n / 2.f)
        disc->SetPixel(x, y, Color32{255, 255, 255, 255});
  auto quad = [](Rect r, Color c, UiStencil st, std::shared_ptr<Texture2D> tex = nullptr) {
    UiQuad q;
    q.rect = r;
    q.color = c;
    q.texture = std::move(tex);
    q.stencil = st;
    return q;
  };
  using C = UiStencilCompare;
  using Op = UiStencilOp;
  const Rect left{20, 40, 100, 100}, right{200, 40, 100, 100}, screen{0, 0, kW, kH};
  scene.frame.ui = {
      quad(right, Color::white(), {C::Equal, 0, Op::Increment, false}, disc),
      quad(screen, Color{0, 0, 0.5f, 1}, {C::NotEqual, 1, Op::Keep, true}),
      quad(right, Color::white(), {C::Equal, 1, Op::Decrement, false}, disc),
      quad(left, Color::white(), {C::Equal, 0, Op::Increment, false}, disc),
      quad(screen, Color::green(), {C::Equal, 1, Op::Keep, true}),
      quad(left, Color::white(), {C::Equal, 1, Op::Decrement, false}, disc),
      quad({150, 10, 20, 20}, Color::red(), {}),
  };
  Texture2D gl = Draw();
  HeadlessRenderer cpu(*log_, *font_, kW, kH);
  cpu.Render(scene.frame);
  Texture2D ref = cpu.ReadPixels();
  const Color32 green{0, 255, 0, 255}, navy{0, 0, 128, 255}, black{0, 0, 0, 255},
      red{255, 0, 0, 255};
  struct Case {
    int x, y;
    Color32 want;
  } cases[] = {{70, 90, green}, {22, 42, navy}, {250, 90, black}, {202, 42, navy},
               {5, 170, navy},  {160, 20, red}, {118, 90, green}};
  for (const Case& k : cases) {
    EXPECT_TRUE(Near(gl.GetPixel(k.x, k.y), k.want)) << k.x << "," << k.y;
    EXPECT_TRUE(Near(ref.GetPixel(k.x, k.y), k.want)) << k.x << "," << k.y;
  }
  // Away from the discs' rims (where texture filtering may differ) the two agree everywhere.
  auto nearRim = [](int x, int y, float cx, float cy) {
    return std::fabs(std::hypot(x + 0.5f - cx, y + 0.5f - cy) - 50.f) < 3.f;
  };
  int differ = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (!nearRim(x, y, 70, 90) && !nearRim(x, y, 250, 90))
        differ += !Near(gl.GetPixel(x, y), ref.GetPixel(x, y), 2);
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(log_->Count("gl:"), 0u);
}

TEST_F(RenderGl, BloomSpreadsLightAroundBrightPixels) {
  Material glow("Unlit");
  glow.SetColor("_Color", {3, 3, 3, 1});  // far above the threshold
  scene.frame.cameras[0].clearColor = {0, 0, 0, 1};
  scene.Add(scene.box, glow, {0, 0, 0}, Quaternion::identity(), {0.3f, 0.3f, 0.3f});
  scene.frame.cameras[0].bloom = true;
  scene.frame.quality.bloom = false;
  int off = Brightness(Draw().GetPixel(kW / 2 + 20, kH / 2));
  scene.frame.quality.bloom = true;
  int on = Brightness(Draw().GetPixel(kW / 2 + 20, kH / 2));
  EXPECT_EQ(off, 0);
  EXPECT_GT(on, 20);
}

// Pixel position of a world point as the camera sees it (origin top-left).
Vector2 ScreenOf(const CameraData& cam, Vector3 p) {
  Vector3 ndc = (cam.proj * cam.view).MultiplyPoint(p);
  return {(ndc.x * 0.5f + 0.5f) * kW, (0.5f - ndc.y * 0.5f) * kH};
}

TEST_F(RenderGl, ShadowFallsOnTheGroundOnlyWithShadowsOn) {
  Mesh ground = meshes::Plane(20, 20);
  Material grey;
  grey.SetColor("_Color", Color::gray());
  grey.SetFloat("_Glossiness", 0);
  CameraData& cam = scene.frame.cameras[0];
  cam.position = {0, 6, 0};
  cam.view = Matrix4x4::View(cam.position, Quaternion::LookRotation({0, -1, 0.01f}));
  scene.Add(ground, grey, {0, 0, 0});
  scene.Add(scene.box, scene.red, {0, 1, 0});    // floating; light from the left throws the shadow
  LightData sun = render_test::Sun({1, -1, 0});  // onto the ground at x from 0 to 2
  sun.shadows = true;
  scene.frame.lights = {sun};
  Vector2 inShadow = ScreenOf(cam, {1.25f, 0, 0}), inSun = ScreenOf(cam, {-3, 0, 0});
  auto at = [](const Texture2D& img, Vector2 p) {
    return Brightness(img.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y)));
  };
  scene.frame.quality.shadows = false;
  Texture2D off = Draw();
  EXPECT_NEAR(at(off, inShadow), at(off, inSun), 3);
  scene.frame.quality.shadows = true;
  Texture2D on = Draw();
  EXPECT_LT(at(on, inShadow), at(on, inSun) - 60);
  EXPECT_NEAR(at(on, inSun), at(off, inSun), 3);
  EXPECT_EQ(log_->Count("gl:"), 0u);
}

TEST_F(RenderGl, MsaaSmoothsEdges) {
  Material flat("Unlit");
  flat.SetColor("_Color", Color::red());
  scene.Add(scene.box, flat, {0, 0, 0}, Quaternion::Euler(0, 0, 20));
  auto mixed = [&](int samples) {
    scene.frame.quality.msaa = samples;
    Texture2D img = Draw();
    Color32 clear = Clear32(scene.frame.cameras[0]), face = img.GetPixel(kW / 2, kH / 2);
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        Color32 c = img.GetPixel(x, y);
        n += !Near(c, clear) && !Near(c, face);
      }
    return n;
  };
  int plain = mixed(0), smooth = mixed(4);
  EXPECT_LT(plain, 5);
  EXPECT_GT(smooth, 40);
}

TEST_F(RenderGl, CameraWithATargetDrawsIntoTheTexture) {
  auto target = std::make_shared<Texture2D>(64, 32);
  scene.frame.cameras[0].target = target;
  scene.frame.cameras[0].proj = Matrix4x4::Perspective(60, 2, 0.1f, 100);
  scene.frame.cameras[0].viewport = {0, 0, 1, 0.5f};  // the top half of the texture only
  scene.Add(scene.box, scene.red, {0, 0, 0}, Quaternion::identity(), {5, 5, 1});
  Texture2D screen = Draw();
  EXPECT_GT(target->GetPixel(32, 8).r, 100);                   // top half: the box
  EXPECT_EQ(target->GetPixel(32, 24), (Color32{0, 0, 0, 0}));  // bottom half untouched
  EXPECT_EQ(screen.GetPixel(kW / 2, kH / 2), (Color32{0, 0, 0, 255}));
  // The texture drawn on a screen quad shows the same picture.
  Material show("Unlit");
  show.SetTexture("_MainTex", target);
  Mesh quad = meshes::Quad(2, 2);
  CameraData screenCam = render_test::FrontCamera(static_cast<float>(kW) / kH, {0, 0, -2});
  screenCam.cullingMask = 1u << 3;
  scene.frame.cameras.push_back(screenCam);
  scene.Add(quad, show, {0, 0, 0}).layer = 3;
  scene.frame.cameras[0].cullingMask = 1u;
  Texture2D shown = Draw();
  EXPECT_GT(shown.GetPixel(kW / 2, kH / 2 - 20).r, 100);  // upper half of the quad: red
  EXPECT_LT(shown.GetPixel(kW / 2, kH / 2 + 20).r, 30);   // lower half: transparent black
}

TEST_F(RenderGl, TargetsRenderedOnRequestLeaveTheScreenAlone) {
  scene.Add(scene.box, scene.red, {0, 0, 0});
  Texture2D before = Draw();
  // An orthographic canvas camera with two overlapping sprites: the higher sorting order wins.
  auto target = std::make_shared<Texture2D>(32, 32);
  FrameData canvas;
  CameraData cam = render_test::FrontCamera(1, {0, 0, -1});
  cam.proj = Matrix4x4::Ortho(-0.5f, 0.5f, -0.5f, 0.5f, 0.1f, 5);
  cam.target = target;
  canvas.cameras.push_back(cam);
  Material green("Sprite"), blue("Sprite");
  green.SetColor("_Color", {0, 1, 0, 1});
  blue.SetColor("_Color", {0, 0, 1, 1});
  green.cull = blue.cull = CullMode::Off;
  Mesh quad = meshes::Quad(0.5f, 0.5f);
  canvas.items.push_back({&quad, &blue, Matrix4x4::TRS({0, 0, 0.1f}, {}, Vector3::one())});
  canvas.items.back().sortingOrder = 2;
  canvas.items.push_back({&quad, &green, Matrix4x4::TRS({0, 0, -0.1f}, {}, Vector3::one())});
  canvas.items.back().sortingOrder = 1;
  renderer_->RenderTargets(canvas);
  EXPECT_EQ(target->GetPixel(16, 16), (Color32{0, 0, 255, 255}));
  EXPECT_TRUE(Near(target->GetPixel(2, 2), Clear32(cam)));
  Texture2D after = renderer_->ReadPixels();
  EXPECT_TRUE(std::equal(before.pixels().begin(), before.pixels().end(), after.pixels().begin()));
}

TEST_F(RenderGl, ResizedWindowRendersAtTheNewSize) {
  scene.Add(scene.box, scene.red, {0, 0, 0});
  window_->SetSize(200, 100);
  SDL_PumpEvents();
  Texture2D small = Draw();
  EXPECT_EQ(small.width(), 200);
  EXPECT_EQ(small.height(), 100);
  EXPECT_EQ(renderer_->width(), 200);
  window_->SetSize(kW, kH);
  SDL_PumpEvents();
  EXPECT_EQ(Draw().width(), kW);
}

// A capsule bent at its middle by two bones: drawn skinned in the vertex shader (and in the shadow
// pass) it looks as the same capsule posed on the CPU and drawn as a plain mesh.
TEST_F(RenderGl, SkinnedMeshMatchesTheCpuPose) {
  ASSERT_TRUE(renderer_->skinsOnGpu());
  SkinnedMesh skin;
  skin.mesh = meshes::Capsule(0.35f, 2.4f, 16);
  skin.bindposes = {Matrix4x4::identity(), Matrix4x4::identity()};
  for (const Vector3& p : skin.mesh.positions) {
    BoneWeight w;
    float t = Mathf::Clamp01((p.y + 0.3f) / 0.6f);  // lower half bone 0, upper bone 1
    w.bone = {0, 1, 5, 0};                          // bone 5 does not exist: its share is dropped
    w.weight = {1 - t, t, 0.3f, 0};
    skin.weights.push_back(w);
  }
  skin.weights[0] = BoneWeight{};  // held by no bone: stays where it was bound
  std::vector<Matrix4x4> bones = {
      Matrix4x4::identity(),
      Matrix4x4::TRS({0.1f, 0, 0}, Quaternion::Euler(0, 0, -50), Vector3::one())};
  Mesh posed;
  SkinVertices(skin, bones, posed);

  Mesh wall = meshes::Quad(12, 8);
  Material grey;
  grey.SetColor("_Color", Color::gray());
  grey.SetFloat("_Glossiness", 0);
  LightData sun = render_test::Sun({0.5f, -0.3f, 1});
  sun.shadows = true;
  scene.frame.lights = {sun};
  scene.frame.quality.shadows = true;
  scene.Add(wall, grey, {0, 0, 2});
  const Quaternion turn = Quaternion::Euler(0, 30, 10);
  DrawItem& body = scene.Add(posed, scene.red, {0, 0, 0}, turn);
  Texture2D cpu = Draw();
  body.mesh = &skin.mesh;
  Texture2D bind = Draw();  // unbent: the bend shows
  body.skin = &skin;
  body.boneMatrices = bones.data();
  body.boneCount = static_cast<int>(bones.size());
  Texture2D gpu = Draw();

  auto differing = [](const Texture2D& a, const Texture2D& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) {
        Color32 p = a.GetPixel(x, y), q = b.GetPixel(x, y);
        if (std::abs(p.r - q.r) > 12 || std::abs(p.g - q.g) > 12 || std::abs(p.b - q.b) > 12) ++n;
      }
    return n;
  };
  EXPECT_GT(differing(cpu, bind), 1500);  // the bend moves the upper half and its shadow
  EXPECT_LT(differing(cpu, gpu), 40);     // a few edge pixels at most
  EXPECT_EQ(log_->Count("gl:"), 0u);
}

}  // namespace
}  // namespace carcity
