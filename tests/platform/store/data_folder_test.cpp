/*
 * Tests the two steps that lead to a usable data folder: choosing its path and creating it. The
 * choice depends on environment variables, so those tests run in a fixture that saves and restores
 * them. Creation works on real files in a temporary folder and is judged by the result, the log
 * and the disk.
 */
#include "platform/store/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/temp_folder.h"

namespace carcity {
namespace {

namespace fs = std::filesystem;

// Sets or unsets the variables a test names and puts the old values back afterwards.
class DataFolderEnv : public testing::Test {
 protected:
  // SetUp and TearDown match saved_ to this list by position. A variable that a test changes must
  // be listed here, or its old value is not put back.
  static constexpr const char* kNames[] = {"CARCITY_DATA", "XDG_DATA_HOME", "HOME"};
  void SetUp() override {
    for (const char* name : kNames) {
      const char* v = std::getenv(name);
      // Copies the text, because a later setenv may invalidate the pointer from getenv. Unset is
      // kept apart from empty so that each can be restored exactly.
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  void TearDown() override {
    for (size_t i = 0; i < saved_.size(); ++i) Set(kNames[i], saved_[i]);
  }
  static void Set(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

 private:
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(DataFolderEnv, ResolutionOrder) {
  using Opt = std::optional<std::string>;
  const Opt unset;
  struct Case {
    std::string overrideDir;
    Opt carcityData, xdgDataHome, home;
    std::string expected;
  };
  // Each case sets or clears all three variables, so nothing carries over from the one before. The
  // flag and CARCITY_DATA are used as given, while the other two get a subfolder added.
  const Case cases[] = {
      {"/flag", "/env", "/xdg", "/home/p", "/flag"},
      {"", "/env", "/xdg", "/home/p", "/env"},
      {"", unset, "/xdg", "/home/p", "/xdg/carcity"},
      {"", "", "/xdg", "/home/p", "/xdg/carcity"},  // an empty variable counts as unset
      {"", unset, unset, "/home/p", "/home/p/.local/share/carcity"},
      {"", unset, "", "/home/p", "/home/p/.local/share/carcity"},
      {"rel/dir", unset, unset, "/home/p", "rel/dir"},
  };
  for (const Case& c : cases) {
    Set("CARCITY_DATA", c.carcityData);
    Set("XDG_DATA_HOME", c.xdgDataHome);
    Set("HOME", c.home);
    EXPECT_EQ(ResolveDataFolder(c.overrideDir), c.expected) << "expected " << c.expected;
  }
}

TEST(EnsureFolder, CreatesNestedFoldersAndReportsWhatItCannotCreate) {
  test::TempFolder tmp;
  test::WriteFile(tmp / "file", "x");
  struct Case {
    std::string dir;
    bool ok;
  };
  // Order matters: the second case needs the folder that the first one made.
  const Case cases[] = {
      {tmp / "a/b/c", true},
      {tmp / "a/b/c", true},  // already there
      {tmp.path() + "/trailing/", true},
      {tmp / "file", false},  // a file stands where the folder should be
      {tmp / "file/sub", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    // A new log for each case keeps the line count from adding up.
    Log log;
    EXPECT_EQ(EnsureFolder(c.dir, log), c.ok);
    EXPECT_EQ(log.Lines().size(), c.ok ? 0u : 1u);
    if (c.ok) {
      EXPECT_TRUE(fs::is_directory(c.dir));
    }
  }
}

}  // namespace
}  // namespace carcity
