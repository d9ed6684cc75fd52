// Builds MS-NRBF records byte by byte for the profile codec tests, straight from the published
// record layouts and independent of the codec's own writer.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace carcity::nrbf_test {

using Bytes = std::vector<uint8_t>;

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline Bytes I32(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
          static_cast<uint8_t>(u >> 24)};
}

// Length-prefixed string: 7 bits of the length per byte, high bit set while more follow.
inline Bytes Lps(std::string_view text) {
  Bytes out;
  auto n = static_cast<uint32_t>(text.size());
  do {
    uint8_t b = n & 0x7f;
    n >>= 7;
    if (n) b |= 0x80;
    out.push_back(b);
  } while (n);
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

// SerializedStreamHeader (0): root id, header id, major, minor.
inline Bytes Header(int32_t rootId = 1, int32_t major = 1, int32_t minor = 0) {
  return Cat({{0x00}, I32(rootId), I32(-1), I32(major), I32(minor)});
}

// BinaryLibrary (12): library id, name.
inline Bytes Library(int32_t id, std::string_view name) {
  return Cat({{0x0C}, I32(id), Lps(name)});
}

// The binary type and additional info each PlayerData_Storage member has in the stream:
// Primitive (0) + Int32 (8), PrimitiveArray (7) + Boolean (1), String (1) without info.
struct MemberType {
  uint8_t binaryType;
  int additionalInfo;  // -1: none
};
inline const std::map<std::string, MemberType>& ProfileMemberTypes() {
  static const std::map<std::string, MemberType> types = {
      {"currentCar", {0, 8}},         {"money", {0, 8}},
      {"TotalScore", {0, 8}},         {"carsUnlocked", {7, 1}},
      {"PlayerName", {1, -1}},        {"customBody", {0, 8}},
      {"customHead", {0, 8}},         {"customBodyUnlocked", {7, 1}},
      {"customHeadUnlocked", {7, 1}},
  };
  return types;
}

// ClassWithMembersAndTypes (5, with library id) or SystemClassWithMembersAndTypes (4, without):
// object id, class name, member count, member names, binary types, additional infos.
inline Bytes ClassRecord(const std::vector<std::string>& members, int32_t libraryId = 2,
                         bool systemClass = false,
                         std::string_view className = "PlayerData_Storage", int32_t objectId = 1) {
  Bytes out = Cat({{static_cast<uint8_t>(systemClass ? 0x04 : 0x05)},
                   I32(objectId),
                   Lps(className),
                   I32(static_cast<int32_t>(members.size()))});
  for (const auto& m : members) out = Cat({out, Lps(m)});
  for (const auto& m : members) out.push_back(ProfileMemberTypes().at(m).binaryType);
  for (const auto& m : members) {
    const int info = ProfileMemberTypes().at(m).additionalInfo;
    if (info >= 0) out.push_back(static_cast<uint8_t>(info));
  }
  if (!systemClass) out = Cat({out, I32(libraryId)});
  return out;
}

inline const std::vector<std::string>& MemberOrder() {
  static const std::vector<std::string> order = {
      "currentCar", "money",      "TotalScore",         "carsUnlocked",      "PlayerName",
      "customBody", "customHead", "customBodyUnlocked", "customHeadUnlocked"};
  return order;
}

inline Bytes Ref(int32_t id) {
  return Cat({{0x09}, I32(id)});
}  // MemberReference
inline Bytes Null() {
  return {0x0A};
}  // ObjectNull
inline Bytes End() {
  return {0x0B};
}  // MessageEnd
inline Bytes Str(int32_t id, std::string_view text) {  // BinaryObjectString
  return Cat({{0x06}, I32(id), Lps(text)});
}

// ArraySinglePrimitive (15): object id, length, primitive type Boolean (1), one byte per entry.
inline Bytes BoolArray(int32_t id, const Bytes& values) {
  return Cat({{0x0F}, I32(id), I32(static_cast<int32_t>(values.size())), {0x01}, values});
}

// BinaryArray (7): object id, array type Single (0), rank 1, length, item type Primitive (0),
// primitive type Boolean (1), one byte per entry.
inline Bytes BoolBinaryArray(int32_t id, const Bytes& values) {
  return Cat({{0x07},
              I32(id),
              {0x00},
              I32(1),
              I32(static_cast<int32_t>(values.size())),
              {0x00, 0x01},
              values});
}

// A plain, valid stream in the game's own order and ids: name "Max", three short lists.
inline Bytes CanonicalStream() {
  return Cat({Header(), Library(2, "Lib"), ClassRecord(MemberOrder()), I32(1), I32(2), I32(3),
              Ref(3), Str(4, "Max"), I32(4), I32(5), Ref(5), Ref(6), BoolArray(3, {1, 0}),
              BoolArray(5, {1}), BoolArray(6, {0, 1, 1}), End()});
}

}  // namespace carcity::nrbf_test
