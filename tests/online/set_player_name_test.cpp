// The online name screen and the menu's way into online play.
#include "online/set_player_name.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "content/room_screen.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "profile/save_manager.h"

namespace carcity {
namespace {

// Opens the name scene in a World of its own over the profile in `folder`. The folder is all that
// one instance hands to the next, so two of them in a row on the same folder stand for two runs of
// the game.
struct NameScreen {
  World w;
  // The data folder is set before the scene is loaded, so the profile is looked for there from the
  // start. The room screen gets an empty builder because these tests need only its name to be
  // known, and the closing frame lets the new screen run once before a test looks at it.
  explicit NameScreen(const std::string& folder) {
    w.dataFolder = folder;
    InstallUi(w);
    w.RegisterScene(kRoomScreenBuildIndex, kRoomScreenSceneName, [](World& w, Scene&) {});
    w.RegisterScene(kPlayerNameBuildIndex, kPlayerNameSceneName, BuildPlayerNameScreen);
    w.LoadSceneNow(kPlayerNameSceneName);
    w.Frame(0.02f);
  }
  SetPlayerName* screen() { return w.FindObjectOfType<SetPlayerName>(); }
  // Answers for the first live object of that name, parents' active state included. A name that
  // matches nothing also reads as not shown.
  bool Shown(const char* name) {
    for (auto& go : w.objects())
      if (go->name == name && !go->destroyed()) return go->activeInHierarchy();
    return false;
  }
  std::string Label(const char* name) { return w.Find(name)->GetComponent<Text>()->text(); }
  void Confirm(const std::string& typed) {
    screen()->PlayerText->SetText(typed);
    screen()->Authorization();
    w.Frame(0.02f);
  }
  std::string Stored() { return SaveManager::instance(w)->PlayerName; }
};

// The tests share one path, so the wipe in SetUp is what keeps a name stored by one test out of
// the next.
class NameScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = ::testing::TempDir() + "carcity_name_screen";
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  std::string folder_;
};

TEST_F(NameScreenTest, AnEmptyProfileAsksForANameAndTheCardIsDrawnAnew) {
  NameScreen s(folder_);
  EXPECT_TRUE(s.Shown("NameInputPanel"));
  EXPECT_FALSE(s.Shown("NameNextButton"));
  std::string age = s.Label("CardAge"), number = s.Label("CardNumber");
  // The prefix must match at position 0 before the number is cut out, because std::stoi throws on
  // text that does not begin with a number. Prefix and text are both measured in bytes, so the
  // Cyrillic letters do not shift the cut.
  ASSERT_EQ(age.rfind("Возраст: ", 0), 0u) << age;
  int years = std::stoi(age.substr(std::string("Возраст: ").size()));
  EXPECT_GE(years, 16);
  EXPECT_LT(years, 25);
  ASSERT_EQ(number.rfind("Нарушитель №", 0), 0u) << number;
  int n = std::stoi(number.substr(std::string("Нарушитель №").size()));
  EXPECT_GE(n, 123456);
  EXPECT_LT(n, 999999);
}

TEST_F(NameScreenTest, NamesOfFourCharactersOrMoreAreStoredAndSaved) {
  struct Case {
    const char* typed;
    bool stored;
  };
  // Characters, not bytes: "Вов" is six bytes and still too short.
  const Case cases[] = {
      {"", false}, {"abc", false}, {"Вов", false}, {"abcd", true}, {"Вова", true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    // Emptied for each case, since a profile that already has a name keeps it: after "abcd" the
    // confirm of "Вова" would change nothing.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    {
      NameScreen s(folder_);
      s.Confirm(k.typed);
      EXPECT_EQ(s.Stored(), k.stored ? k.typed : "");
      // A refused name leaves the entry up for another try; an accepted one opens the way on.
      EXPECT_EQ(s.Shown("NameInputPanel"), !k.stored);
      EXPECT_EQ(s.Shown("NameNextButton"), k.stored);
      EXPECT_EQ(s.Label("CardName"), k.stored ? k.typed : "");
    }
    NameScreen again(folder_);  // what the profile file kept
    EXPECT_EQ(again.Stored(), k.stored ? k.typed : "");
    EXPECT_EQ(again.Shown("NameInputPanel"), !k.stored);
  }
}

TEST_F(NameScreenTest, ANamedProfileKeepsItsName) {
  {
    NameScreen s(folder_);
    s.Confirm("Первый");
  }
  NameScreen s(folder_);
  EXPECT_FALSE(s.Shown("NameInputPanel"));
  s.Confirm("Второй");
  EXPECT_EQ(s.Stored(), "Первый");
  EXPECT_TRUE(s.Shown("NameInputPanel")) << "confirming again shows the entry, as the screen does";
}

TEST_F(NameScreenTest, TheOnlineButtonOpensTheNameScreenUntilTheProfileHasAName) {
  for (const char* name : {"", "Вова"}) {
    World w;
    w.dataFolder = folder_;
    w.RegisterScene(1, "Menu", [](World& w, Scene&) {
      w.CreateGameObject("SaveManager")->AddComponent<SaveManager>();
      w.CreateGameObject("OnlineButton")->AddComponent<OnlineEntry>();
    });
    w.RegisterScene(kRoomScreenBuildIndex, kRoomScreenSceneName, [](World&, Scene&) {});
    w.RegisterScene(kPlayerNameBuildIndex, kPlayerNameSceneName, [](World&, Scene&) {});
    w.LoadSceneNow("Menu");
    w.Frame(0.02f);
    // The SaveManager exists only once the menu is loaded, and Open() picks the scene from the
    // name, so the name is set between the two.
    SaveManager::instance(w)->PlayerName = name;
    w.FindObjectOfType<OnlineEntry>()->Open();
    w.Frame(0.02f);
    // `*name` is the first character, which is zero for "": the empty name expects the name screen
    // and "Вова" the room screen.
    EXPECT_EQ(w.activeScene()->name(), *name ? kRoomScreenSceneName : kPlayerNameSceneName) << name;
  }
}

}  // namespace
}  // namespace carcity
