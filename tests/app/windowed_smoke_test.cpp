// Runs the real game in a window under a virtual X display, a few frames, and checks the
// screenshot for what a player would see: a car on the stand and the labels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/render/png_codec.h"

namespace carcity {
namespace {

namespace fs = std::filesystem;

struct Region {
  int x0, y0, x1, y1;
};

// Pixels in `r` for which `pred` holds.
template <class Pred>
int CountPixels(const Texture2D& t, Region r, Pred pred) {
  int n = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x)
      if (pred(t.GetPixel(x, y))) ++n;
  return n;
}

TEST(WindowedSmoke, GarageShowsACarAndItsLabels) {
  const char* bin = CARCITY_BINARY_DIR;
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  fs::path dir = fs::temp_directory_path() / ("carcity-smoke-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path shot = dir / "garage.png";
  // Mesa and libdbus keep some allocations until exit; that is not the game's leak.
  std::string cmd = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' '" + std::string(bin) +
                    "/src/app/carcity' --size 1280x720 --frames 30 --data-dir '" + (dir / "data").string() +
                    "' --screenshot '" + shot.string() + "' >'" + (dir / "log.txt").string() + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "see " << (dir / "log.txt");
  std::string err;
  auto img = LoadPng(shot, &err);
  ASSERT_TRUE(img) << err;
  ASSERT_EQ(img->width(), 1280);
  ASSERT_EQ(img->height(), 720);

  // Not blank: a real picture has many colours.
  int distinct = 0;
  {
    std::vector<bool> seen(1 << 15);
    for (int y = 0; y < 720; y += 2)
      for (int x = 0; x < 1280; x += 2) {
        Color32 c = img->GetPixel(x, y);
        int key = (c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3);
        if (!seen[key]) seen[key] = true, ++distinct;
      }
  }
  EXPECT_GT(distinct, 200);
  // The first garage car is painted yellow and stands in the middle of the screen.
  int yellow = CountPixels(*img, {400, 220, 880, 480}, [](Color32 c) { return c.r > 140 && c.g > 100 && c.b < 90; });
  EXPECT_GT(yellow, 5000);
  // The car's name is white text at the top centre; the balance green at the top right.
  int white = CountPixels(*img, {500, 20, 780, 90}, [](Color32 c) { return c.r > 220 && c.g > 220 && c.b > 220; });
  EXPECT_GT(white, 300);
  int green = CountPixels(*img, {1000, 10, 1280, 80}, [](Color32 c) { return c.g > 200 && c.r < 180 && c.b < 180; });
  EXPECT_GT(green, 150);
  fs::remove_all(dir);
}

TEST(WindowedSmoke, BodyShopTriesANonStockHoodOnTheCar) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  fs::path dir = fs::temp_directory_path() / ("carcity-smoke-body-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path stock = dir / "stock.png", scoop = dir / "scoop.png", script = dir / "body.txt";
  {
    std::ofstream s(script);
    s << "click BodyMenuButton\n"
         "click BodyNextCategoryButton\nclick BodyNextCategoryButton\nclick BodyNextCategoryButton\n"
         "wait 0.3\nscreenshot " << stock.string() << "\n"
         "click BodyNextPartButton\nclick BodyNextPartButton\n"
         "wait 0.3\nscreenshot " << scoop.string() << "\n";
  }
  std::string cmd = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' '" +
                    std::string(CARCITY_BINARY_DIR) + "/src/app/carcity' --size 1280x720 --script '" +
                    script.string() + "' --data-dir '" + (dir / "data").string() + "' >'" +
                    (dir / "log.txt").string() + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "see " << (dir / "log.txt");
  auto a = LoadPng(stock), b = LoadPng(scoop);
  ASSERT_TRUE(a && b);
  // The panel is open: its yellow title on the dark panel at the right.
  int title = CountPixels(*b, {880, 170, 1120, 215}, [](Color32 c) { return c.r > 200 && c.g > 160 && c.b < 120; });
  EXPECT_GT(title, 100);
  // The tried-on hood changes the car, and only the car.
  int carChanged = 0, uiChanged = 0;
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x) {
      Color32 p = a->GetPixel(x, y), q = b->GetPixel(x, y);
      bool differs = std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 40;
      if (!differs) continue;
      if (x >= 400 && x < 880 && y >= 220 && y < 480)
        ++carChanged;
      else if (x < 840 || y > 610)
        ++uiChanged;
    }
  EXPECT_GT(carChanged, 300);
  EXPECT_LT(uiChanged, 50);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace carcity
