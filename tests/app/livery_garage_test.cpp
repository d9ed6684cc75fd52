// The livery painter in the real garage, as a player meets it: open it from the paint shop, tap
// the car, save, restart, and see the livery again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "app/lib/game.h"
#include "app/lib/script_runner.h"
#include "content/paint_uv_layout.h"
#include "paint/change_color.h"
#include "paint/livery_files.h"
#include "paint/texture_painter.h"
#include "platform/core/screen.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"
#include "platform/render/png_codec.h"
#include "platform/render/scene_render.h"
#include "profile/prefs.h"

namespace carcity {
namespace {

namespace fs = std::filesystem;

class LiveryGarage : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("carcity-livery-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::unique_ptr<Game> Start(bool mobile = false) {
    GameOptions o;
    o.headless = true;
    o.mobile = mobile;
    o.script = "inline";
    o.dataDir = dir.string();
    auto game = std::make_unique<Game>(o);
    std::string error;
    EXPECT_TRUE(game->Init(&error)) << error;
    game->world().log().SetEcho(false);
    return game;
  }
  int Run(Game& game, const std::string& script) {
    std::ostringstream out, err;
    int rc = ScriptRunner(game).Run(script, out, err);
    EXPECT_EQ(rc, 0) << err.str();
    return rc;
  }
  // The window pixel where the ray from the main camera meets the middle of the car's hood.
  static Vector2 HoodPixel(Game& game) {
    World& w = game.world();
    Camera* cam = Camera::main(w);
    Screen* screen = w.service<Screen>();
    GameObject* body = nullptr;
    for (MeshCollider* c : w.FindObjectsOfType<MeshCollider>())
      if (c->gameObject()->name == "Body") body = c->gameObject();
    EXPECT_NE(body, nullptr);
    if (!body || !cam || !screen) return {};
    Bounds b = body->GetComponent<MeshCollider>()->sharedMesh->bounds();
    Vector3 hood = body->transform()->TransformPoint({0, b.max.y, b.max.z * 0.6f});
    Vector3 s = cam->WorldToScreenPoint(hood, screen->width, screen->height);
    return {s.x, s.y};
  }

  fs::path dir;
};

TEST_F(LiveryGarage, TapOnTheHoodStampsTheTopOfTheShellAndSaveWritesThePng) {
  auto game = Start();
  Run(*game,
      "frames 30\n"
      "call ChangeColor.SetR 1\ncall ChangeColor.SetG 1\ncall ChangeColor.SetB 1\n"
      "click PaintMenuButton\nclick PaintLiveryButton\nwait 0.5\n"
      "click LiveryDecal36\n"
      "call TexturePainter.GreenDecalMaterial 0\ncall TexturePainter.BlueDecalMaterial 0\n");
  auto* p = game->world().FindObjectOfType<TexturePainter>();
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->enabled());
  Vector2 at = HoodPixel(*game);
  std::ostringstream tap;
  tap << "tap " << at.x << " " << at.y << "\n";
  Run(*game, tap.str());
  ASSERT_EQ(p->brushCounter, 1);
  // The decal sits where the hood's texture coordinate puts it: inside the shell's top face.
  GameObject* decal = p->DecalsList[0].get();
  ASSERT_NE(decal, nullptr);
  Vector3 local = decal->transform()->localPosition();
  Rect top = paint_layout::ShellFaces()[2];
  EXPECT_TRUE(top.Contains({local.x + 0.5f, local.y + 0.5f})) << local.x << "," << local.y;

  Run(*game, "call TexturePainter.SaveLivery 2\nwait 1\n");
  fs::path file = LiveryFile(dir, 0, 2);
  auto image = LoadPng(file);
  ASSERT_TRUE(image) << file;
  EXPECT_EQ(image->width(), kLiveryCanvasSize);
  // The stamp is red in the file where the hood is; the rest of the top stays white.
  int px = static_cast<int>((local.x + 0.5f) * image->width());
  int py = static_cast<int>((0.5f - local.y) * image->height());
  EXPECT_EQ(image->GetPixel(px, py), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(image->GetPixel(static_cast<int>(top.x * image->width()) + 4,
                            static_cast<int>((1 - top.y) * image->height()) - 4),
            (Color32{255, 255, 255, 255}));
  EXPECT_EQ(Prefs(game->world()).GetInt("0Livery"), 101);
}

// The script's tap is a mouse click, or a finger with --mobile; both stamp.
TEST_F(LiveryGarage, TapStampsWithTheMouseAndWithAFinger) {
  for (bool mobile : {false, true}) {
    auto game = Start(mobile);
    Run(*game, "frames 30\nclick PaintMenuButton\nclick PaintLiveryButton\nwait 0.5\ntap 5 700\n");
    auto* p = game->world().FindObjectOfType<TexturePainter>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->brushCounter, 0) << "a tap beside the car";
    Vector2 at = HoodPixel(*game);
    std::ostringstream tap;
    tap << "tap " << at.x << " " << at.y << "\n";
    Run(*game, tap.str());
    EXPECT_EQ(p->brushCounter, 1) << (mobile ? "finger" : "mouse");
    std::ostringstream out, err;
    EXPECT_EQ(ScriptRunner(*game).Run("tap 10\n", out, err), 2);
    EXPECT_NE(err.str().find("tap X Y"), std::string::npos) << err.str();
  }
}

// A saved livery comes back after a restart, and a file edited elsewhere is shown as it is.
TEST_F(LiveryGarage, SavedLiveryIsWornAfterARestartAndAnEditedFileShowsAsItIs) {
  {
    auto game = Start();
    Run(*game,
        "frames 30\nclick PaintMenuButton\nclick PaintLiveryButton\nwait 0.5\n"
        "click LiveryDecal36\ncall TexturePainter.BlueDecalMaterial 0\n");
    Vector2 at = HoodPixel(*game);
    std::ostringstream script;
    script << "tap " << at.x << " " << at.y
           << "\nclick LiverySaveToggle\nclick LiverySaveSlot1\nwait 1\n";
    Run(*game, script.str());
  }
  fs::path file = LiveryFile(dir, 0, 1);
  auto saved = LoadPng(file);
  ASSERT_TRUE(saved) << file;

  // What the paint shop puts on the car's body when the garage starts.
  auto baseOf = [](Game& game) {
    auto* cc = game.world().FindObjectOfType<ChangeColor>();
    return cc && !cc->Mat.empty() ? cc->Mat[0]->GetTexture("_MainTex") : nullptr;
  };
  {
    auto game = Start();
    Run(*game, "frames 30\n");
    EXPECT_EQ(Prefs(game->world()).GetInt("0Livery"), 100);
    auto base = baseOf(*game);
    ASSERT_NE(base, nullptr);
    ASSERT_EQ(base->width(), saved->width());
    EXPECT_TRUE(std::equal(saved->pixels().begin(), saved->pixels().end(), base->pixels().begin()));
  }
  // An image program replaces the file with a smaller picture of its own.
  Texture2D edited(256, 256, {10, 200, 30, 255});
  ASSERT_TRUE(SavePng(file, edited));
  {
    auto game = Start();
    Run(*game, "frames 30\n");
    auto base = baseOf(*game);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->width(), 256);
    EXPECT_EQ(base->GetPixel(100, 100), (Color32{10, 200, 30, 255}));
  }
}

}  // namespace
}  // namespace carcity
