/*
 * Encodes and decodes the integers and length-prefixed strings that the profile codec builds its
 * records from. The writer appends to one growing buffer, while the reader moves an offset over
 * bytes it does not own. A read that fails leaves that offset where it was.
 */
#include "profile/nrbf_stream.h"

#include <limits>
#include <stdexcept>

namespace carcity::nrbf {

void Writer::Int32(int32_t value) {
  bytes_.I32(value);
}

void Writer::String(std::string_view text) {
  if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    throw std::length_error("text too long for a length-prefixed string");
  }
  // Seven bits go out per byte, lowest first, with the top bit set while more follow: length 300
  // becomes 0xAC 0x02.
  auto length = static_cast<uint32_t>(text.size());
  while (length >= 0x80) {
    Byte(static_cast<uint8_t>(length | 0x80));
    length >>= 7;
  }
  Byte(static_cast<uint8_t>(length));
  bytes_.Raw(text);
}

bool Reader::Byte(uint8_t* out) {
  if (remaining() < 1) return false;
  *out = bytes_[pos_++];
  return true;
}

bool Reader::Int32(int32_t* out) {
  if (remaining() < 4) return false;
  *out = static_cast<int32_t>(LoadLE32(bytes_.data() + pos_));
  pos_ += 4;
  return true;
}

bool Reader::Bytes(size_t count, std::span<const uint8_t>* out) {
  if (remaining() < count) return false;
  *out = bytes_.subspan(pos_, count);
  pos_ += count;
  return true;
}

bool Reader::String(std::string* out) {
  // Up to five 7-bit groups; the fifth may only hold the top bits of a 31-bit value.
  const size_t start = pos_;
  uint32_t length = 0;
  for (int group = 0;; ++group) {
    uint8_t b = 0;
    if (group == 5 || !Byte(&b)) {
      pos_ = start;
      return false;
    }
    // The fifth group lands at bit 28, so only bits 28 to 30 are free. The test also refuses a
    // continuation bit here.
    if (group == 4 && b > 0x07) {
      pos_ = start;
      return false;
    }
    length |= static_cast<uint32_t>(b & 0x7f) << (7 * group);
    if (!(b & 0x80)) break;
  }
  std::span<const uint8_t> text;
  // Bytes only restores its own step, so the prefix already consumed must be undone here as well.
  if (!Bytes(length, &text)) {
    pos_ = start;
    return false;
  }
  out->assign(text.begin(), text.end());
  return true;
}

}  // namespace carcity::nrbf
