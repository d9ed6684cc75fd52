// --record writes the player's input as a script; --script replays it to the same result.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/lib/game.h"
#include "app/lib/input_lines.h"
#include "app/lib/script_runner.h"

namespace carcity {
namespace {

namespace fs = std::filesystem;

// Each test gets a folder named after the process and the test, so tests running side by side
// don't share settings. The streams hold the output of the latest Run, which is what the
// assertions after it read.
class RecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("carcity-record-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A headless garage on its own data folder, optionally recording; runs `script`.
  int Run(const std::string& data, const std::string& script, const std::string& record = "") {
    // Both streams outlive a Run, so they are emptied first; otherwise a second Run would append
    // to the first one's text and comparing the two outputs would fail.
    out.str("");
    err.str("");
    GameOptions o;
    o.headless = true;
    o.script = "inline";
    o.record = record;
    o.dataDir = (dir / data).string();
    Game game(o);
    std::string error;
    if (!game.Init(&error)) {
      // ADD_FAILURE is used because the ASSERT macros need a function returning void; the -1 also
      // fails the caller's check for 0 or 2.
      ADD_FAILURE() << error;
      return -1;
    }
    // The game is local and ends with this call, so a later Run carries over only what was left in
    // the data folder.
    return ScriptRunner(game).Run(script, out, err);
  }
  // A file that can't be opened reads as an empty string, which then fails the caller's substring
  // checks.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path dir;
  std::ostringstream out, err;
};

TEST_F(RecordTest, AReplayedSessionEndsInTheSameStoredState) {
  const std::string rec = (dir / "session.txt").string();
  // The player pages to Car3 with keys and a held key, and buys it with the mouse.
  ASSERT_EQ(Run("a", R"(key press Right
hold Right 0.3
wait 0.25
key press Right
click BuyButton
wait 0.1
settings
)",
                rec),
            0)
      << err.str();
  std::string original = out.str();
  // Without this check, two runs that both bought nothing would also compare equal below.
  ASSERT_THAT(original, ::testing::HasSubstr("Money=0\n"));  // Car3 bought with the start money

  std::string script = Read(rec);
  // The recording holds raw events: "key press" and "click" in the script above appear as the
  // downs they caused, not as the commands themselves.
  EXPECT_THAT(script, ::testing::HasSubstr("input key down Right\n"));
  EXPECT_THAT(script, ::testing::HasSubstr("input mouse down 0 "));
  // The replay uses the fresh folder "b", so the purchase has to come from the replayed input and
  // not from settings stored by the first run. The settings command is appended so that the replay
  // prints its store for the comparison.
  ASSERT_EQ(Run("b", script + "settings\n"), 0) << err.str();
  EXPECT_EQ(out.str(), original);
}

TEST_F(RecordTest, EventLinesRoundTripAndBadLinesAreRefused) {
  std::vector<InputEvent> events;
  // Each event starts from the defaults and fills just the fields its type uses. As the loop
  // compares every listed field, it also shows that parsing leaves the unused ones at their
  // defaults.
  auto add = [&](InputEvent::Type t, auto fill) {
    InputEvent e;
    e.type = t;
    fill(e);
    events.push_back(e);
  };
  using T = InputEvent::Type;
  add(T::KeyDown, [](InputEvent& e) { e.key = KeyCode::LeftShift; });
  add(T::KeyUp, [](InputEvent& e) { e.key = KeyCode::W; });
  // The text mixes characters that are awkward in a line-based script: a space, a hash, a
  // backslash, a newline and a backspace. The loop checks that no bare hash reaches the line.
  add(T::Text, [](InputEvent& e) { e.text = "a #b\\c\n\b"; });
  add(T::MouseMove, [](InputEvent& e) { e.position = {12.5f, 700.25f}; });
  add(T::MouseDown, [](InputEvent& e) { e.button = 1, e.position = {0.1f, 3}; });
  add(T::MouseUp, [](InputEvent& e) { e.button = 0, e.position = {1, 2}; });
  add(T::MouseWheel, [](InputEvent& e) { e.delta = {0, -1.5f}; });
  add(T::TouchBegin, [](InputEvent& e) { e.fingerId = 2, e.position = {100, 200}; });
  add(T::TouchMove, [](InputEvent& e) { e.fingerId = 2, e.position = {101, 199}; });
  add(T::TouchEnd, [](InputEvent& e) { e.fingerId = 2, e.position = {101, 199}; });
  add(T::PadAxis, [](InputEvent& e) { e.button = 5, e.delta = {0.337f, 0}; });
  add(T::PadDown, [](InputEvent& e) { e.button = 1; });
  add(T::PadUp, [](InputEvent& e) { e.button = 1; });
  for (const InputEvent& e : events) {
    std::string line = FormatInputEvent(e);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.find('#'), std::string::npos) << line;
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    // Splitting into words loses the exact spacing, so the parser also gets the unsplit remainder
    // after the first space.
    std::string rest = line.substr(line.find(' ') + 1);
    std::string why;
    auto back = ParseInputEvent(words, rest, &why);
    ASSERT_TRUE(back) << line << ": " << why;
    EXPECT_EQ(back->type, e.type) << line;
    EXPECT_EQ(back->key, e.key) << line;
    EXPECT_EQ(back->button, e.button) << line;
    EXPECT_EQ(back->fingerId, e.fingerId) << line;
    EXPECT_EQ(back->position, e.position) << line;
    EXPECT_EQ(back->delta, e.delta) << line;
    EXPECT_EQ(back->text, e.text) << line;
  }
  InputEvent repeat;
  repeat.type = T::KeyDown;
  repeat.key = KeyCode::A;
  repeat.repeat = true;
  EXPECT_EQ(FormatInputEvent(repeat), "");  // a held key is one down and one up

