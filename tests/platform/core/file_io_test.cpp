/*
 * Checks whole-file reading and atomic replacement on a real file system. The fixture gives each
 * of its tests a fresh folder and removes it afterwards. Write tests look at three things: the
 * result, the target's contents, and the folder listing, where a leftover temporary file would
 * show. Read tests concentrate on the size limit, including a device that never ends.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "profile/profile_file.h"
#include "support/allocation_probe.h"
#include "support/unprivileged.h"

namespace carcity {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class ProfileFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the template must be a writable string,
    // and it holds the real folder name afterwards.
    std::string templ = (fs::temp_directory_path() / "carcity-profile-file-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
  }
  void TearDown() override {
    std::error_code ec;
    // A test that stops early may leave the folder read-only, and then its entries could not be
    // deleted. The error_code overloads keep the cleanup from throwing.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  static void Put(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the caller goes on.
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Names in the folder, to see that no temporary file stays behind.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    // Directory iteration has no fixed order; sorting makes the lists comparable.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

Bytes Of(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

TEST_F(ProfileFileTest, WritesANewFileAndReplacesAnOldOne) {
  const std::string path = PathOf("playerInfo.dat");
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(path, Of("first"), &error)) << error;
  EXPECT_EQ(Contents(path), "first");
  ASSERT_TRUE(WriteFileAtomically(path, Of("second, longer"), &error)) << error;
  EXPECT_EQ(Contents(path), "second, longer");
  // Empty content must leave an empty file in place, neither the old text nor a missing file.
  ASSERT_TRUE(WriteFileAtomically(path, {}, &error)) << error;
  EXPECT_EQ(Contents(path), "");
  EXPECT_EQ(Listing(), std::vector<std::string>{"playerInfo.dat"});
}

TEST_F(ProfileFileTest, FailedRenameLeavesTargetAndNoTemporary) {
  // The target is a folder with something in it: the rename over it fails.
  const std::string path = PathOf("playerInfo.dat");
  fs::create_directory(path);
  Put(path + "/keep", "kept");
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(path, Of("new"), &error));
  // The message names the replacing step, so the failure came at the rename and not earlier, when
  // the new content was written.
  EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
  EXPECT_EQ(Contents(path + "/keep"), "kept");
  EXPECT_EQ(Listing(), std::vector<std::string>{"playerInfo.dat"});
}

TEST_F(ProfileFileTest, FolderThatCannotBeWrittenKeepsTheOldFile) {
  const std::string path = PathOf("playerInfo.dat");
  Put(path, "old");
  // Without write permission no entry can be created in the folder, while read and execute for
  // others still let another user reach the old file.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  test::OpenToOthers(dir_.parent_path().string());
  // Root is not held back by permission bits, so the write has to be tried as an ordinary user for
  // the mode above to matter.
  test::AsUnprivileged([&] {
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(path, Of("new"), &error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
  });
  // Gives the owner write access again before the result is inspected.
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(Contents(path), "old");
  EXPECT_EQ(Listing(), std::vector<std::string>{"playerInfo.dat"});
}

TEST_F(ProfileFileTest, MissingFolderFails) {
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(PathOf("no/such/playerInfo.dat"), Of("x"), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(Listing().empty());
}

TEST_F(ProfileFileTest, ReadsWholeFilesUpToTheLimit) {
  const std::string path = PathOf("p.dat");
  Put(path, "0123456789");
  std::string error;
  // The limit is inclusive: 10 bytes pass with a limit of 10 and are refused with 9.
  auto exact = ReadWholeFile(path, 10, &error);
  ASSERT_TRUE(exact) << error;
  EXPECT_EQ(*exact, Of("0123456789"));

  EXPECT_FALSE(ReadWholeFile(path, 9, &error));
  EXPECT_NE(error.find("limit"), std::string::npos) << error;

  Put(path, "");
  auto empty = ReadWholeFile(path, 10, &error);
  // An empty file is a success holding no bytes, which callers can tell from a failed read.
  ASSERT_TRUE(empty) << error;
  EXPECT_TRUE(empty->empty());
}

TEST_F(ProfileFileTest, ReadFailsForMissingFilesAndFolders) {
  std::string error;
  EXPECT_FALSE(ReadWholeFile(PathOf("missing"), 100, &error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
  // On Linux a folder can be opened for reading and fails at the read itself, so no particular
  // wording is expected here.
  EXPECT_FALSE(ReadWholeFile(dir_.string(), 100, &error));
  EXPECT_FALSE(error.empty());
}

TEST(ProfileFileRead, EndlessStreamStopsAtTheLimit) {
  // /dev/zero has no size to check up front; the read must still stop past the limit.
  test::ResetLargestAllocation();
  std::string error;
  EXPECT_FALSE(ReadWholeFile("/dev/zero", 100000, &error));
  EXPECT_NE(error.find("limit"), std::string::npos) << error;
  // The limit plus one byte, enough to notice that more follows, and 4096 of slack: 104097 in all.
  // A buffer grown by doubling to 131072 would fail.
  EXPECT_LE(test::LargestAllocation(), 100001u + 4096u);
}

}  // namespace
}  // namespace carcity
