// The render pieces the paint shop shows its work with: the neon patch, the spray and rain
// particles, the plate's 3D text and the graphics quality levels.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/world.h"
#include "platform/render/font.h"
#include "platform/render/headless_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/projector.h"
#include "platform/render/quality_levels.h"
#include "platform/render/scene_render.h"
#include "platform/render/text_mesh.h"

namespace carcity {
namespace {

// A world with a headless 160 x 90 renderer and a main camera at z = -6 that looks along +Z. Tests
// read the collected draw items instead of pixels.
struct Scene3d {
  World world;
  // Declared after the world because the font is constructed with the world's log.
  std::shared_ptr<Font> font = std::make_shared<Font>(world.log());
  RenderSystem* render = nullptr;
  Camera* camera = nullptr;
  Scene3d() {
    world.SetService<Font>(font);
    render =
        InstallRenderer(world, std::make_shared<HeadlessRenderer>(world.log(), *font, 160, 90));
    GameObject* cam = world.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    camera = cam->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 1, -6});
  }
  // Gathers what would be drawn without advancing a frame, so a change made just before the call
  // is visible in the result.
  std::vector<DrawItem> Items() {
    FrameData f;
    render->Collect(world, f);
    return f.items;
  }
};

TEST(PaintRender, ProjectorDrawsAFlatPatchWithItsMaterialWithoutShadows) {
  Scene3d s;
  auto neon = std::make_shared<Material>("Additive");
  GameObject* car = s.world.CreateGameObject("Car");
  car->transform()->SetPosition({1, 0, 2});
  GameObject* go = s.world.CreateGameObject("Neon", car->transform());
  auto* p = go->AddComponent<Projector>();
  p->material = neon;
  // The size's first number is the width along x and the second the length along z; the patch has
  // no height.
  p->size = {2, 5};
  auto items = s.Items();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].material, neon.get());
  EXPECT_FALSE(items[0].castShadows);
  Bounds b = items[0].mesh->bounds();
  EXPECT_FLOAT_EQ(b.size().x, 2);
  EXPECT_FLOAT_EQ(b.size().y, 0);
  EXPECT_FLOAT_EQ(b.size().z, 5);
  // Row 0, column 3 of the model matrix is the x translation. The car stands at x = 1 and the neon
  // has no offset of its own, so 1 is expected.
  EXPECT_FLOAT_EQ(items[0].model.at(0, 3), 1);  // follows its object
  go->SetActive(false);
  EXPECT_TRUE(s.Items().empty());
}

TEST(PaintRender, ParticlesEmitAtTheirRateForTheirDurationAndLiveOutTheirLives) {
  Scene3d s;
  auto* ps = s.world.CreateGameObject("Spray")->AddComponent<ParticleSystem>();
  ps->loop = false;
  ps->duration = 0.5f;
  ps->rateOverTime = 100;
  ps->startLifetime = 1;
  // Without randomness the particle counts below are exact.
  ps->randomness = 0;
  ps->material = std::make_shared<Material>("Sprite");
  ps->Play();
  for (int i = 0; i < 30; ++i) ps->Simulate(0.01f);  // 0.3 s
  // 100 per second for 0.3 s gives 30.
  EXPECT_EQ(ps->particleCount(), 30);
  for (int i = 0; i < 40; ++i) ps->Simulate(0.01f);  // past the duration: no more emitted
  // The clock is now at 0.7 s but emission ended at 0.5 s: 100 x 0.5 = 50. The oldest particle is
  // at most 0.7 s old, so none of them has died yet.
  EXPECT_EQ(ps->particleCount(), 50);
  EXPECT_FALSE(ps->isEmitting());
  // The system counts as playing while particles are alive, even when it no longer emits.
  EXPECT_TRUE(ps->isPlaying());
  for (int i = 0; i < 100; ++i) ps->Simulate(0.01f);
  // At 1.7 s even the particles emitted at 0.5 s are past their 1 s life.
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
}

TEST(PaintRender, ParticlesDrawOneQuadEachFacingTheCameraTintedAndFading) {
  Scene3d s;
  GameObject* go = s.world.CreateGameObject("Rain");
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->material = std::make_shared<Material>("Sprite");
  ps->startColor = {0.5f, 0.6f, 1, 0.8f};
  ps->renderMode = ParticleSystem::RenderMode::Stretched;
  // The cap is below the 20 asked for, so Emit has to drop 13.
  ps->maxParticles = 7;
  ps->randomness = 0;
  ps->Emit(20);
  EXPECT_EQ(ps->particleCount(), 7);  // capped
  auto items = s.Items();
  ASSERT_EQ(items.size(), 1u);
  const Mesh& m = *items[0].mesh;
  // Seven quads with four corners and two triangles each: 28 vertices and 14 triangles.
  EXPECT_EQ(m.vertexCount(), 28u);
  EXPECT_EQ(m.triangleCount(), 14u);
  EXPECT_TRUE(m.Problem().empty()) << m.Problem();
  EXPECT_EQ(m.colors[0], Color(0.5f, 0.6f, 1, 0.8f));
  // Every triangle turns its front towards the camera (looking along +Z).
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    Vector3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
            c = m.positions[m.indices[t + 2]];
    // A negative z in the cross product means the normal points towards -Z, where the camera is.
    EXPECT_LT(Vector3::Cross(b - a, c - a).z, 0) << t;
  }
  ps->Simulate(0.95f);  // near the end of a 1 s life: faded
  // Collected again for its effect on the mesh; the returned list is not needed, as the colours
  // are read from the particle system itself.
  s.Items();
  EXPECT_LT(ps->mesh().colors[0].a, 0.2f);
}

