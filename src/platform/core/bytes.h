#pragma once
// The game's one little-endian byte writer and bounds-checked reader, for the network messages,
// the profile file and sound files. The reader never reads past its input: any short read,
// over-long length or bad text marks it failed and every later read returns zero.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/utf8.h"

namespace carcity {

// The values of 2 and 4 little-endian bytes at `p` (the caller has checked they are there).
inline uint16_t LoadLE16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t LoadLE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

class ByteWriter {
 public:
  void U8(uint8_t v) { out_.push_back(v); }
  void U16(uint16_t v);
  void U32(uint32_t v);
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float v);
  void Bool(bool v) { U8(v ? 1 : 0); }
  // u16 length, then the bytes (callers keep text within the protocol's limits).
  void Str(std::string_view s);
  void Raw(std::span<const uint8_t> bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
  void Raw(std::string_view bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }

  std::size_t size() const { return out_.size(); }
  std::vector<uint8_t>& bytes() { return out_; }
  std::vector<uint8_t> Take() { return std::move(out_); }

 private:
  std::vector<uint8_t> out_;
};

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> in) : in_(in) {}

  uint8_t U8();
  uint16_t U16();
  uint32_t U32();
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32();
  bool Bool();  // only 0 or 1
  // Text of at most max_bytes, valid UTF-8 without control characters.
  std::string Str(std::size_t max_bytes);
  std::span<const uint8_t> Raw(std::size_t n);

  bool ok() const { return ok_; }
  bool AtEnd() const { return ok_ && pos_ == in_.size(); }
  std::size_t pos() const { return pos_; }
  std::size_t remaining() const { return ok_ ? in_.size() - pos_ : 0; }
  void Fail() { ok_ = false; }

 private:
  bool Need(std::size_t n);
  std::span<const uint8_t> in_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace carcity
