/*
 * Runs short command scripts against a headless game and checks the exit status, the printed text
 * and the error text. Each test has its own data folder, and each run builds a new Game on it, so
 * whatever one run saves is where the next run in that test starts. A run first empties both
 * streams, so a test must read or copy them before running again. Status 0 means the script
 * finished, 2 that it stopped on a mistake or could not be read, and -1 that the game did not
 * start. The last test leaves the runner out and checks which server options Init refuses.
 */
#include "app/lib/script_runner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/lib/game.h"

namespace carcity {
namespace {

namespace fs = std::filesystem;

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side apart, and the test name keeps the
    // tests of one process apart.
    dir = fs::temp_directory_path() /
          ("carcity-script-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that crashed never reached TearDown, and its process id can come round again. Saved
    // money or cars left in the folder would change the results.
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Starts a headless game in the garage on `dir` and runs `script`; returns the exit status.
  int RunScript(const std::string& script) {
    out.str("");
    err.str("");
    GameOptions o;
    o.headless = true;
    // The commands reach the runner through Run below, not through this option.
    o.script = "inline";
    o.dataDir = dir.string();
    Game game(o);
    std::string error;
    // ASSERT_* cannot be used in a function that returns int, so the failure is recorded by hand;
    // -1 matches neither status the tests expect.
    if (!game.Init(&error)) {
      ADD_FAILURE() << error;
      return -1;
    }
    return ScriptRunner(game).Run(script, out, err);
  }
  // Like RunScript, but the runner opens the path itself. The game starts first, so an unreadable
  // script shows up as the runner's status and message, not as a failed Init.
  int RunScriptFile(const std::string& path) {
    out.str("");
    err.str("");
    GameOptions o;
    o.headless = true;
    o.script = path;
    o.dataDir = dir.string();
    Game game(o);
    std::string error;
    if (!game.Init(&error)) {
      ADD_FAILURE() << error;
      return -1;
    }
    return ScriptRunner(game).RunFile(path, out, err);
  }

  fs::path dir;
  std::ostringstream out, err;
};

TEST_F(ScriptTest, APlayerBuysChoosesAndFindsItAllAfterARestart) {
  // Three clicks lead from car 0 to car 3, hence 3CarUnlocked and CarSelected=3. The balance ends
  // at 50000 - 50000 = 0, so having exactly the price is enough.
  ASSERT_EQ(RunScript(R"(# fresh install
print MoneyText
print CarName
click NextButton
click NextButton
click NextButton   # the fourth car costs exactly the start money
print CarPrice
click BuyButton
print MoneyText
print Locked
settings
)"),
            0)
      << err.str();
  // Other panels (music, options) may store keys of their own; these are the purchase's, sorted.
  EXPECT_THAT(out.str(), ::testing::StartsWith("MoneyText: 50000 $\n"
                                               "CarName: Tova Pipit\n"
                                               "CarPrice: 50000 $\n"
                                               "MoneyText: 0 $\n"
                                               "Locked: Unlocked\n"
                                               "3CarUnlocked=1\n"
                                               "CarSelected=3\n"
                                               "Money=0\n"));

  // A new run on the same data folder: the car is owned and chosen; another is too dear now.
  ASSERT_EQ(
      RunScript(
          "print CarName\nprint Locked\nclick PreviousButton\nclick BuyButton\nprint NotMoneyText\n"
          "click NotMoneyOk\nclick BackButton\nprint CarName\n"),
      0)
      << err.str();
  // The failed purchase was tried on the car before the owned one; the last line shows that going
  // back returns to the owned car.
  EXPECT_EQ(out.str(),
            "CarName: Brannock Hammer\n"
            "Locked: Unlocked\n"
            "NotMoneyText: Not enough money\n"
            "CarName: Brannock Hammer\n");
}

// A scripted visit that spends in every shop and then buys a car pays exactly every price once.
TEST_F(ScriptTest, SpendingInEveryShopThenBuyingACarPaysEveryPrice) {
  // A new folder starts with 50000, and the four purchases add up to 10500, leaving 39500. A price
  // charged twice or not at all would change that one number.
  ASSERT_EQ(RunScript("click PerformanceMenuButton\nclick PerfNextLevelButton\n"
                      "click PerfBuyButton\nclick PerfBackButton\n"
                      "click BodyMenuButton\nclick BodyNextPartButton\n"
                      "click BodyBuyButton\nclick BodyBackButton\n"
                      "call CarRepairSystem.SetCarLife 40\nframes 1\n"
                      "click RepairButton\nclick RepairCloseButton\n"
                      "click BuyButton\nprint MoneyText\n"),
            0)
      << err.str();
  // Engine stage 1 (2500), front bumper 1 (1200), a repair of damage level 1 (1800), Car0 (5000).
  EXPECT_EQ(out.str(), "MoneyText: 39500 $\n");
}

// A scripted run shows the same date and time every run, however long it lasts.
TEST_F(ScriptTest, TheDateAndClockAreTheSameEveryRun) {
  // 61 seconds is more than a minute, so a running clock would show a different minute in the
  // second print.
  ASSERT_EQ(RunScript("print DateHourStamp\nwait 61\nprint DateHourStamp\n"), 0) << err.str();
  // Copied because the next run empties the stream.
  const std::string first = out.str();
  ASSERT_EQ(RunScript("print DateHourStamp\n"), 0) << err.str();
  const std::string second = out.str();
  std::istringstream lines(first);
  std::string a, b;
  std::getline(lines, a);
  std::getline(lines, b);
  // Two empty lines would also compare equal below.
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, b) << "a minute of game time later";
  EXPECT_EQ(second, a + "\n");
  EXPECT_NE(a.find("2024"), std::string::npos) << a;
  EXPECT_NE(a.find("12:00"), std::string::npos) << a;
}

TEST_F(ScriptTest, CallsKeysWaitsAndTheProfile) {
  // Each print follows a different way of changing the car: key presses, a call with an index, and
  // a held key.
  ASSERT_EQ(
      RunScript(
          "key press Right\nkey press Right\nprint CarName\ncall CarSelector.SetCarFromList 5\n"
          "print CarName\nhold Left 0.2\nwait 0.5\nprint CarName\nprofile\n"),
      0)
      << err.str();
  EXPECT_EQ(
      out.str(),
      "CarName: Velto Arco\n"
      "CarName: Zefira Strale\n"
      "CarName: Granitt Trailhound\n"
      "{\"currentCar\":0,\"money\":0,\"TotalScore\":10,\"carsUnlocked\":[true,false,false,false,"
      "false,"
      "false,false,false,false,false,false,false,false,false],\"PlayerName\":\"\",\"customBody\":0,"
      "\"customHead\":0,\"customBodyUnlocked\":[true,false,false,false,false,false],"
      "\"customHeadUnlocked\":[true,false,false,false,false,false,false]}\n");
}

TEST_F(ScriptTest, MistakesStopTheScriptNamingTheLine) {
  struct Case {
    std::string script;
    std::string message;
  };
  // Blank and comment lines count towards the line number, as the second case shows. The long run
  // of digits exceeds 64 bits and 1e999 exceeds a double; both must be refused, not clamped. The
  // last case has a command name of 1048576 characters, which the message must repeat in full.
  std::vector<Case> cases = {
      {"frames 1\nfly away\n", "script line 2: unknown command 'fly'"},
      {"# comment\n\nclick NoSuchButton\n", "script line 3: no active object named 'NoSuchButton'"},
      {"click NotMoneyOk\n", "script line 1: no active object named 'NotMoneyOk'"},  // hidden panel
      {"call CarSelector.Fly\n", "script line 1: CarSelector has no method Fly"},
      {"call Nobody.Next\n", "script line 1: no active Nobody in the loaded scenes"},
      {"call CarSelector.SetCarFromList text\n",
       "script line 1: CarSelector.SetCarFromList does not take that argument"},
      {"key press NotAKey\n", "script line 1: unknown key 'NotAKey'"},
      {"axis Vertical\n", "script line 1: usage: axis NAME VALUE"},
      {"axis Vertical 2\n", "script line 1: '2' is not an axis value from -1 to 1"},
      {"axis Vertical fast\n", "script line 1: 'fast' is not an axis value from -1 to 1"},
      {"wait soon\n", "script line 1: wait time must be a number of seconds, not 'soon'"},
      {"scene Nowhere\n", "script line 1: there is no scene named 'Nowhere'"},
      {"print CarManager\n", "script line 1: 'CarManager' is not a text label"},
      {"print\n", "script line 1: usage: print NAME"},
      {"frames 99999999999999999999\n",
       "script line 1: '99999999999999999999' is not a frame count"},
      {"wait 1e999\n", "script line 1: wait time must be a number of seconds, not '1e999'"},
      {"frames 1\n\n" + std::string(1 << 20, 'x') + "\n",
       "script line 3: unknown command '" + std::string(1 << 20, 'x') + "'"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(RunScript(c.script), 2) << c.script;
    EXPECT_EQ(err.str(), c.message + "\n") << c.script;
  }
}

TEST_F(ScriptTest, BlanksAndCommentsAfterTheLastWordAreNotPartOfIt) {
  const fs::path shot = dir / "shot.png";
  // If the blanks before # were kept, the screenshot's file name would end in spaces and the check
  // for the file would fail.
  ASSERT_EQ(RunScript("call CarSelector.SetCarFromList 5   # the sixth car\nprint CarName\n"
                      "screenshot " +
                      shot.string() + "  # for the report\n"),
            0)
      << err.str();
  EXPECT_EQ(out.str(), "CarName: Zefira Strale\n");
  EXPECT_TRUE(fs::exists(shot));
}

TEST_F(ScriptTest, ScriptFilesThatCannotBeRead) {
  const std::string missing = (dir / "missing.txt").string();
  EXPECT_EQ(RunScriptFile(missing), 2);
  EXPECT_EQ(err.str(), "script " + missing + " cannot be read\n");
  // This relies on the run above having started a game, since SetUp leaves no folder behind.
  const std::string folder = dir.string();  // made by the game for its data
  EXPECT_EQ(RunScriptFile(folder), 2);
  EXPECT_EQ(err.str(), "script " + folder + " is a folder\n");
}

TEST_F(ScriptTest, ServerPortMustBeAWholeNumberInRange) {
  // 4294967377 is 2^32 + 81, so a port cut to 32 bits would pass as 81. The others are digits
  // followed by letters, an empty port, and zero.
  for (std::string server : {"127.0.0.1:4294967377", "127.0.0.1:80abc", "127.0.0.1:", "h:0"}) {
    GameOptions o;
    o.headless = true;
    o.dataDir = dir.string();
    o.server = server;
    // Built here and not through RunScript, which would record the expected Init failure as a test
    // failure.
    Game game(o);
    std::string error;
    EXPECT_FALSE(game.Init(&error)) << server;
    EXPECT_EQ(error, "--server takes HOST[:PORT], not '" + server + "'");
  }
}

}  // namespace
}  // namespace carcity