TEST(PaintRender, TextMeshLaysOutGlyphQuadsReadFromBehindAndRebuildsOnChange) {
  Scene3d s;
  auto* t = s.world.CreateGameObject("PlateText")->AddComponent<TextMesh>();
  t->text = "AB";
  t->characterSize = 0.01f;
  t->fontSize = 32;
  // Held by reference, so the checks on the two-letter mesh come before the text is changed.
  const Mesh& two = t->mesh();
  ASSERT_EQ(two.vertexCount(), 8u);
  for (const Vector3& n : two.normals) EXPECT_EQ(n, Vector3::back());
  for (size_t i = 0; i < two.indices.size(); i += 3) {
    Vector3 a = two.positions[two.indices[i]], b = two.positions[two.indices[i + 1]],
            c = two.positions[two.indices[i + 2]];
    // Same winding rule as for the particles: the front is turned towards -Z, in line with the
    // normals checked above.
    EXPECT_LT(Vector3::Cross(b - a, c - a).z, 0);
  }
  // Centred on the object: the first letter left of it, the second right.
  EXPECT_LT(two.positions[0].x, 0);
  // Each glyph has four vertices, so index 0 starts the "A" and index 4 starts the "B".
  EXPECT_GT(two.positions[4].x, 0);
  Vector2 size = t->size();
  // A wide range, because the exact width depends on the glyphs of the font.
  EXPECT_GT(size.x, 0.2f);
  EXPECT_LT(size.x, 0.8f);
  t->text = "ABCD";
  // The mesh must follow the text without any explicit rebuild call: four letters make 16
  // vertices.
  EXPECT_EQ(t->mesh().vertexCount(), 16u);
  t->text = "A B";  // spaces make no quad
  EXPECT_EQ(t->mesh().vertexCount(), 8u);
  // Drawn with its own material showing the font atlas in its colour.
  t->color = {0.1f, 0.1f, 0.3f, 1};
  auto items = s.Items();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].material->shader(), "Sprite");
  EXPECT_EQ(items[0].material->color(), Color(0.1f, 0.1f, 0.3f, 1));
  // Compares addresses: the material has to show the font's own atlas, not a texture that looks
  // the same.
  EXPECT_EQ(items[0].material->GetTexture("_MainTex").get(), &s.font->atlas());
}

TEST(PaintRender, FiveQualityLevelsEachChangeWhatTheRendererDoes) {
  Scene3d s;
  const char* names[] = {"Fastest", "Simple", "Good", "Beautiful", "Fantastic"};
  // Collects the five settings of each level; five entries at the end prove that no two levels are
  // alike.
  std::set<std::tuple<bool, float, int, int, int>> distinct;
  // Starts as level 0, so the first pass compares that level with itself and the comparisons hold
  // trivially.
  QualitySettings previous = QualityLevelSettings(0);
  for (int level = 0; level < kQualityLevelCount; ++level) {
    EXPECT_EQ(QualityLevelName(level), names[level]);
    QualitySettings q = QualityLevelSettings(level);
    distinct.insert({q.shadows, q.shadowDistance, q.msaa, q.pixelLightCount, q.textureQuality});
    // Each level costs at least as much as the one below it, in every respect.
    EXPECT_GE(q.pixelLightCount, previous.pixelLightCount);
    EXPECT_GE(q.msaa, previous.msaa);
    // This number runs the other way: a smaller value is the more costly one.
    EXPECT_LE(q.textureQuality, previous.textureQuality);
    EXPECT_GE(q.shadowDistance, previous.shadowDistance);
    EXPECT_TRUE(q.bloom);
    previous = q;
  }
  EXPECT_EQ(distinct.size(), 5u);
  EXPECT_FALSE(QualityLevelSettings(0).shadows);
  EXPECT_TRUE(QualityLevelSettings(4).shadows);
  EXPECT_EQ(QualityLevelName(9), "Fantastic");  // clamped

  // The chosen level has to travel through the world into the frame data that the renderer
  // collects.
  ApplyQualityLevel(s.world, 1);
  FrameData f;
  s.render->Collect(s.world, f);
  EXPECT_EQ(f.quality.pixelLightCount, QualityLevelSettings(1).pixelLightCount);
  EXPECT_EQ(f.quality.shadows, QualityLevelSettings(1).shadows);
}

}  // namespace
}  // namespace carcity
