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

// Runs the game in a window on a virtual display with `args`; its output goes to DIR/log.txt.
// Mesa and libdbus keep some allocations until exit; that is not the game's leak.
int RunWindowed(const fs::path& dir, const std::string& args) {
  std::string cmd = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' '" +
                    std::string(CARCITY_BINARY_DIR) +
                    "/src/app/carcity' --size 1280x720 --data-dir '" + (dir / "data").string() +
                    "' " + args + " >'" + (dir / "log.txt").string() + "' 2>&1";
  return std::system(cmd.c_str());
}

TEST(WindowedSmoke, GarageShowsACarAndItsLabels) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed";
  fs::path dir = fs::temp_directory_path() / ("carcity-smoke-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path shot = dir / "garage.png";
  ASSERT_EQ(RunWindowed(dir, "--frames 30 --screenshot '" + shot.string() + "'"), 0)
      << "see " << (dir / "log.txt");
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
  // A never-painted car is black, standing on the grey turntable in the middle of the screen.
  int black = CountPixels(*img, {450, 270, 860, 460},
                          [](Color32 c) { return c.r < 30 && c.g < 30 && c.b < 35; });
  EXPECT_GT(black, 5000);
  // The car's name is white text at the top centre; the balance green at the top right.
  int white = CountPixels(*img, {500, 20, 780, 90},
                          [](Color32 c) { return c.r > 220 && c.g > 220 && c.b > 220; });
  EXPECT_GT(white, 300);
  int green = CountPixels(*img, {1000, 10, 1280, 80},
                          [](Color32 c) { return c.g > 200 && c.r < 180 && c.b < 180; });
  EXPECT_GT(green, 150);
  fs::remove_all(dir);
}

TEST(WindowedSmoke, BodyShopTriesANonStockHoodOnTheCar) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed";
  fs::path dir = fs::temp_directory_path() / ("carcity-smoke-body-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path stock = dir / "stock.png", scoop = dir / "scoop.png", script = dir / "body.txt";
  {
    std::ofstream s(script);
    // Rain and the turning stand would change the picture between the two shots.
    s << "call Weather.StopRain\ncall CarContainerAnimation.SetRotationIntensity 0\n"
         "click BodyMenuButton\n"
         "click BodyNextCategoryButton\nclick BodyNextCategoryButton\nclick "
         "BodyNextCategoryButton\n"
         "wait 2.5\nscreenshot "
      << stock.string()
      << "\n"
         "click BodyNextPartButton\nclick BodyNextPartButton\n"
         "wait 0.3\nscreenshot "
      << scoop.string() << "\n";
  }
  ASSERT_EQ(RunWindowed(dir, "--script '" + script.string() + "'"), 0)
      << "see " << (dir / "log.txt");
  auto a = LoadPng(stock), b = LoadPng(scoop);
  ASSERT_TRUE(a && b);
  // The panel is open: its yellow title on the dark panel at the right.
  int title = CountPixels(*b, {880, 170, 1120, 215},
                          [](Color32 c) { return c.r > 200 && c.g > 160 && c.b < 120; });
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

TEST(WindowedSmoke, PaintShopShowsTheNewPaintAndThePlateText) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed";
  fs::path dir = fs::temp_directory_path() / ("carcity-smoke-paint-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path lettered = dir / "lettered.png", blank = dir / "blank.png", script = dir / "paint.txt";
  {
    std::ofstream s(script);
    s << "call Weather.StopRain\ncall CarContainerAnimation.SetRotationIntensity 0\n"
         "click PaintMenuButton\n"
         "call ChangeColor.SetR 0.95\ncall ChangeColor.SetG 0.75\ncall ChangeColor.SetB 0.1\n"
         "call ChangeColor.SetMetal 0.5\ncall ChangeColor.SetLivery 2\ncall ChangeColor.UpdateUI\n"
         "call ChangeColor.PlateText CITY42\n"
         "call ModelViewControls.SetYaw 5\ncall ModelViewControls.SetPitch 6\nscroll 400 420 6\n"
         "wait 3\nscreenshot "
      << lettered.string()
      << "\n"
         "call ChangeColor.PlateText\nframes 2\nscreenshot "
      << blank.string() << "\n";
  }
  ASSERT_EQ(RunWindowed(dir, "--script '" + script.string() + "'"), 0)
      << "see " << (dir / "log.txt");
  auto a = LoadPng(lettered), b = LoadPng(blank);
  ASSERT_TRUE(a && b);
  const Region view{380, 300, 785, 500};  // the car's rear, left of the paint panel
  int yellow = CountPixels(*a, view, [](Color32 c) { return c.r > 140 && c.g > 100 && c.b < 90; });
  EXPECT_GT(yellow, 5000) << "the new paint";
  // The letters: dark where the blank plate is bright, all within one plate-sized patch.
  int letters = 0, x0 = 1280, y0 = 720, x1 = 0, y1 = 0;
  for (int y = view.y0; y < view.y1; ++y)
    for (int x = view.x0; x < view.x1; ++x) {
      Color32 p = a->GetPixel(x, y), q = b->GetPixel(x, y);
      bool ink = p.r < 110 && p.g < 110 && p.b < 130;
      bool plate = q.r > 180 && q.g > 180 && q.b > 170;
      if (!ink || !plate) continue;
      ++letters;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1),
      y1 = std::max(y1, y + 1);
    }
  EXPECT_GT(letters, 60);
  EXPECT_LT(x1 - x0, 250);
  EXPECT_LT(y1 - y0, 60);
  fs::remove_all(dir);
}

