/*
 * Puts values into a byte vector low byte first and takes them back in the same order. The
 * reader's position moves only after Need has confirmed the bytes are there, and once a read fails
 * nothing sets the reader good again, so callers can read a whole message and check ok() once.
 */
#include "platform/core/bytes.h"

#include <cstring>

#include "platform/core/utf8.h"

namespace carcity {

void ByteWriter::U16(uint16_t v) {
  out_.push_back(static_cast<uint8_t>(v));
  out_.push_back(static_cast<uint8_t>(v >> 8));
}

void ByteWriter::U32(uint32_t v) {
  for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void ByteWriter::F32(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  U32(bits);
}

void ByteWriter::Str(std::string_view s) {
  U16(static_cast<uint16_t>(s.size()));
  out_.insert(out_.end(), s.begin(), s.end());
}

bool ByteReader::Need(std::size_t n) {
  // Comparing with the bytes left, rather than adding `n` to `pos_`, cannot overflow for a huge
  // `n`.
  if (!ok_ || in_.size() - pos_ < n) {
    ok_ = false;
    return false;
  }
  return true;
}

uint8_t ByteReader::U8() {
  if (!Need(1)) return 0;
  return in_[pos_++];
}

uint16_t ByteReader::U16() {
  if (!Need(2)) return 0;
  uint16_t v = LoadLE16(in_.data() + pos_);
  pos_ += 2;
  return v;
}

uint32_t ByteReader::U32() {
  if (!Need(4)) return 0;
  uint32_t v = LoadLE32(in_.data() + pos_);
  pos_ += 4;
  return v;
}

float ByteReader::F32() {
  uint32_t bits = U32();
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}

bool ByteReader::Bool() {
  uint8_t b = U8();
  // A byte of 2 or more fails the reader and returns false.
  if (b > 1) ok_ = false;
  return b == 1;
}

std::string ByteReader::Str(std::size_t max_bytes) {
  uint16_t n = U16();
  if (!ok_) return {};
  // The u16 length comes from the input, so it is held to the caller's limit and to the bytes left
  // before a string is built from it.
  if (n > max_bytes || !Need(n)) {
    ok_ = false;
    return {};
  }
  std::string s(reinterpret_cast<const char*>(in_.data() + pos_), n);
  pos_ += n;
  if (!IsCleanText(s)) {
    ok_ = false;
    return {};
  }
  return s;
}

std::span<const uint8_t> ByteReader::Raw(std::size_t n) {
  if (!Need(n)) return {};
  auto s = in_.subspan(pos_, n);
  pos_ += n;
  return s;
}

}  // namespace carcity
