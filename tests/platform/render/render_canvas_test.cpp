// A livery-style canvas: an orthographic camera over a base quad with sprites in front of it,
// drawing into a render texture that is read back on request.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/world.h"
#include "platform/render/headless_renderer.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/render_texture.h"
#include "platform/render/scene_render.h"
#include "platform/render/sprite_renderer.h"

namespace carcity {
namespace {

constexpr int kSide = 64;

struct CanvasWorld {
  World world;
  Log log;
  std::unique_ptr<Font> font = std::make_unique<Font>(log);
  std::shared_ptr<HeadlessRenderer> renderer =
      std::make_shared<HeadlessRenderer>(log, *font, 80, 60);
  std::shared_ptr<Texture2D> target = MakeRenderTexture(kSide, kSide, "Canvas");
  Camera* cam = nullptr;
  std::shared_ptr<Texture2D> white = std::make_shared<Texture2D>(4, 4, Color32{255, 255, 255, 255});

  CanvasWorld() {
    InstallRenderer(world, renderer)->drawEveryFrame = false;
    // The camera at z = -1 looks along +Z at the square [-0.5, 0.5]^2 around the origin.
    GameObject* c = world.CreateGameObject("CanvasCam");
    c->transform()->SetPosition({0, 0, -1});
    cam = c->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 0.5f;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 5;
    cam->backgroundColor = {0, 0, 0, 0};
    cam->targetTexture = target;
    // The base square behind the sprites, blue.
    auto base = std::make_shared<Material>("Unlit");
    base->SetColor("_Color", {0, 0, 1, 1});
    GameObject* q = world.CreateGameObject("Base");
    q->transform()->SetPosition({0, 0, 0.1f});
    Mesh quad = meshes::Quad(1, 1);
    q->AddComponent<MeshFilter>()->mesh = std::make_shared<Mesh>(std::move(quad));
    q->AddComponent<MeshRenderer>()->material = base;
  }
  SpriteRenderer* AddSprite(Vector2 at, Vector2 scale, Color tint, int order, float z = 0) {
    GameObject* go = world.CreateGameObject("Sprite");
    go->transform()->SetPosition({at.x, at.y, z});
    go->transform()->SetLocalScale({scale.x, scale.y, 1});
    auto* s = go->AddComponent<SpriteRenderer>();
    s->sprite = white;
    s->color = tint;
    s->sortingOrder = order;
    return s;
  }
  // Texture pixel of canvas point (x, y): u = x + 0.5, v = y + 0.5, rows top first.
  Color32 At(const Texture2D& t, float x, float y) const {
    return t.GetPixel(static_cast<int>((x + 0.5f) * kSide), static_cast<int>((0.5f - y) * kSide));
  }
};

TEST(RenderCanvas, OrthographicCameraFillsTheTextureWithTheSquare) {
  CanvasWorld w;
  w.AddSprite({0.25f, 0.25f}, {0.2f, 0.2f}, {1, 0, 0, 1}, 0);
  ASSERT_TRUE(RenderCameraNow(w.world, *w.cam));
  Texture2D img = ReadPixels(*w.target);
  EXPECT_EQ(img.width(), kSide);
  // Corners of the texture are the corners of the square: all base blue.
  for (auto [x, y] : {std::pair{0, 0}, {kSide - 1, 0}, {0, kSide - 1}, {kSide - 1, kSide - 1}})
    EXPECT_EQ(img.GetPixel(x, y), (Color32{0, 0, 255, 255})) << x << "," << y;
  // The sprite lands in the upper right quarter (v up), not mirrored into another one.
  EXPECT_EQ(w.At(img, 0.25f, 0.25f), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(w.At(img, -0.25f, 0.25f), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(w.At(img, 0.25f, -0.25f), (Color32{0, 0, 255, 255}));
}

TEST(RenderCanvas, SortingOrderDecidesWhichSpriteIsOnTop) {
  // The later-placed sprite sits behind in depth but has the higher order: it must win; a
  // half-transparent tint blends over what is below it.
  CanvasWorld w;
  w.AddSprite({0, 0}, {0.4f, 0.4f}, {0, 1, 0, 1}, 5, -0.05f);
  w.AddSprite({0, 0}, {0.4f, 0.4f}, {1, 0, 0, 1}, 6, 0.f);
  w.AddSprite({0.3f, 0.3f}, {0.2f, 0.2f}, {1, 1, 1, 0.5f}, 7);
  ASSERT_TRUE(RenderCameraNow(w.world, *w.cam));
  Texture2D img = ReadPixels(*w.target);
  EXPECT_EQ(w.At(img, 0, 0), (Color32{255, 0, 0, 255}));
  Color32 half = w.At(img, 0.35f, 0.35f);
  EXPECT_NEAR(half.r, 128, 2);
  EXPECT_NEAR(half.g, 128, 2);
  EXPECT_NEAR(half.b, 255, 2);
}

TEST(RenderCanvas, MirroredSpritesStillDrawAndHiddenOnesDoNot) {
  CanvasWorld w;
  w.AddSprite({-0.25f, 0.25f}, {-0.2f, 0.2f}, {1, 0, 0, 1}, 0);
  w.AddSprite({0.25f, -0.25f}, {0.2f, -0.2f}, {0, 1, 0, 1}, 0);
  w.AddSprite({0.25f, 0.25f}, {0.2f, 0.2f}, {1, 1, 0, 1}, 0)->gameObject()->SetActive(false);
  ASSERT_TRUE(RenderCameraNow(w.world, *w.cam));
  Texture2D img = ReadPixels(*w.target);
  EXPECT_EQ(w.At(img, -0.25f, 0.25f), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(w.At(img, 0.25f, -0.25f), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(w.At(img, 0.25f, 0.25f), (Color32{0, 0, 255, 255}));
}

TEST(RenderCanvas, RenderingOnRequestLeavesTheScreenAlone) {
  CanvasWorld w;
  Texture2D before = w.renderer->ReadPixels();
  w.AddSprite({0, 0}, {1, 1}, {1, 0, 0, 1}, 0);
  ASSERT_TRUE(RenderCameraNow(w.world, *w.cam));
  Texture2D after = w.renderer->ReadPixels();
  EXPECT_TRUE(std::equal(before.pixels().begin(), before.pixels().end(), after.pixels().begin()));
  w.cam->targetTexture = nullptr;
  EXPECT_FALSE(RenderCameraNow(w.world, *w.cam));
}

TEST(RenderCanvas, ReadPixelsCopiesARectangleAndReadsOutsideAsClear) {
  Texture2D src(4, 4, {10, 20, 30, 255});
  src.SetPixel(1, 1, Color32{200, 0, 0, 255});
  Texture2D part = ReadPixels(src, 1, 1, 4, 2);
  ASSERT_EQ(part.width(), 4);
  ASSERT_EQ(part.height(), 2);
  EXPECT_EQ(part.GetPixel(0, 0), (Color32{200, 0, 0, 255}));
  EXPECT_EQ(part.GetPixel(2, 1), (Color32{10, 20, 30, 255}));
  EXPECT_EQ(part.GetPixel(3, 0), (Color32{0, 0, 0, 0}));  // column 4 is past the source
  Texture2D copy = ReadPixels(src);
  EXPECT_TRUE(std::equal(src.pixels().begin(), src.pixels().end(), copy.pixels().begin()));
  // The copy is its own image: changing the source later leaves it as it was.
  src.Fill({0, 0, 0, 0});
  EXPECT_EQ(copy.GetPixel(1, 1), (Color32{200, 0, 0, 255}));
}

TEST(RenderCanvas, ScreenPointToRayGoesThroughThePixel) {
  World world;
  GameObject* go = world.CreateGameObject("Cam");
  go->transform()->SetPosition({1, 2, -10});
  auto* cam = go->AddComponent<Camera>();
  // The centre pixel looks straight ahead; a world point projects back onto its own pixel.
  Camera::Ray centre = cam->ScreenPointToRay({320, 180}, 640, 360);
  EXPECT_NEAR(centre.direction.z, 1, 1e-4);
  Vector3 p{2.5f, 0.5f, 3};
  Vector3 s = cam->WorldToScreenPoint(p, 640, 360);
  Camera::Ray r = cam->ScreenPointToRay({s.x, s.y}, 640, 360);
  Vector3 toP = (p - r.origin).normalized();
  EXPECT_NEAR(Vector3::Dot(toP, r.direction), 1, 1e-5);
  // Orthographic: parallel rays, starting beside each other.
  cam->orthographic = true;
  cam->orthographicSize = 2;
  Camera::Ray a = cam->ScreenPointToRay({0, 0}, 640, 360),
              b = cam->ScreenPointToRay({640, 360}, 640, 360);
  EXPECT_NEAR(Vector3::Dot(a.direction, b.direction), 1, 1e-5);
  EXPECT_NEAR(b.origin.y - a.origin.y, -4, 1e-3);
}

}  // namespace
}  // namespace carcity