TEST(WindowedSmoke, LiveryPainterStampsTheHoodAndSavesAPng) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed";
  fs::path dir = fs::temp_directory_path() / ("carcity-smoke-livery-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path before = dir / "before.png", after = dir / "after.png", script = dir / "livery.txt";
  // A white car, a red square brush, one tap on the middle of the hood, then save to slot 1.
  std::ofstream(script)
      << "frames 20\ncall Weather.StopRain\ncall CarContainerAnimation.SetRotationIntensity 0\n"
         "call ChangeColor.SetR 1\ncall ChangeColor.SetG 1\ncall ChangeColor.SetB 1\n"
         "click PaintMenuButton\nclick PaintLiveryButton\nwait 0.5\n"
         "click LiveryDecal36\n"
         "call TexturePainter.GreenDecalMaterial 0\ncall TexturePainter.BlueDecalMaterial 0\n"
         "call TexturePainter.SetBrushSize 0.1\n"
         "tap 20 700\nframes 2\n"
         "screenshot "
      << before.string() << "\ntap 700 355\nframes 2\nscreenshot " << after.string()
      << "\nclick LiverySaveToggle\nclick LiverySaveSlot0\nwait 1\n";
  ASSERT_EQ(RunWindowed(dir, "--script '" + script.string() + "'"), 0)
      << "see " << (dir / "log.txt");
  auto a = LoadPng(before), b = LoadPng(after);
  ASSERT_TRUE(a && b);
  // Around the tap the white hood turned red (lit and toned: red well above green and blue); far
  // from it nothing changed.
  auto red = [](Color32 c) { return c.r > 120 && c.r > c.g + 80 && c.r > c.b + 80; };
  Region hood{640, 320, 780, 400};
  EXPECT_LT(CountPixels(*a, hood, red), 20);
  EXPECT_GT(CountPixels(*b, hood, red), 300);
  int changedFar = 0;
  for (int y = 600; y < 720; ++y)
    for (int x = 0; x < 400; ++x)
      if (a->GetPixel(x, y) != b->GetPixel(x, y)) ++changedFar;
  EXPECT_LT(changedFar, 200);  // only the clock's digits may change there
  // The saved file is a standard RGBA PNG of the canvas with the red stamp in it.
  std::string err;
  auto file = LoadPng(dir / "data" / "Livery" / "Livery_00.png", &err);
  ASSERT_TRUE(file) << err;
  EXPECT_EQ(file->width(), 1024);
  EXPECT_EQ(file->height(), 1024);
  EXPECT_GT(CountPixels(*file, {0, 0, 1024, 1024},
                        [](Color32 c) { return c.r == 255 && c.g == 0 && c.b == 0; }),
            1000);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace carcity

namespace carcity {
namespace {

TEST(WindowedSmoke, DrivesOnATrackWithTheCarOnScreen) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed";
  fs::path dir = fs::temp_directory_path() / ("carcity-smoke-track-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path shot = dir / "track.png", script = dir / "drive.txt";
  std::ofstream(script)
      << "frames 10\nget RaceMode.SpeedKmh\nhold Up 3\nget VehicleController.speed\n"
         "get RaceMode.SpeedKmh\nscreenshot "
      << shot.string() << "\n";
  ASSERT_EQ(RunWindowed(dir, "--scene TrackCircuit --script '" + script.string() + "'"), 0)
      << "see " << (dir / "log.txt");
  std::ifstream log(dir / "log.txt");
  std::string line;
  std::vector<float> speeds;
  while (std::getline(log, line))
    if (line.rfind("RaceMode.SpeedKmh: ", 0) == 0) speeds.push_back(std::stof(line.substr(19)));
  ASSERT_EQ(speeds.size(), 2u);
  EXPECT_LT(speeds[0], 1.f);   // standing at the start
  EXPECT_GT(speeds[1], 20.f);  // and moving after three seconds of throttle
  std::string err;
  auto img = LoadPng(shot, &err);
  ASSERT_TRUE(img) << err;
  // The car is in the lower middle of the picture: its red tail lamps and its dark body.
  int red = CountPixels(*img, {480, 400, 800, 560},
                        [](Color32 c) { return c.r > 170 && c.r > c.g + 80 && c.r > c.b + 80; });
  EXPECT_GT(red, 150);
  int dark = CountPixels(*img, {500, 330, 780, 560},
                         [](Color32 c) { return c.r < 25 && c.g < 25 && c.b < 30; });
  EXPECT_GT(dark, 8000);
  fs::remove_all(dir);
}

// Every car on the stand, painted green, checked by the picture's structure rather than exact
// pixels: the car takes its share of the frame and its paint is most of what it shows.
TEST(WindowedSmoke, EveryCarFillsTheStandInItsPaint) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed";
  fs::path dir = fs::temp_directory_path() / ("carcity-smoke-cars-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path script = dir / "cars.txt";
  const int kCars = 6;
  {
    std::ofstream s(script);
    s << "call Weather.StopRain\ncall CarContainerAnimation.SetRotationIntensity 0\n";
    for (int c = 0; c < kCars; ++c)
      s << "click PaintMenuButton\n"
           "call ChangeColor.SetR 0.1\ncall ChangeColor.SetG 0.75\ncall ChangeColor.SetB 0.2\n"
           "call ChangeColor.SetGloss 0.5\ncall ChangeColor.SetMetal 0\n"
           "click PaintCloseButton\nframes 3\nscreenshot "
        << (dir / ("car" + std::to_string(c) + ".png")).string()
        << "\nclick NextButton\nwait 0.6\n";  // the shops hear of the new car a moment later
  }
  ASSERT_EQ(RunWindowed(dir, "--script '" + script.string() + "'"), 0)
      << "see " << (dir / "log.txt");
  for (int c = 0; c < kCars; ++c) {
    SCOPED_TRACE("car " + std::to_string(c));
    auto img = LoadPng(dir / ("car" + std::to_string(c) + ".png"));
    ASSERT_TRUE(img);
    // Between the labels at the top and the buttons at the bottom.
    const Region stand{200, 150, 1080, 600};
    auto paint = [](Color32 p) { return p.g > p.r + 35 && p.g > p.b + 25; };
    int x0 = 1280, y0 = 720, x1 = 0, y1 = 0, painted = 0;
    for (int y = stand.y0; y < stand.y1; ++y)
      for (int x = stand.x0; x < stand.x1; ++x)
        if (paint(img->GetPixel(x, y))) {
          ++painted;
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1),
          y1 = std::max(y1, y + 1);
        }
    EXPECT_GT(painted, 15000) << "too little paint in view";
    EXPECT_GT(x1 - x0, 1280 / 4) << "the car is too small on the stand";
    EXPECT_GT(y1 - y0, 720 / 8);
    // Its paint is most of the car's outline box (glass, wheels and lamps are the rest).
    EXPECT_GT(painted, (x1 - x0) * (y1 - y0) * 35 / 100);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace carcity
