/*
 * Checks that profiles survive the trip to the binary stream and back, and that the decoder
 * refuses malformed input with a reason. Encoding is pinned against a hand-written byte sequence,
 * while decoding is fed streams put together from small builders such as Header, ClassRecord and
 * BoolArray. Accepted and rejected layouts sit in two tables that a test loops over. Many rejected
 * streams are CanonicalStream() with one piece swapped by Patched, which keeps the rest well
 * formed. Later tests stress the decoder with truncations, huge declared lengths, random bytes and
 * long runs of records.
 */
#include "profile/player_data_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "profile/nrbf_test_streams.h"
#include "support/allocation_probe.h"

namespace carcity {
namespace {

using namespace nrbf_test;

// Appends raw text bytes, without a length prefix.
Bytes Text(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

// Mixes the states the encoder has to tell apart: a negative number, a filled list, an empty list
// and a null list. The byte-for-byte test spells out this exact profile, so a change here needs a
// matching change in its expected bytes.
PlayerDataStorage KnownProfile() {
  PlayerDataStorage p;
  p.currentCar = 3;
  p.money = -5;
  p.TotalScore = 1234567;
  p.carsUnlocked = std::vector<bool>{true, false, true};
  p.PlayerName = "Zo\xc3\xab";  // "Zoë"
  p.customBody = 2;
  p.customHead = 0;
  p.customBodyUnlocked = std::vector<bool>{};
  p.customHeadUnlocked = std::nullopt;
  return p;
}

// Pins ids as well as values. The root takes id 1 and the library 2, then non-null references are
// numbered in member order: carsUnlocked 3, PlayerName 4, customBodyUnlocked 5. The null
// customHeadUnlocked uses up no id. The string is written in place, whereas the lists leave a
// reference behind and their contents follow after the last member value. Integers are
// little-endian two's complement, which turns -5 into FB FF FF FF.
TEST(ProfileEncode, WritesTheRecordSequenceByteForByte) {
  const Bytes expected = Cat({
      // SerializationHeader: record 0, root id 1, header id -1, major 1, minor 0.
      {0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
       0x00, 0x00},
      // BinaryLibrary: record 12, library id 2, name of 70 bytes.
      {0x0C, 0x02, 0x00, 0x00, 0x00, 0x46},
      Text("Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"),
      // ClassWithMembersAndTypes: record 5, object id 1, class name, 9 members.
      {0x05, 0x01, 0x00, 0x00, 0x00, 0x12},
      Text("PlayerData_Storage"),
      {0x09, 0x00, 0x00, 0x00},
      // ... member names, each length-prefixed.
      {0x0A},
      Text("currentCar"),
      {0x05},
      Text("money"),
      {0x0A},
      Text("TotalScore"),
      {0x0C},
      Text("carsUnlocked"),
      {0x0A},
      Text("PlayerName"),
      {0x0A},
      Text("customBody"),
      {0x0A},
      Text("customHead"),
      {0x12},
      Text("customBodyUnlocked"),
      {0x12},
      Text("customHeadUnlocked"),
      // ... binary types: Primitive x3, PrimitiveArray, String, Primitive x2, PrimitiveArray x2.
      {0x00, 0x00, 0x00, 0x07, 0x01, 0x00, 0x00, 0x07, 0x07},
      // ... additional infos: Int32 x3, Boolean, (none for String), Int32 x2, Boolean x2.
      {0x08, 0x08, 0x08, 0x01, 0x08, 0x08, 0x01, 0x01},
      // ... library id 2.
      {0x02, 0x00, 0x00, 0x00},
      // Member values: currentCar 3, money -5, TotalScore 1234567 (0x0012D687).
      {0x03, 0x00, 0x00, 0x00, 0xFB, 0xFF, 0xFF, 0xFF, 0x87, 0xD6, 0x12, 0x00},
      // carsUnlocked: MemberReference to object 3.
      {0x09, 0x03, 0x00, 0x00, 0x00},
      // PlayerName: BinaryObjectString, object id 4, 4 bytes of UTF-8.
      {0x06, 0x04, 0x00, 0x00, 0x00, 0x04, 0x5A, 0x6F, 0xC3, 0xAB},
      // customBody 2, customHead 0.
      {0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
      // customBodyUnlocked: MemberReference to object 5; customHeadUnlocked: ObjectNull.
      {0x09, 0x05, 0x00, 0x00, 0x00, 0x0A},
      // ArraySinglePrimitive: record 15, object id 3, length 3, Boolean, true false true.
      {0x0F, 0x03, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x01},
      // ArraySinglePrimitive: object id 5, length 0, Boolean.
      {0x0F, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01},
      // MessageEnd.
      {0x0B},
  });
  EXPECT_EQ(EncodeProfileNrbf(KnownProfile()), expected);
}

// The header fills bytes 0 to 16, so the library record begins at 17 with its type, its id covers
// 18 to 21 and the name's length starts at 22. With a two-byte prefix the text begins at 24.
TEST(ProfileEncode, LongTextsGetMultiByteLengthPrefixes) {
  // 300 = 0b10'0101100: low seven bits with the continuation bit (0xAC), then 0x02.
  const Bytes bytes = EncodeProfileNrbf(KnownProfile(), std::string(300, 'L'));
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes[17], 0x0C);
  EXPECT_EQ(bytes[22], 0xAC);
  EXPECT_EQ(bytes[23], 0x02);
  EXPECT_EQ(bytes[24], 'L');
  ASSERT_TRUE(DecodeProfileNrbf(bytes)) << DecodeProfileNrbf(bytes).error;
}

// The codec has to return what it was given without applying the fallback rules: a null list must
// not come back as an empty one, nor a zero TotalScore as 10.
TEST(ProfileRoundTrip, KeepsEveryMemberIncludingNullsAndEmptyLists) {
  PlayerDataStorage allNull;
  allNull.TotalScore = 0;
  PlayerDataStorage empties;
  empties.carsUnlocked = std::vector<bool>{};
  empties.customBodyUnlocked = std::vector<bool>{};
  empties.customHeadUnlocked = std::vector<bool>{};
  empties.PlayerName = "";
  PlayerDataStorage extremes = KnownProfile();
  extremes.currentCar = INT32_MIN;
  extremes.money = INT32_MAX;
  // 5000 letters plus a three-byte and a four-byte character give 5007 bytes, which needs a
  // two-byte length prefix.
  extremes.PlayerName = std::string(5000, 'n') + "\xe2\x82\xbd\xf0\x9f\x9a\x97";
  extremes.carsUnlocked = std::vector<bool>(1000, true);

  for (const PlayerDataStorage& p :
       {KnownProfile(), MakeDefaultProfile(), allNull, empties, extremes}) {
    const DecodeResult r = DecodeProfileNrbf(EncodeProfileNrbf(p));
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(*r.profile, p) << ProfileToJson(p);
  }
}

// One stream the decoder must accept. The function sets just the members that differ from zero or
// null, so a value the decoder invents for another member shows up as a mismatch.
struct AcceptCase {
  const char* name;
  Bytes stream;
  std::function<void(PlayerDataStorage&)> expect;  // applied to an all-zero, all-null profile
};

// The layouts vary member order, object ids, library name, record kinds, and whether referenced
// objects stand before or after the root. RejectsEveryTruncation picks the third entry by index,
// so reordering the table changes what that test covers.
std::vector<AcceptCase> AcceptCases() {
  const std::vector<std::string> reversed(MemberOrder().rbegin(), MemberOrder().rend());
  return {
      {"game order, plain ids", CanonicalStream(),
       [](PlayerDataStorage& p) {
         p.currentCar = 1, p.money = 2, p.TotalScore = 3, p.customBody = 4, p.customHead = 5;
         p.carsUnlocked = std::vector<bool>{true, false};
         p.PlayerName = "Max";
         p.customBodyUnlocked = std::vector<bool>{true};
         p.customHeadUnlocked = std::vector<bool>{false, true, true};
       }},
      {"other library name, members reversed, scattered ids",
       Cat({Header(7), Library(40, "SomeGame.Data, Version=2.1.0.0, Culture=neutral"),
            ClassRecord(reversed, 40, false, "PlayerData_Storage", 7), Ref(90), Ref(12), I32(-8),
            I32(77), Str(13, "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd"), Ref(11), I32(100), I32(200),
            I32(300), BoolArray(90, {0}), BoolArray(11, {1, 1}), BoolArray(12, {}), End()}),
       [](PlayerDataStorage& p) {
         // Values pair with the reversed names: Ref(90) is customHeadUnlocked and resolves to {0},
         // Ref(12) is customBodyUnlocked and resolves to the empty array, and the closing 100,
         // 200, 300 go to TotalScore, money and currentCar. Assigning by usual position instead of
         // by name would fail here.
         p.customHeadUnlocked = std::vector<bool>{false};
         p.customBodyUnlocked = std::vector<bool>{};
         p.customHead = -8, p.customBody = 77;
         p.PlayerName = "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd";
         p.carsUnlocked = std::vector<bool>{true, true};
         p.TotalScore = 100, p.money = 200, p.currentCar = 300;
       }},
      {"system class record, nulls, binary arrays, arrays and string before and after the root",
       Cat({Header(), BoolBinaryArray(5, {1, 0, 0}), ClassRecord(MemberOrder(), 0, true), I32(0),
            I32(0), I32(0), Null(), Ref(4), I32(0), I32(0), Ref(5), Null(), Str(4, ""), End()}),
       [](PlayerDataStorage& p) {
         // PlayerName points forward to string 4 after the root, so it cannot be resolved while
         // the members are being read. customBodyUnlocked points back to array 5 in front of the
         // root.
         p.PlayerName = "";
         p.customBodyUnlocked = std::vector<bool>{true, false, false};
       }},
      {"library records in front of member values, one array referenced twice",
       Cat({Header(), Library(2, "A"), ClassRecord(MemberOrder()), I32(0), I32(0), I32(0),
            Library(20, "B"), Ref(3), Library(21, "C"), Null(), I32(0), I32(0), Ref(3), Ref(3),
            BoolArray(3, {1}), End()}),
       [](PlayerDataStorage& p) {
         // All three lists refer to object 3, so resolving a reference must not use up the array.
         // The library records between the members are not values and must not shift the
         // assignment.
         p.carsUnlocked = p.customBodyUnlocked = p.customHeadUnlocked = std::vector<bool>{true};
       }},
  };
}

TEST(ProfileDecode, AcceptsWellFormedStreamsInAnyLayout) {
  for (const AcceptCase& c : AcceptCases()) {
    SCOPED_TRACE(c.name);
    PlayerDataStorage expected;
    c.expect(expected);
    const DecodeResult r = DecodeProfileNrbf(c.stream);
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(*r.profile, expected);
  }
}

// Replaces the one occurrence of `from` in `stream` by `to`.
Bytes Patched(Bytes stream, const Bytes& from, const Bytes& to) {
  auto it = std::search(stream.begin(), stream.end(), from.begin(), from.end());
  EXPECT_NE(it, stream.end());
  EXPECT_EQ(std::search(it + 1, stream.end(), from.begin(), from.end()), stream.end());
  if (it == stream.end()) return stream;
  // erase returns the position just behind the removed bytes, and inserting there allows a
  // replacement of another length. An empty replacement deletes the piece, which is how array 6
  // vanishes in the "reference to nothing" case.
  it = stream.erase(it, it + static_cast<long>(from.size()));
  stream.insert(it, to.begin(), to.end());
  return stream;
}

// One stream the decoder must refuse, with a fragment its error message has to contain. The
// fragment ties the case to a kind of check, so a stream turned down for an unrelated reason still
// fails the test.
struct RejectCase {
  const char* name;
  Bytes stream;
  const char* errorPart;
};

// Edits keep their surroundings consistent where parsing would otherwise break first. Typing money
// as String, for example, also drops its primitive-type byte, leaving seven infos for nine types,
// so the type check is what fails.
std::vector<RejectCase> RejectCases() {
  const Bytes ok = CanonicalStream();
  const Bytes names = ClassRecord(MemberOrder());
  const Bytes types = {0x00, 0x00, 0x00, 0x07, 0x01, 0x00, 0x00, 0x07, 0x07};
  // Eight entries for nine members, because a String type carries no additional info. The fourth
  // entry belongs to carsUnlocked, so changing it to 0x08 makes that list an Int32 array.
  const Bytes infos = {0x08, 0x08, 0x08, 0x01, 0x08, 0x08, 0x01, 0x01};
  // References 3, 5 and 6 need the arrays below, while 4 is the id of the inline string. Pointing
  // a list at 4 therefore finds an existing object of the wrong kind.
  const Bytes values =
      Cat({I32(1), I32(2), I32(3), Ref(3), Str(4, "Max"), I32(4), I32(5), Ref(5), Ref(6)});
  const Bytes arrays = Cat({BoolArray(3, {1, 0}), BoolArray(5, {1}), BoolArray(6, {0, 1, 1})});
  auto stream = [&](const Bytes& classRecord, const Bytes& vals, const Bytes& tail) {
    return Cat({Header(), Library(2, "Lib"), classRecord, vals, tail});
  };
  // Length prefixes hold seven bits per byte, lowest group first. FF FF FF FF 07 is 2147483647,
  // still a legal length, and fails for want of input. 83 80 80 80 08 is 3 + 8 * 2^28 = 2147483651
  // and passes the limit. A sixth byte is refused even when its bits are all zero.
  return {
      {"empty input", {}, "ends inside"},
      {"not a header", Cat({{0x01}, Bytes(16, 0)}), "no header"},
      {"version 2.0", Patched(ok, Header(), Header(1, 2, 0)), "version"},
      {"wrong class name", Patched(ok, Lps("PlayerData_Storage"), Lps("PlayerData_Storagf")),
       "class is"},
      {"class in a namespace",
       Patched(ok, Lps("PlayerData_Storage"), Lps("Game.PlayerData_Storage")), "class is"},
      {"root id differs from the header", Patched(ok, Header(), Header(9)), "root id"},
      {"eight members",
       Patched(ok, Cat({I32(9), Lps("currentCar")}), Cat({I32(8), Lps("currentCar")})), "members"},
      {"unknown member", Patched(ok, Lps("money"), Lps("monex")), "unknown member"},
      {"member named twice", Patched(ok, Lps("money"), Lps("currentCar")), "twice"},
      {"Int32 member typed as String",
       Patched(ok, Cat({types, infos}),
               Cat({{0x00, 0x01, 0x00, 0x07, 0x01, 0x00, 0x00, 0x07, 0x07},
                    {0x08, 0x08, 0x01, 0x08, 0x08, 0x01, 0x01}})),
       "binary type"},
      {"money as Int64", Patched(ok, infos, {0x08, 0x09, 0x08, 0x01, 0x08, 0x08, 0x01, 0x01}),
       "primitive type"},
      {"list of Int32", Patched(ok, infos, {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x01, 0x01}),
       "primitive type"},
      {"library not defined", Cat({Header(), ClassRecord(MemberOrder(), 2), values, arrays, End()}),
       "library"},
      {"reference to nothing", Patched(ok, BoolArray(6, {0, 1, 1}), {}), "not in the stream"},
      {"list refers to the string", Patched(ok, Ref(5), Ref(4)), "not a Boolean array"},
      {"name refers to an array",
       stream(names, Patched(values, Str(4, "Max"), Ref(3)), Cat({arrays, End()})), "not a string"},
      {"list refers to the library", Patched(ok, Ref(6), Ref(2)), "not a Boolean array"},
      {"duplicate array id", Patched(ok, BoolArray(6, {0, 1, 1}), BoolArray(5, {0})), "twice"},
      {"array takes the root's id", Patched(ok, BoolArray(6, {0, 1, 1}), BoolArray(1, {0})),
       "twice"},
      {"array takes the library's id", Patched(ok, BoolArray(6, {0, 1, 1}), BoolArray(2, {0})),
       "twice"},
      {"zero object id",
       Patched(Patched(ok, Ref(6), Ref(0)), BoolArray(6, {0, 1, 1}), BoolArray(0, {0})),
       "not positive"},
      {"Int32 array record",
       Patched(ok, BoolArray(6, {0, 1, 1}), Cat({{0x0F}, I32(6), I32(1), {0x08}, I32(1)})),
       "not Boolean"},
      {"Boolean byte 2", Patched(ok, BoolArray(5, {1}), BoolArray(5, {2})), "other than 0 or 1"},
      {"two-dimensional binary array",
       Patched(ok, BoolArray(5, {1}),
               Cat({{0x07}, I32(5), {0x02}, I32(2), I32(1), I32(1), {0x00, 0x01}, {1}})),
       "single-dimension"},
      {"binary array of Int32",
       Patched(ok, BoolArray(5, {1}),
               Cat({{0x07}, I32(5), {0x00}, I32(1), I32(1), {0x00, 0x08}, I32(1)})),
       "not an array of Boolean"},
      {"garbage record before the end", Patched(ok, End(), {0x63, 0x0B}),
       "unexpected record type 99"},
      {"second class record", Patched(ok, End(), Cat({names, values, End()})), "second class"},
      {"ClassWithId record", Patched(ok, End(), Cat({{0x01}, I32(30), I32(1), End()})),
       "unexpected record type 1"},
      {"class record without types", Patched(ok, {0x05, 0x01, 0x00}, {0x03, 0x01, 0x00}),
       "unexpected record type 3"},
      {"typed primitive as a list value", Patched(ok, Ref(6), Cat({{0x08, 0x08}, I32(1)})),
       "value record of type 8"},
      {"inline string as a list value", Patched(ok, Ref(6), Str(6, "x")), "value record of type 6"},
      {"null run for members", Patched(ok, Ref(6), {0x0D, 0x01}), "value record of type 13"},
      {"bytes after the end", Cat({ok, {0x00}}), "after the message end"},
      {"no message end", Bytes(ok.begin(), ok.end() - 1), "no message end"},
      {"name not UTF-8",
       Patched(ok, Str(4, "Max"),
               Str(4,
                   "M\xff"
                   "x")),
       "UTF-8"},
      {"name with a UTF-16 surrogate", Patched(ok, Str(4, "Max"), Str(4, "\xed\xa0\x80")), "UTF-8"},
      {"array longer than the input",
       Patched(ok, BoolArray(6, {0, 1, 1}),
               Cat({{0x0F}, I32(6), I32(0x7fffffff), {0x01}, {0, 1, 1}})),
       "exceeds"},
      {"negative array length",
       Patched(ok, BoolArray(6, {0, 1, 1}), Cat({{0x0F}, I32(6), I32(-1), {0x01}, {0, 1, 1}})),
       "negative"},
      {"string longer than the input",
       Patched(ok, Lps("Max"), {0xFF, 0xFF, 0xFF, 0xFF, 0x07, 'M', 'a', 'x'}), "string value"},
      {"length prefix of six bytes", Patched(ok, Lps("Lib"), {0x80, 0x80, 0x80, 0x80, 0x80, 0x00}),
       "library name"},
      {"length prefix past 2^31 - 1",
       Patched(ok, Lps("Lib"), {0x83, 0x80, 0x80, 0x80, 0x08, 'L', 'i', 'b'}), "library name"},
  };
}

TEST(ProfileDecode, RejectsMalformedStreamsWithAReason) {
  for (const RejectCase& c : RejectCases()) {
    SCOPED_TRACE(c.name);
    const DecodeResult r = DecodeProfileNrbf(c.stream);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
  }
}

TEST(ProfileDecode, AcceptsNonMinimalLengthPrefixes) {
  // "Lib" with its length 3 spread over five 7-bit groups.
  const Bytes stream =
      Patched(CanonicalStream(), Lps("Lib"), {0x83, 0x80, 0x80, 0x80, 0x00, 'L', 'i', 'b'});
  EXPECT_TRUE(DecodeProfileNrbf(stream)) << DecodeProfileNrbf(stream).error;
}

// MessageEnd is the last byte, so every shorter prefix is incomplete, from the empty one to the
// one lacking just that byte. Each must fail with a message.
TEST(ProfileDecode, RejectsEveryTruncation) {
  for (const Bytes& full :
       {CanonicalStream(), EncodeProfileNrbf(KnownProfile()), AcceptCases()[2].stream}) {
    ASSERT_TRUE(DecodeProfileNrbf(full));
    for (size_t n = 0; n < full.size(); ++n) {
      const DecodeResult r = DecodeProfileNrbf(std::span(full.data(), n));
      EXPECT_FALSE(r) << "accepted the first " << n << " of " << full.size() << " bytes";
      EXPECT_FALSE(r.error.empty());
    }
  }
}

// Each stream claims far more data or members than it holds. Reserving memory from the claim could
// ask for gigabytes, so a length has to be compared with the bytes left before anything is
// allocated.
TEST(ProfileDecode, HostileLengthsAllocateNothingLarge) {
  const Bytes ok = CanonicalStream();
  const std::vector<Bytes> hostile = {
      Patched(ok, BoolArray(6, {0, 1, 1}), Cat({{0x0F}, I32(6), I32(0x7fffffff), {0x01}})),
      Patched(ok, BoolArray(6, {0, 1, 1}),
              Cat({{0x07}, I32(6), {0x00}, I32(1), I32(0x7ffffff0), {0x00, 0x01}})),
      Patched(ok, Lps("Lib"), {0xFF, 0xFF, 0xFF, 0xFF, 0x07}),
      Patched(ok, Lps("Max"), {0xFE, 0xFF, 0xFF, 0xFF, 0x07}),
      Patched(ok, Cat({I32(9), Lps("currentCar")}), Cat({I32(0x7fffffff), Lps("currentCar")})),
  };
  for (const Bytes& stream : hostile) {
    // Done right before the decode so that building the streams does not count toward the limit.
    test::ResetLargestAllocation();
    EXPECT_FALSE(DecodeProfileNrbf(stream));
    EXPECT_LT(test::LargestAllocation(), 4096u);
  }
}

TEST(ProfileDecode, RejectsRandomBytes) {
  // The fixed seed produces the same 3000 inputs on every run, so a failure can be repeated.
  std::mt19937 rng(20240611);
  for (int i = 0; i < 3000; ++i) {
    Bytes junk(rng() % 400);
    for (auto& b : junk) b = static_cast<uint8_t>(rng());
    // Half of them start like a real stream, so the record parser gets to see them.
    const Bytes header = Header();
    if (i % 2) junk.insert(junk.begin(), header.begin(), header.end());
    EXPECT_FALSE(DecodeProfileNrbf(junk));
  }
}

TEST(ProfileDecode, ManyRecordsDoNotRecurse) {
  // Thousands of library records in front of one member value: handled in a loop.
  Bytes libs;
  // Makes 59900 records with ids from 100 up, clear of the ids 1 to 6 in the canonical stream,
  // since a repeated id is an error. A parser calling itself once per skipped record would need
  // that many stack frames.
  for (int id = 100; id < 60000; ++id) {
    const Bytes lib = Library(id, "");
    libs.insert(libs.end(), lib.begin(), lib.end());
  }
  const Bytes stream = Patched(CanonicalStream(), Ref(3), Cat({libs, Ref(3)}));
  EXPECT_TRUE(DecodeProfileNrbf(stream)) << DecodeProfileNrbf(stream).error;
}

}  // namespace
}  // namespace carcity
