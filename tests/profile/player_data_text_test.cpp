/*
 * Covers the text-facing side of a profile: filling in fallbacks, printing JSON, and setting or
 * clearing one member by name. The cases build a PlayerDataStorage, run a function on it and
 * compare the resulting members or text. Setting and clearing report success as a bool and put a
 * reason in an error string, and a refused edit must leave the profile as it was.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "profile/player_data_codec.h"

namespace carcity {
namespace {

// Null lists and a score of exactly zero are the triggers. A score of -3, an empty list, a list
// whose first entry is false and one of 20 entries pass through unchanged, so nothing is trimmed
// or padded.
TEST(ProfileFallbacks, FillAbsentListsAndZeroIncomeOnly) {
  PlayerDataStorage bare;  // everything null or zero
  ApplyProfileFallbacks(bare);
  EXPECT_EQ(bare.carsUnlocked, std::vector<bool>({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(bare.customBodyUnlocked, std::vector<bool>({1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(bare.customHeadUnlocked, std::vector<bool>({1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(bare.TotalScore, 10);
  EXPECT_FALSE(bare.PlayerName);  // the rules do not touch the name

  PlayerDataStorage stored;
  stored.TotalScore = -3;
  stored.carsUnlocked = std::vector<bool>{};
  stored.customBodyUnlocked = std::vector<bool>{false, true};
  stored.customHeadUnlocked = std::vector<bool>(20, true);
  PlayerDataStorage after = stored;
  ApplyProfileFallbacks(after);
  EXPECT_EQ(after, stored);  // present lists, even empty ones, and non-zero income stay as they are
}

// The name is the empty string here, while the fallback rules leave a missing name null, so
// applying them to an all-zero profile does not give the same result.
TEST(ProfileFallbacks, DefaultProfileIsTheFirstRunProfile) {
  PlayerDataStorage expected;
  expected.TotalScore = 10;
  expected.PlayerName = "";
  expected.carsUnlocked = std::vector<bool>(14, false);
  (*expected.carsUnlocked)[0] = true;
  expected.customBodyUnlocked = std::vector<bool>(6, false);
  (*expected.customBodyUnlocked)[0] = true;
  expected.customHeadUnlocked = std::vector<bool>(7, false);
  (*expected.customHeadUnlocked)[0] = true;
  EXPECT_EQ(MakeDefaultProfile(), expected);
}

TEST(ProfileJson, WritesMembersInOrderWithNullsAndEscapes) {
  PlayerDataStorage p;
  p.currentCar = 2;
  p.money = -40;
  p.TotalScore = 10;
  p.carsUnlocked = std::vector<bool>{true, false};
  p.PlayerName = "a\"b\\c\n\x01\x1f\xc3\xa9\xe2\x82\xbd/";
  p.customBody = 1;
  p.customBodyUnlocked = std::vector<bool>{};
  EXPECT_EQ(ProfileToJson(p),
            R"({"currentCar":2,"money":-40,"TotalScore":10,"carsUnlocked":[true,false],)"
            R"("PlayerName":"a\"b\\c\u000a\u0001\u001fé₽/","customBody":1,"customHead":0,)"
            R"("customBodyUnlocked":[],"customHeadUnlocked":null})");

  p.PlayerName.reset();
  EXPECT_NE(ProfileToJson(p).find(R"("PlayerName":null,)"), std::string::npos);
}

TEST(ProfileJson, ReplacesBytesThatAreNotUtf8) {
  PlayerDataStorage p;
  // A stray continuation byte, a cut-off two-byte sequence, an overlong '/' and a lone surrogate.
  p.PlayerName = std::string("x\x80y\xc3") + "\xc0\xaf" + "\xed\xa0\x80" + "z";
  const std::string json = ProfileToJson(p);
  EXPECT_NE(json.find(R"("PlayerName":"x\ufffdy\ufffd\ufffd\ufffd\ufffd\ufffd\ufffdz")"),
            std::string::npos)
      << json;
}

struct SetCase {
  const char* field;
  const char* value;
  std::function<void(PlayerDataStorage&)> change;  // empty: the assignment must fail
};

// The meaning of a value depends on the kind of member. The text null clears a list, is an
// ordinary name for PlayerName and is an error for a number. An empty value is an empty list, an
// empty name, or again an error. Numbers must fit 32 bits, and surrounding spaces or a plus sign
// are refused.
TEST(ProfileSetField, ParsesEachKindStrictly) {
  using P = PlayerDataStorage&;
  const std::vector<SetCase> cases = {
      {"money", "500", [](P p) { p.money = 500; }},
      {"money", "-2147483648", [](P p) { p.money = INT32_MIN; }},
      {"currentCar", "2147483647", [](P p) { p.currentCar = INT32_MAX; }},
      {"TotalScore", "0", [](P p) { p.TotalScore = 0; }},
      {"customHead", "-0", [](P p) { p.customHead = 0; }},
      {"money", "2147483648", {}},
      {"money", "-2147483649", {}},
      {"money", "", {}},
      {"money", "+5", {}},
      {"money", " 5", {}},
      {"money", "5 ", {}},
      {"money", "0x10", {}},
      {"money", "1e3", {}},
      {"money", "12abc", {}},
      {"money", "null", {}},
      {"carsUnlocked", "1,0,true,false",
       [](P p) {
         p.carsUnlocked = std::vector<bool>{true, false, true, false};
       }},
      {"customBodyUnlocked", "", [](P p) { p.customBodyUnlocked = std::vector<bool>{}; }},
      {"customHeadUnlocked", "null", [](P p) { p.customHeadUnlocked.reset(); }},
      {"carsUnlocked", "1,,0", {}},
      {"carsUnlocked", "1,", {}},
      {"carsUnlocked", ",1", {}},
      {"carsUnlocked", "True", {}},
      {"carsUnlocked", "2", {}},
      {"carsUnlocked", "1, 0", {}},
      {"PlayerName", "Max", [](P p) { p.PlayerName = "Max"; }},
      {"PlayerName", "", [](P p) { p.PlayerName = ""; }},
      {"PlayerName", "null", [](P p) { p.PlayerName = "null"; }},
      {"PlayerName", "a=b, c", [](P p) { p.PlayerName = "a=b, c"; }},
      {"PlayerName", "\xd0\x98\xd0\xb2", [](P p) { p.PlayerName = "\xd0\x98\xd0\xb2"; }},
      {"PlayerName", "bad\xff", {}},
      {"Money", "1", {}},
      {"playerName", "x", {}},
      {"", "1", {}},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(std::string(c.field) + "=" + c.value);
    PlayerDataStorage p = MakeDefaultProfile();
    // Differs from the default 0, so a failed parse that still wrote 0 would show up in the
    // comparison.
    p.money = 77;
    PlayerDataStorage expected = p;
    std::string error;
    const bool ok = SetProfileField(p, c.field, c.value, &error);
    // An empty function tests as false, which marks a case that must fail and leave the profile
    // equal to the copy.
    if (c.change) {
      c.change(expected);
      EXPECT_TRUE(ok) << error;
    } else {
      EXPECT_FALSE(ok);
      EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(p, expected);
  }
}

TEST(ProfileSetField, ErrorNamesTheFieldOrListsTheKnownOnes) {
  PlayerDataStorage p;
  std::string error;
  EXPECT_FALSE(SetProfileField(p, "money", "lots", &error));
  EXPECT_NE(error.find("money"), std::string::npos) << error;
  EXPECT_NE(error.find("lots"), std::string::npos) << error;
  EXPECT_FALSE(SetProfileField(p, "cash", "1", &error));
  EXPECT_NE(error.find("customHeadUnlocked"), std::string::npos) << error;
  EXPECT_FALSE(SetProfileField(p, "cash", "1", nullptr));  // no error text wanted
}

// Numbers have no null state, so clearing money is refused instead of being taken as a reset to 0.
TEST(ProfileClearField, NullsListsAndNameButNotNumbers) {
  PlayerDataStorage p = MakeDefaultProfile();
  std::string error;
  EXPECT_TRUE(ClearProfileField(p, "PlayerName", &error)) << error;
  EXPECT_TRUE(ClearProfileField(p, "customBodyUnlocked", &error)) << error;
  EXPECT_FALSE(p.PlayerName);
  EXPECT_FALSE(p.customBodyUnlocked);
  EXPECT_TRUE(p.carsUnlocked);

  // Taken after the successful clears, so it holds their nulls; the two refused calls must not
  // alter it.
  const PlayerDataStorage before = p;
  EXPECT_FALSE(ClearProfileField(p, "money", &error));
  EXPECT_NE(error.find("money"), std::string::npos);
  EXPECT_FALSE(ClearProfileField(p, "nothing", &error));
  EXPECT_EQ(p, before);
}

}  // namespace
}  // namespace carcity