  // The cases cover an unknown event, an unknown action, a missing coordinate, numbers out of
  // range and a non-number. Pad axis 6 is refused while axis 5 round-trips above, so 5 is accepted
  // and 6 is not.
  for (const char* bad : {"input fly", "input key press A", "input mouse move 1",
                          "input mouse down 9 1 1", "input touch begin -1 0 0",
                          "input pad axis 6 0.5", "input pad down 99", "input wheel x 1"}) {
    EXPECT_EQ(Run("c", std::string(bad) + "\n"), 2) << bad;
    EXPECT_THAT(err.str(), ::testing::StartsWith("script line 1: ")) << bad;
  }
}

TEST_F(RecordTest, ActiveTellsTheStateOfShownAndHiddenObjects) {
  // The panel is asked about before and after a refused purchase, so the same name is found both
  // hidden and shown. The last query names a nested object by its path, and each answer repeats
  // the name as it was typed.
  ASSERT_EQ(Run("d",
                "active NotMoneyPanel\nactive CarManager\nclick PreviousButton\nclick BuyButton\n"
                "active NotMoneyPanel\nactive GarageCanvas/NotMoneyPanel/NotMoneyOk\n"),
            0)
      << err.str();
  EXPECT_EQ(out.str(),
            "NotMoneyPanel: false\nCarManager: true\nNotMoneyPanel: "
            "true\nGarageCanvas/NotMoneyPanel/NotMoneyOk: true\n");
  EXPECT_EQ(Run("d", "active Nobody\n"), 2);
  EXPECT_EQ(err.str(), "script line 1: no object named 'Nobody'\n");
}

}  // namespace
}  // namespace carcity

namespace carcity {
namespace {

TEST_F(RecordTest, GetPrintsAReadableFieldOfTheFirstActiveComponent) {
  // The track index is read on both sides of a click and goes from 0 to 1, so get reports the live
  // value. The other two reads cover a larger number and a bool, printed as a word.
  ASSERT_EQ(Run("e",
                "get RaceSelection.TrackSelected\nclick TracksMenuButton\nclick TrackNextButton\n"
                "get RaceSelection.TrackSelected\nget RaceSelection.Money\nget "
                "RaceSelection.ShowLoadingScreen\n"),
            0)
      << err.str();
  EXPECT_EQ(
      out.str(),
      "RaceSelection.TrackSelected: 0\nRaceSelection.TrackSelected: 1\nRaceSelection.Money: 50000\n"
      "RaceSelection.ShowLoadingScreen: true\n");
  struct Case {
    const char* line;
    const char* message;
  };
  // The first two cases separate a known component without that field from a component that isn't
  // there. ".x" has a dot but an empty type name, so it gets the usage message like the case with
  // no dot.
  const Case cases[] = {
      {"get RaceSelection.Nope", "script line 1: RaceSelection has no readable field Nope\n"},
      {"get Nobody.speed", "script line 1: no active Nobody in the loaded scenes\n"},
      {"get RaceSelection", "script line 1: usage: get Type.field\n"},
      {"get .x", "script line 1: usage: get Type.field\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run("e", std::string(c.line) + "\n"), 2) << c.line;
    EXPECT_EQ(err.str(), c.message);
  }
}

}  // namespace
}  // namespace carcity

namespace carcity {
namespace {

// A finger on the on-screen gas pedal of --mobile drives the car; lifting it lets go.
TEST_F(RecordTest, MobilePedalsDriveTheCar) {
  // The game is built here because Run offers no way to choose the mobile controls or the scene.
  GameOptions o;
  o.headless = true;
  o.mobile = true;
  o.script = "inline";
  o.scene = "TrackCircuit";
  o.dataDir = (dir / "m").string();
  Game game(o);
  std::string error;
  ASSERT_TRUE(game.Init(&error)) << error;
  // The gas pedal's centre on a 1280 x 720 screen (canvas 1920 x 1080, anchored bottom right).
  int rc = ScriptRunner(game).Run(
      "frames 10\nget VehicleController.speed\ninput touch begin 0 1166 593\nframes 120\n"
      "get VehicleController.speed\ninput touch end 0 1166 593\nframes 30\n"
      "get VehicleController.throttleInput\n",
      out, err);
  ASSERT_EQ(rc, 0) << err.str();
  std::istringstream lines(out.str());
  std::string first, second, third;
  std::getline(lines, first);
  std::getline(lines, second);
  std::getline(lines, third);
  // The number follows the colon, and stof skips the space before it.
  EXPECT_LT(std::stof(first.substr(first.find(':') + 1)), 1.f);
  EXPECT_GT(std::stof(second.substr(second.find(':') + 1)), 15.f);
  // Letting go is checked on the throttle input instead of the speed, since a car can keep rolling
  // after the pedal is released.
  EXPECT_EQ(third, "VehicleController.throttleInput: 0");
}

}  // namespace
}  // namespace carcity
