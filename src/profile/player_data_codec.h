// The player profile record and its file encoding.
//
// The profile file holds one MS-NRBF (.NET binary serialisation) stream whose root object is a
// `PlayerData_Storage`. This header gives the record, the encoder that writes exactly the record
// sequence the game has always written, a tolerant but bounds-checked decoder for any well-formed
// stream of that class, and the text helpers used by the `carcity-profile` tool.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace carcity {

// The module name written into the stream's library record on every save. Reading accepts any
// library name.
inline constexpr std::string_view kProfileLibraryName =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// The class name of the root object. Reading requires exactly this name.
inline constexpr std::string_view kProfileClassName = "PlayerData_Storage";

// Sizes of the lists the fallback rules create when a list is absent.
inline constexpr size_t kDefaultCarsUnlockedCount = 14;
inline constexpr size_t kDefaultCustomBodyUnlockedCount = 6;
inline constexpr size_t kDefaultCustomHeadUnlockedCount = 7;
// The work clicker's income per click when the stored value is 0.
inline constexpr int32_t kDefaultTotalScore = 10;

// The record written to the profile file. Member order is the order in the stream. An empty
// optional is a null reference in the stream (no list / no string at all), which is not the same
// as an empty list or an empty text.
struct PlayerDataStorage {
  int32_t currentCar = 0;
  int32_t money = 0;
  int32_t TotalScore = 0;
  std::optional<std::vector<bool>> carsUnlocked;
  std::optional<std::string> PlayerName;  // UTF-8
  int32_t customBody = 0;
  int32_t customHead = 0;
  std::optional<std::vector<bool>> customBodyUnlocked;
  std::optional<std::vector<bool>> customHeadUnlocked;

  bool operator==(const PlayerDataStorage&) const = default;
};

// Encodes `profile` as one MS-NRBF stream: header (root id 1), library record (id 2), the class
// record with member names and types, the member values, one Boolean array record per non-null
// list (ids from 3 upwards in member order, shared with the inline name string) and message end.
// Throws std::length_error only for a text or list longer than 2^31 - 1.
std::vector<uint8_t> EncodeProfileNrbf(const PlayerDataStorage& profile,
                                       std::string_view libraryName = kProfileLibraryName);

struct DecodeResult {
  std::optional<PlayerDataStorage> profile;  // set on success
  std::string error;                         // set on failure: what and at which byte offset

  explicit operator bool() const { return profile.has_value(); }
};

// Decodes one MS-NRBF stream whose root is a `PlayerData_Storage`. Accepts any library name, the
// nine members in any order, null lists and name, arrays as single-primitive or single-dimension
// binary array records anywhere in the stream, the name inline or by reference, and class records
// with or without a library. Rejects anything else, including bytes after the message end. Never
// reads out of bounds, never allocates more than the input size justifies, not recursive.
DecodeResult DecodeProfileNrbf(std::span<const uint8_t> bytes);

// The rules applied after every load, whether or not a file was read: absent lists become lists
// of 14 / 6 / 7 entries with only entry 0 true; a TotalScore of 0 becomes 10. Empty lists stay.
void ApplyProfileFallbacks(PlayerDataStorage& profile);

// A fresh profile, as on the first run without a file: all numbers 0, empty name, then the
// fallback rules (so TotalScore 10 and the three default lists).
PlayerDataStorage MakeDefaultProfile();

// One JSON object keyed by the member names in member order: numbers, lists as arrays of
// true/false, null for absent lists and name. Control characters are written as \u00XX; valid
// UTF-8 passes through, invalid bytes become \ufffd.
std::string ProfileToJson(const PlayerDataStorage& profile);

// Sets one member from text, as the command-line tool takes it:
//  - the Int32 members: a decimal integer in the int32 range, optional leading '-', nothing else;
//  - the lists: comma-separated entries, each 0, 1, true or false; the empty text is an empty
//    list; `null` makes the list absent;
//  - PlayerName: the text itself, verbatim (it must be valid UTF-8; `null` is the name "null").
// On failure returns false, leaves `profile` unchanged and, if `error` is given, says why.
bool SetProfileField(PlayerDataStorage& profile, std::string_view field, std::string_view value,
                     std::string* error);

// Makes a list or PlayerName absent (null in the stream). Fails for the Int32 members and for
// unknown names.
bool ClearProfileField(PlayerDataStorage& profile, std::string_view field, std::string* error);

}  // namespace carcity
