// The on-foot demo level as a player meets it: in a window under a virtual display, the character
// walks forwards and sideways; the screenshots show a figure (not a box) and a world that moved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/render/png_codec.h"

namespace carcity {
namespace {

namespace fs = std::filesystem;

struct Box2 {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, n = 0;
  void Add(int x, int y) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y), ++n;
  }
};

// The character's clothes and skin (lit, so with some range).
bool Shirt(Color32 c) {
  return c.b > 150 && c.b > c.r + 60 && c.b > c.g + 30;
}
bool Skin(Color32 c) {
  return c.r > 150 && c.r > c.g + 25 && c.g > c.b + 10 && c.b > 60;
}
bool Trousers(Color32 c) {
  return c.r < 70 && c.g < 70 && c.b < 90 && c.b >= c.r;
}

// The middle of the screen below the horizon, where the camera keeps the character (the level's
// bluish props stay outside it).
template <class Pred>
Box2 Find(const Texture2D& t, Pred p, int y0 = 330) {
  Box2 b;
  for (int y = y0; y < t.height(); ++y)
    for (int x = 340; x < 940; ++x)
      if (p(t.GetPixel(x, y))) b.Add(x, y);
  return b;
}

TEST(WindowedSmoke, CharacterWalksThroughTheDemoLevelAsAFigure) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed";
  fs::path dir = fs::temp_directory_path() / ("carcity-walk-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path script = dir / "walk.txt", a = dir / "a.png", b = dir / "b.png";
  {
    std::ofstream s(script);
    s << "frames 20\nscreenshot " << a.string() << "\naxis Vertical 1\nwait 2\naxis Vertical 0\n"
      << "axis Horizontal 1\nwait 1.5\naxis Horizontal 0\nwait 0.5\nscreenshot " << b.string()
      << "\n";
  }
  std::string cmd = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' '" +
                    std::string(CARCITY_BINARY_DIR) +
                    "/src/app/carcity' --size 1280x720 --scene CharacterDemo --data-dir '" +
                    (dir / "data").string() + "' --script '" + script.string() + "' >'" +
                    (dir / "log.txt").string() + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "see " << (dir / "log.txt");
  std::string err;
  auto first = LoadPng(a, &err);
  ASSERT_TRUE(first) << err;
  auto last = LoadPng(b, &err);
  ASSERT_TRUE(last) << err;

  for (const Texture2D* img : {&*first, &*last}) {
    // A figure: shirt in the middle, skin (head) above it, dark trousers below it, taller than
    // wide.
    Box2 shirt = Find(*img, Shirt);
    ASSERT_GT(shirt.n, 1500);
    Box2 skin = Find(*img, Skin), legs = Find(*img, Trousers, shirt.y0);
    ASSERT_GT(skin.n, 200);
    ASSERT_GT(legs.n, 800);
    EXPECT_LT(skin.y0, shirt.y0);  // the head is above the shirt
    EXPECT_GT(legs.y1, shirt.y1);  // legs go below it
    int height = legs.y1 - std::min(skin.y0, shirt.y0), width = shirt.x1 - shirt.x0;
    EXPECT_GT(height, 2 * width);  // standing: a tall shape, not a box
    EXPECT_GT(shirt.x0, 300);      // near the middle of the screen
    EXPECT_LT(shirt.x1, 980);
  }
  // The world moved past the camera: much of the picture around the character changed.
  int changed = 0, total = 0;
  for (int y = 120; y < 720; y += 4)
    for (int x = 0; x < 1280; x += 4) {
      if (x > 400 && x < 880) continue;  // the character itself
      Color32 p = first->GetPixel(x, y), q = last->GetPixel(x, y);
      ++total;
      if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 40) ++changed;
    }
  EXPECT_GT(changed, total / 10) << changed << " of " << total;
  fs::remove_all(dir);
}

// Walked into the demo level's ragdoll zone (headless, as a script plays it), the body falls on
// its face, twitches where it lies, and still gets up by itself, and stays up in the zone.
TEST(HeadlessCharacter, TheRagdollZoneDropsTheBodyAndItGetsUp) {
  fs::path dir = fs::temp_directory_path() / ("carcity-ragdoll-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path script = dir / "zone.txt", out = dir / "out.txt";
  {
    std::ofstream s(script);
    s << "frames 20\naxis Vertical -1\naxis Horizontal -0.75\nwait 6.8\naxis Vertical 0\n"
      << "axis Horizontal 0\n";
    for (int i = 0; i < 40; ++i) s << "wait 0.25\nget AdvancedRagdollController.State\n";
  }
  std::string cmd = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(CARCITY_BINARY_DIR) +
                    "/src/app/carcity' --headless --scene CharacterDemo --data-dir '" +
                    (dir / "data").string() + "' --script '" + script.string() + "' >'" +
                    out.string() + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "see " << out;
  std::ifstream in(out);
  std::string line, states;
  while (std::getline(in, line))
    if (line.rfind("AdvancedRagdollController.State: ", 0) == 0) states += line.back();
  ASSERT_EQ(states.size(), 40u);
  EXPECT_EQ(states.front(), '2') << states;                              // ragdolled in the zone
  EXPECT_NE(states.find('3'), std::string::npos) << states;              // and blending back up
  EXPECT_EQ(states.substr(states.size() - 10), "0000000000") << states;  // up, and stays up
  fs::remove_all(dir);
}

}  // namespace
}  // namespace carcity
