// The demo level's combat as a player meets it, in a window under a virtual display: walk to the
// weapon stands, pick up the rifle, take it in hand and fire at the crate ahead; the crate gives
// way to its broken copy, the magazine count drops, and the picture at the crate changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/render/png_codec.h"

namespace carcity {
namespace {

namespace fs = std::filesystem;

TEST(WindowedSmoke, RifleShotsBreakTheCrateAhead) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed";
  fs::path dir = fs::temp_directory_path() / ("carcity-shoot-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path script = dir / "shoot.txt", a = dir / "a.png", b = dir / "b.png", log = dir / "log.txt";
  {
    std::ofstream s(script);
    s << "frames 20\naxis Vertical 1\nwait 1.6\naxis Vertical 0\nwait 0.3\nprint InteractText\n"
      << "key press F\nkey press E\nwait 1\nprint WeaponName\nscreenshot " << a.string()
      << "\nhold LeftControl 0.5\nwait 0.3\nprint BulletsCount\nscreenshot " << b.string() << "\n";
  }
  std::string cmd = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' '" +
                    std::string(CARCITY_BINARY_DIR) +
                    "/src/app/carcity' --size 1280x720 --scene CharacterDemo --data-dir '" +
                    (dir / "data").string() + "' --script '" + script.string() + "' >'" +
                    log.string() + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "see " << log;
  std::stringstream out;
  out << std::ifstream(log).rdbuf();
  const std::string text = out.str();
  EXPECT_NE(text.find("InteractText: Press [F] to pick up weapon"), std::string::npos) << text;
  EXPECT_NE(text.find("WeaponName: Rifle"), std::string::npos) << text;
  EXPECT_NE(text.find("BulletsCount: 25/60"), std::string::npos) << text;
  EXPECT_NE(text.find("Crate broke"), std::string::npos) << text;

  std::string err;
  auto before = LoadPng(a, &err);
  ASSERT_TRUE(before) << err;
  auto after = LoadPng(b, &err);
  ASSERT_TRUE(after) << err;
  // The crate stands a little above the middle of the screen: its flat face is one colour
  // before, and broken pieces with their edges, holes and the sky behind them after.
  auto crateLike = [](Color32 c) { return c.r > 150 && c.g > 100 && c.g < 170 && c.b < 110; };
  int intact = 0, still = 0;
  for (int y = 330; y < 410; y += 2)
    for (int x = 600; x < 680; x += 2) {
      bool was = crateLike(before->GetPixel(x, y));
      intact += was;
      still += was && before->GetPixel(x, y) == after->GetPixel(x, y);
    }
  EXPECT_GT(intact, 600) << "the crate is in view before the shots";
  EXPECT_LT(still, intact / 2) << "and looks different after them";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace carcity
