// The members of `PlayerDataStorage` as a table, in stream order, so the codec, the JSON writer
// and the field setter walk one list instead of spelling the nine members out each time.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/nrbf_stream.h"
#include "profile/player_data_codec.h"

namespace carcity {

enum class ProfileFieldKind { kInt32, kBoolList, kText };

struct ProfileField {
  std::string_view name;
  ProfileFieldKind kind;
  int32_t PlayerDataStorage::*int32Member = nullptr;
  std::optional<std::vector<bool>> PlayerDataStorage::*listMember = nullptr;
  std::optional<std::string> PlayerDataStorage::*textMember = nullptr;
};

namespace profile_field_detail {
constexpr ProfileField Int(std::string_view name, int32_t PlayerDataStorage::*member) {
  return {name, ProfileFieldKind::kInt32, member, nullptr, nullptr};
}
constexpr ProfileField List(std::string_view name,
                            std::optional<std::vector<bool>> PlayerDataStorage::*member) {
  return {name, ProfileFieldKind::kBoolList, nullptr, member, nullptr};
}
constexpr ProfileField Text(std::string_view name,
                            std::optional<std::string> PlayerDataStorage::*member) {
  return {name, ProfileFieldKind::kText, nullptr, nullptr, member};
}
}  // namespace profile_field_detail

inline constexpr std::array<ProfileField, 9> kProfileFields = {
    profile_field_detail::Int("currentCar", &PlayerDataStorage::currentCar),
    profile_field_detail::Int("money", &PlayerDataStorage::money),
    profile_field_detail::Int("TotalScore", &PlayerDataStorage::TotalScore),
    profile_field_detail::List("carsUnlocked", &PlayerDataStorage::carsUnlocked),
    profile_field_detail::Text("PlayerName", &PlayerDataStorage::PlayerName),
    profile_field_detail::Int("customBody", &PlayerDataStorage::customBody),
    profile_field_detail::Int("customHead", &PlayerDataStorage::customHead),
    profile_field_detail::List("customBodyUnlocked", &PlayerDataStorage::customBodyUnlocked),
    profile_field_detail::List("customHeadUnlocked", &PlayerDataStorage::customHeadUnlocked),
};

// How a member of each kind is typed in the class record.
inline nrbf::BinaryType StreamType(ProfileFieldKind kind) {
  switch (kind) {
    case ProfileFieldKind::kInt32:
      return nrbf::BinaryType::kPrimitive;
    case ProfileFieldKind::kBoolList:
      return nrbf::BinaryType::kPrimitiveArray;
    case ProfileFieldKind::kText:
      break;
  }
  return nrbf::BinaryType::kString;
}

// The index of the member called `name` in kProfileFields, or -1.
inline int FindProfileField(std::string_view name) {
  for (size_t i = 0; i < kProfileFields.size(); ++i) {
    if (kProfileFields[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace carcity
