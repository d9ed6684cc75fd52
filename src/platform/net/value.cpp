/*
 * Turns argument lists into bytes and back, and checks a list against the size and text limits.
 * Writing puts each variant's index down as a tag byte and lets Writer add the payload; reading
 * switches on that tag and calls the matching typed reader, so both directions must agree on
 * variant order, element order and widths. Read errors travel in the ByteReader instead of a
 * return value: the loops stop once it has failed, and ReadValues then hands back an empty list.
 */
#include "platform/net/value.h"

#include "platform/net/limits.h"

namespace carcity::net {
namespace {

template <std::size_t N>
void WriteFloats(ByteWriter& w, const std::array<float, N>& a) {
  for (float f : a) w.F32(f);
}

template <std::size_t N>
std::array<float, N> ReadFloats(ByteReader& r) {
  std::array<float, N> a{};
  for (auto& f : a) f = r.F32();
  return a;
}

struct Writer {
  ByteWriter& w;
  void operator()(int32_t v) { w.I32(v); }
  void operator()(float v) { w.F32(v); }
  void operator()(bool v) { w.Bool(v); }
  void operator()(const std::string& v) { w.Str(v); }
  void operator()(const Vec2& v) { WriteFloats(w, v); }
  void operator()(const Vec3& v) { WriteFloats(w, v); }
  void operator()(const Quat& v) { WriteFloats(w, v); }
  // A u16 count, then the elements through the overloads above, with no tag of their own: the
  // int32 array {7, 9} becomes count 2 and two int32 values.
  template <typename T>
  void operator()(const std::vector<T>& v) {
    w.U16(static_cast<uint16_t>(v.size()));
    // The cast gives the overloads an exact T even where a std::vector<bool> element comes back as
    // a proxy object.
    for (const auto& e : v) (*this)(static_cast<T>(e));
  }
};

template <typename T>
T ReadOne(ByteReader& r) {
  if constexpr (std::is_same_v<T, int32_t>) return r.I32();
  if constexpr (std::is_same_v<T, float>) return r.F32();
  if constexpr (std::is_same_v<T, bool>) return r.Bool();
  if constexpr (std::is_same_v<T, std::string>) return r.Str(kMaxStringValueBytes);
  if constexpr (std::is_same_v<T, Vec2>) return ReadFloats<2>(r);
  if constexpr (std::is_same_v<T, Vec3>) return ReadFloats<3>(r);
  if constexpr (std::is_same_v<T, Quat>) return ReadFloats<4>(r);
}

template <typename T>
std::vector<T> ReadArray(ByteReader& r) {
  uint16_t n = r.U16();
  // Checked before the reserve, so a count taken from the wire cannot ask for more than
  // kMaxArrayElements slots.
  if (n > kMaxArrayElements) {
    r.Fail();
    return {};
  }
  std::vector<T> out;
  out.reserve(n);
  for (uint16_t i = 0; i < n && r.ok(); ++i) out.push_back(ReadOne<T>(r));
  return out;
}

Value ReadValue(ByteReader& r, uint8_t tag) {
  switch (static_cast<ValueType>(tag)) {
    case ValueType::kInt32:
      return ReadOne<int32_t>(r);
    case ValueType::kFloat:
      return ReadOne<float>(r);
    case ValueType::kBool:
      return ReadOne<bool>(r);
    case ValueType::kText:
      return ReadOne<std::string>(r);
    case ValueType::kVec2:
      return ReadOne<Vec2>(r);
    case ValueType::kVec3:
      return ReadOne<Vec3>(r);
    case ValueType::kQuat:
      return ReadOne<Quat>(r);
    case ValueType::kInt32Array:
      return ReadArray<int32_t>(r);
    case ValueType::kFloatArray:
      return ReadArray<float>(r);
    case ValueType::kBoolArray:
      return ReadArray<bool>(r);
    case ValueType::kTextArray:
      return ReadArray<std::string>(r);
    case ValueType::kVec2Array:
      return ReadArray<Vec2>(r);
    case ValueType::kVec3Array:
      return ReadArray<Vec3>(r);
    case ValueType::kQuatArray:
      return ReadArray<Quat>(r);
  }
  // Reached for a tag of 14 or more, as the cast above does not check the range. The zero only
  // fills the return type; ReadValues drops it because the reader has failed.
  r.Fail();
  return int32_t{0};
}

}  // namespace

const char* ValueTypeName(ValueType t) {
  // Same order as ValueType, since the enum value is the index: 3 gives "text", 10 gives "text[]".
  static constexpr const char* kNames[kValueTypeCount] = {
      "int32",   "float",   "bool",   "text",   "Vector2",   "Vector3",   "Quaternion",
      "int32[]", "float[]", "bool[]", "text[]", "Vector2[]", "Vector3[]", "Quaternion[]"};
  auto i = static_cast<uint8_t>(t);
  return i < kValueTypeCount ? kNames[i] : "unknown";
}

void WriteValues(ByteWriter& w, const Values& values) {
  w.U8(static_cast<uint8_t>(values.size()));
  for (const auto& v : values) {
    w.U8(static_cast<uint8_t>(v.index()));
    std::visit(Writer{w}, v);
  }
}

Values ReadValues(ByteReader& r, std::size_t max_count) {
  uint8_t n = r.U8();
  if (n > max_count) {
    r.Fail();
    return {};
  }
  Values out;
  out.reserve(n);
  // The argument r.U8() takes the tag off the reader before ReadValue's body starts on the
  // payload.
  for (uint8_t i = 0; i < n && r.ok(); ++i) out.push_back(ReadValue(r, r.U8()));
  // All or nothing: if the third of three values fails, the first two are dropped too.
  if (!r.ok()) out.clear();
  return out;
}

// Stops at the first bad value and names it by its zero-based index, as in "value 1 (text) is too
// long or holds bad text". `why` may be null and is left alone on success.
bool CheckValues(const Values& values, std::size_t max_count, std::string* why) {
  auto fail = [why](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
  if (values.size() > max_count) return fail("more than " + std::to_string(max_count) + " values");
  auto text_ok = [](const std::string& s) {
    return s.size() <= kMaxStringValueBytes && IsCleanText(s);
  };
  for (std::size_t i = 0; i < values.size(); ++i) {
    const Value& v = values[i];
    bool ok = std::visit(
        [&](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, std::string>) {
            return text_ok(x);
          } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
            if (x.size() > kMaxArrayElements) return false;
            for (const auto& s : x)
              if (!text_ok(s)) return false;
            return true;
          } else if constexpr (requires {
                                 x.size();
                                 x.begin();
                               } &&
                               !std::is_same_v<T, Vec2> && !std::is_same_v<T, Vec3> &&
                               !std::is_same_v<T, Quat>) {
            // Reached for the vectors of numbers, bools and fixed arrays. std::array has size()
            // and begin() as well, so Vec2, Vec3 and Quat are excluded by name.
            return x.size() <= kMaxArrayElements;
          } else {
            return true;
          }
        },
        v);
    if (!ok) {
      return fail("value " + std::to_string(i) + " (" + ValueTypeName(TypeOf(v)) +
                  ") is too long or holds bad text");
    }
  }
  return true;
}

}  // namespace carcity::net
