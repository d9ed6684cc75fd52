/*
 * Turns a field's value into text by visiting the variant with one overload per type. Numbers go
 * through std::to_chars, so the locale never changes the decimal point, and vectors and rotations
 * share one bracketed form.
 */
#include "platform/core/field_table.h"

#include <charconv>

namespace carcity {
namespace {

template <class N>
std::string Number(N v) {
  // 64 characters exceed the longest shortest-form int, float or double, so the result's error
  // code needs no check.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// The parts 1 and 2.5 become "(1, 2.5)".
std::string Vec(std::initializer_list<float> parts) {
  std::string out = "(";
  bool first = true;
  for (float f : parts) {
    if (!first) out += ", ";
    out += Number(f);
    first = false;
  }
  return out + ")";
}

}  // namespace

std::string FormatField(const FieldValue& v) {
  struct Print {
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int i) const { return Number(i); }
    std::string operator()(float f) const { return Number(f); }
    std::string operator()(double d) const { return Number(d); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(Vector2 p) const { return Vec({p.x, p.y}); }
    std::string operator()(Vector3 p) const { return Vec({p.x, p.y, p.z}); }
    std::string operator()(const Quaternion& q) const {
      Vector3 e = q.eulerAngles();
      return Vec({e.x + 0.f, e.y + 0.f, e.z + 0.f});  // angles print -0 as 0
    }
  };
  return std::visit(Print{}, v);
}

}  // namespace carcity
