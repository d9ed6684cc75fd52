// Low-level pieces of the MS-NRBF binary serialisation format: the enumerations, a byte writer
// and a bounds-checked byte reader. All integers are little-endian; strings are length-prefixed
// UTF-8 with a 7-bit-encoded length of at most five bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/bytes.h"
#include "platform/core/utf8.h"

namespace carcity::nrbf {

enum class RecordType : uint8_t {
  kSerializedStreamHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembers = 2,
  kClassWithMembers = 3,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kBinaryObjectString = 6,
  kBinaryArray = 7,
  kMemberPrimitiveTyped = 8,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kBinaryLibrary = 12,
  kObjectNullMultiple256 = 13,
  kObjectNullMultiple = 14,
  kArraySinglePrimitive = 15,
  kArraySingleObject = 16,
  kArraySingleString = 17,
};

enum class BinaryType : uint8_t {
  kPrimitive = 0,
  kString = 1,
  kObject = 2,
  kSystemClass = 3,
  kClass = 4,
  kObjectArray = 5,
  kStringArray = 6,
  kPrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
  kBoolean = 1,
  kInt32 = 8,
};

enum class BinaryArrayType : uint8_t {
  kSingle = 0,
};

// The byte that stands for an enumeration value in the stream.
template <typename Enum>
constexpr uint8_t AsByte(Enum value) {
  return static_cast<uint8_t>(value);
}

// Appends encoded values to a byte vector.
class Writer {
 public:
  void Byte(uint8_t value) { bytes_.U8(value); }
  void Record(RecordType type) { Byte(static_cast<uint8_t>(type)); }
  void Int32(int32_t value);
  // A length-prefixed string. Throws std::length_error above 2^31 - 1 bytes.
  void String(std::string_view text);
  std::vector<uint8_t> Take() { return bytes_.Take(); }

 private:
  ByteWriter bytes_;
};

// Reads values from a byte span. Every read checks the bytes left first; a failed read consumes
// nothing and returns false.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t offset() const { return pos_; }
  size_t remaining() const { return bytes_.size() - pos_; }

  bool Byte(uint8_t* out);
  bool Int32(int32_t* out);
  // `count` raw bytes, without copying.
  bool Bytes(size_t count, std::span<const uint8_t>* out);
  // A length-prefixed string. Fails on a malformed length, a length above 2^31 - 1 or one longer
  // than the bytes left (checked before anything is allocated).
  bool String(std::string* out);

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

using carcity::IsValidUtf8;  // the game's one UTF-8 check (platform/core/utf8.h)

}  // namespace carcity::nrbf
