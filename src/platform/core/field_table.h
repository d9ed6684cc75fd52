#pragma once
// Readable fields: every component class may declare which of its public values the player's
// scripts and tools can read by name ("speed", "currentGear", ...). A field is a getter that
// returns a bool, int, float, text, vector or rotation; FormatField prints it the one way the
// scripts expect (numbers in shortest round-trip form, vectors as "(x, y, z)", rotations as
// their Euler angles in degrees).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace carcity {

class Component;
using FieldValue =
    std::variant<bool, int, float, double, std::string, Vector2, Vector3, Quaternion>;

// "true"/"false", shortest round-trip numbers, "(x, y)", "(x, y, z)", rotations as "(x, y, z)"
// Euler angles.
std::string FormatField(const FieldValue& v);

class FieldTable {
 public:
  using Getter = std::function<FieldValue(const Component&)>;

  template <class T>
  class Builder;

  bool Has(std::string_view name) const { return getters_.find(name) != getters_.end(); }
  // Empty when the class has no field of that name.
  std::optional<FieldValue> Get(const Component& c, std::string_view name) const {
    auto it = getters_.find(name);
    if (it == getters_.end()) return std::nullopt;
    return it->second(c);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& [k, v] : getters_) out.push_back(k);
    return out;
  }
  static const FieldTable& Empty() {
    static const FieldTable t;
    return t;
  }

 private:
  template <class T>
  friend class Builder;
  std::map<std::string, Getter, std::less<>> getters_;
};

template <class T>
class FieldTable::Builder {
 public:
  // A data member: .Add("maxspeed", &VehicleController::maxspeed)
  template <class M>
  requires std::is_member_object_pointer_v<M T::*> Builder& Add(std::string name, M T::*member) {
    t_.getters_[std::move(name)] = [member](const Component& c) {
      return ToValue(static_cast<const T&>(c).*member);
    };
    return *this;
  }
  // A const member function: .Add("isGrounded", &WheelCollider::isGrounded)
  template <class R>
  Builder& Add(std::string name, R (T::*getter)() const) {
    t_.getters_[std::move(name)] = [getter](const Component& c) {
      return ToValue((static_cast<const T&>(c).*getter)());
    };
    return *this;
  }
  // Any callable taking const T&.
  template <class F>
  requires std::is_invocable_v<F, const T&> Builder& Add(std::string name, F f) {
    t_.getters_[std::move(name)] = [f](const Component& c) {
      return ToValue(f(static_cast<const T&>(c)));
    };
    return *this;
  }
  // Fields of a base class stay readable on the derived one.
  Builder& Inherit(const FieldTable& base) {
    for (auto& [k, v] : base.getters_) t_.getters_.emplace(k, v);
    return *this;
  }
  FieldTable Build() { return std::move(t_); }

 private:
  template <class V>
  static FieldValue ToValue(const V& v) {
    if constexpr (std::is_same_v<V, bool>)
      return v;
    else if constexpr (std::is_enum_v<V>)
      return static_cast<int>(v);
    else if constexpr (std::is_integral_v<V>)
      return static_cast<int>(v);
    else if constexpr (std::is_same_v<V, float>)
      return v;
    else if constexpr (std::is_same_v<V, double>)
      return v;
    else if constexpr (std::is_convertible_v<V, std::string>)
      return std::string(v);
    else
      return v;  // Vector2, Vector3, Quaternion
  }
  FieldTable t_;
};

}  // namespace carcity
