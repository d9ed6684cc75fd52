/*
 * Runs the profile store inside a World against a temporary folder and checks what it loads,
 * writes and logs. Loading the scene starts the store, which reads playerInfo.dat, and the tests
 * then inspect its values through SaveManager::instance. Starting another world on the same folder
 * plays the part of the next launch. Further tests cover damaged files, left-over temporary files,
 * a second store and a save that cannot be written.
 */
#include "profile/save_manager.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/core/world.h"
#include "profile/player_data_codec.h"
#include "profile/profile_file.h"

namespace carcity {
namespace {

namespace fs = std::filesystem;

class SaveManagerTest : public ::testing::Test {
 protected:
  // The folder name joins process id and test name, so tests running side by side do not share
  // files. Removing it first clears what an earlier process with the same id may have left.
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("carcity-save-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A world with the store's scene registered, loaded and started.
  std::unique_ptr<World> StartWorld() {
    auto w = std::make_unique<World>();
    // Has to be set before the scene loads, because the store reads its file from this folder as
    // it starts.
    w->dataFolder = dir.string();
    w->RegisterScene(1, "Menu", [](World& world, Scene&) {
      world.CreateGameObject("SaveManager")->AddComponent<SaveManager>();
    });
    w->LoadSceneNow("Menu");
    w->Frame(0.02f);
    return w;
  }
  void WriteProfile(const PlayerDataStorage& p) {
    auto bytes = EncodeProfileNrbf(p);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a store tries to read the file.
    std::ofstream(dir / "playerInfo.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

  fs::path dir;
};

TEST_F(SaveManagerTest, FirstRunGivesAFreshProfileAndWritesNothing) {
  auto w = StartWorld();
  SaveManager* s = SaveManager::instance(*w);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->money, 0);
  EXPECT_EQ(s->TotalScore, 10);
  EXPECT_EQ(s->currentCar, 0);
  ASSERT_TRUE(s->carsUnlocked && s->customBodyUnlocked && s->customHeadUnlocked);
  EXPECT_EQ(s->carsUnlocked->size(), 14u);
  EXPECT_TRUE((*s->carsUnlocked)[0]);
  EXPECT_FALSE((*s->carsUnlocked)[1]);
  EXPECT_EQ(*s->customBodyUnlocked, std::vector<bool>({true, false, false, false, false, false}));
  EXPECT_EQ(s->customHeadUnlocked->size(), 7u);
  EXPECT_EQ(s->customBody, 0);
  EXPECT_EQ(s->customHead, 0);
  EXPECT_EQ(s->PlayerName, "");
  EXPECT_FALSE(fs::exists(dir / "playerInfo.dat"));
}

// The files are written through the codec, not through Save, so they can hold nulls and a zero
// score. Just those are replaced: money 77 and the stored empty or short lists come through as
// they are.
TEST_F(SaveManagerTest, LoadAppliesFallbacksToWhatTheFileLacks) {
  struct Case {
    const char* what;
    PlayerDataStorage stored;
    std::function<void(const SaveManager&)> check;
  };
  PlayerDataStorage noLists;
  noLists.money = 77;
  noLists.TotalScore = 0;
  PlayerDataStorage emptyLists = noLists;
  emptyLists.TotalScore = 25;
  emptyLists.carsUnlocked = std::vector<bool>{};
  emptyLists.customBodyUnlocked = std::vector<bool>{};
  emptyLists.customHeadUnlocked = std::vector<bool>{false, true};
  std::vector<Case> cases = {
      {"null lists and score 0", noLists,
       [](const SaveManager& s) {
         EXPECT_EQ(s.money, 77);
         EXPECT_EQ(s.TotalScore, 10);
         EXPECT_EQ(s.carsUnlocked->size(), 14u);
         EXPECT_EQ(s.customBodyUnlocked->size(), 6u);
         EXPECT_EQ(*s.customHeadUnlocked,
                   std::vector<bool>({true, false, false, false, false, false, false}));
       }},
      {"empty lists stay empty, score kept", emptyLists,
       [](const SaveManager& s) {
         EXPECT_EQ(s.TotalScore, 25);
         EXPECT_TRUE(s.carsUnlocked->empty());
         EXPECT_TRUE(s.customBodyUnlocked->empty());
         EXPECT_EQ(*s.customHeadUnlocked, std::vector<bool>({false, true}));
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteProfile(c.stored);
    auto w = StartWorld();
    c.check(*SaveManager::instance(*w));
  }
}

TEST_F(SaveManagerTest, SaveRoundTripsAndABadFileFallsBackWithOneLogLine) {
  {
    auto w = StartWorld();
    SaveManager* s = SaveManager::instance(*w);
    s->money = 12345;
    s->PlayerName = "Водитель";
    s->customHead = 3;
    (*s->carsUnlocked)[5] = true;
    ASSERT_TRUE(s->Save());
    // The second save has an existing file to replace, where the first had none.
    ASSERT_TRUE(s->Save());
  }
  {
    auto w = StartWorld();
    SaveManager* s = SaveManager::instance(*w);
    EXPECT_EQ(s->money, 12345);
    EXPECT_EQ(s->PlayerName, "Водитель");
    EXPECT_EQ(s->customHead, 3);
    EXPECT_TRUE((*s->carsUnlocked)[5]);
  }
  // An empty file counts as damaged, not as a first run, so it too must give the default values
  // and one log line.
  for (std::string junk :
       {std::string("not a profile"), std::string(), std::string(3000, '\x01')}) {
    std::ofstream(dir / "playerInfo.dat", std::ios::binary) << junk;
    auto w = StartWorld();
    SaveManager* s = SaveManager::instance(*w);
    EXPECT_EQ(s->money, 0);
    EXPECT_EQ(s->TotalScore, 10);
    EXPECT_EQ(w->log().Count("Profile"), 1u) << "junk of " << junk.size() << " bytes";
  }
}

// Files in the data folder whose names start with `prefix`, sorted.
std::vector<std::string> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  // Directory iteration has no specified order, and one caller compares the result with a fixed
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

// A damaged profile is moved aside before anything can replace it, so the player's bytes survive.
TEST_F(SaveManagerTest, ADamagedProfileIsKeptAsideAndTheNextSaveWritesAFreshOne) {
  const std::string junk = "not a profile at all";
  std::ofstream(dir / "playerInfo.dat", std::ios::binary) << junk;
  auto w = StartWorld();
  SaveManager* s = SaveManager::instance(*w);
  s->money = 5;
  ASSERT_TRUE(s->Save());
  const auto aside = FilesStartingWith(dir, "playerInfo.dat.broken-");
  ASSERT_EQ(aside.size(), 1u);
  auto kept = ReadWholeFile((dir / aside[0]).string(), kMaxProfileFileBytes, nullptr);
  ASSERT_TRUE(kept);
  EXPECT_EQ(std::string(kept->begin(), kept->end()), junk);
  EXPECT_EQ(w->log().Count(aside[0]), 1u) << "the log names where the file went";

  // A second damaged file gets a name of its own.
  std::ofstream(dir / "playerInfo.dat", std::ios::binary) << "damaged again";
  // The new store must pick an unused name for the damaged file, or the one kept earlier would be
  // overwritten and the count would stay at 1.
  auto again = StartWorld();
  EXPECT_EQ(FilesStartingWith(dir, "playerInfo.dat.broken-").size(), 2u);
}

// Temporary files a killed save left behind are removed at start; a live writer's are not.
TEST_F(SaveManagerTest, TemporaryFilesOfAKilledSaveAreClearedAtStart) {
  pid_t dead = fork();
  ASSERT_GE(dead, 0);
  // The child leaves through _exit so that it runs none of the exit handlers it inherited from the
  // test process.
  if (dead == 0) _exit(0);
  // Waiting also reaps the child. Until then its id would still exist as a zombie and could pass
  // for a live process.
  ASSERT_EQ(waitpid(dead, nullptr, 0), dead);  // a process id that no longer runs
  const std::string deadTmp = "playerInfo.dat.tmp." + std::to_string(dead) + ".0";
  const std::string liveTmp = "playerInfo.dat.tmp." + std::to_string(getppid()) + ".3";
  // Although this process is running, a file under its own id counts as left over when the store
  // starts.
  const std::string ownTmp = "playerInfo.dat.tmp." + std::to_string(getpid()) + ".7";
  for (const std::string& n : {deadTmp, liveTmp, ownTmp, std::string("playerInfo.dat.tmp.notes")})
    std::ofstream(dir / n) << "half a profile";
  auto w = StartWorld();
  // The notes file stays because its suffix is not a process id, and it sorts last because digits
  // come before letters.
  EXPECT_EQ(FilesStartingWith(dir, "playerInfo.dat.tmp."),
            (std::vector<std::string>{liveTmp, "playerInfo.dat.tmp.notes"}));
}

TEST_F(SaveManagerTest, ASecondStoreNeverReplacesTheFirst) {
  auto w = StartWorld();
  SaveManager* first = SaveManager::instance(*w);
  first->money = 999;  // changed, not saved
  // Loading the scene again creates another SaveManager. The 999 was never saved, so rereading the
  // file or switching to the new object would lose it.
  w->LoadScene("Menu");
  w->Frame(0.02f);
  w->Frame(0.02f);
  EXPECT_EQ(SaveManager::instance(*w), first);
  EXPECT_EQ(first->money, 999);
  EXPECT_EQ(w->FindObjectsOfType<SaveManager>().size(), 2u) << "the second one survives loads too";
}

TEST_F(SaveManagerTest, AFailedSaveKeepsThePreviousFileAndTheValues) {
  auto w = StartWorld();
  SaveManager* s = SaveManager::instance(*w);
  s->money = 10;
  ASSERT_TRUE(s->Save());
  auto before = ReadWholeFile((dir / "playerInfo.dat").string(), kMaxProfileFileBytes, nullptr);
  // Point the store at a folder path that is a regular file: every write must fail.
  fs::path blocker = dir / "blocker";
  std::ofstream(blocker) << "x";
  // Nothing can be created below a regular file whatever the permissions, so the save fails even
  // when the tests run as root. This relies on Save looking up dataFolder at the time of the call.
  w->dataFolder = blocker.string();
  s->money = 20;
  EXPECT_FALSE(s->Save());
  EXPECT_EQ(s->money, 20);
  EXPECT_EQ(w->log().Count("Profile could not be saved"), 1u);
  auto after = ReadWholeFile((dir / "playerInfo.dat").string(), kMaxProfileFileBytes, nullptr);
  EXPECT_EQ(before, after);
}

}  // namespace
}  // namespace carcity
