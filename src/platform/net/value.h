#pragma once
// Argument values of remote calls and instantiation data: int32, float, bool, text, 2D and 3D
// vectors, quaternions (x, y, z, w) and arrays of any one of those.
#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/net/bytes.h"

namespace carcity::net {

using Vec2 = std::array<float, 2>;
using Vec3 = std::array<float, 3>;
using Quat = std::array<float, 4>;  // x, y, z, w; identity is {0, 0, 0, 1}

inline constexpr Quat kIdentityQuat = {0.f, 0.f, 0.f, 1.f};

// The wire tag of a value is its index in this variant; do not reorder.
using Value =
    std::variant<int32_t, float, bool, std::string, Vec2, Vec3, Quat, std::vector<int32_t>,
                 std::vector<float>, std::vector<bool>, std::vector<std::string>, std::vector<Vec2>,
                 std::vector<Vec3>, std::vector<Quat>>;
using Values = std::vector<Value>;

enum class ValueType : uint8_t {
  kInt32,
  kFloat,
  kBool,
  kText,
  kVec2,
  kVec3,
  kQuat,
  kInt32Array,
  kFloatArray,
  kBoolArray,
  kTextArray,
  kVec2Array,
  kVec3Array,
  kQuatArray,
};
inline constexpr uint8_t kValueTypeCount = 14;

inline ValueType TypeOf(const Value& v) {
  return static_cast<ValueType>(v.index());
}
const char* ValueTypeName(ValueType t);

// u8 count, then tag + payload per value.
void WriteValues(ByteWriter& w, const Values& values);
// Reads at most max_count values; fails the reader on unknown tags or over-long arrays or text.
Values ReadValues(ByteReader& r, std::size_t max_count);
// Whether values can be sent: count, array lengths, text length and content within limits.
bool CheckValues(const Values& values, std::size_t max_count, std::string* why);

}  // namespace carcity::net
