/*
 * Maps method names to type-erased functions, so a caller holding only a Component and a MethodArg
 * can run a member function. A Builder wraps each member pointer in a lambda that converts the
 * argument and casts the component back to T; Inherit copies in a base class's entries and Build
 * hands over the finished table. Call then looks up the name and reports how it went.
 */
#pragma once
// By-name calls: every component class declares which of its methods content may call by name
// (UI bindings, delayed and repeating calls, animation events, remote calls). A method takes
// nothing or one int, float, bool or text argument.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace carcity {

class Component;
using MethodArg = std::variant<std::monostate, int, float, bool, std::string>;

// With BadArgument the method was found but not run.
enum class CallResult { Ok, NoSuchMethod, BadArgument };

class MethodTable {
 public:
  using Fn = std::function<CallResult(Component&, const MethodArg&)>;

  template <class T>
  class Builder;

  bool Has(std::string_view name) const { return fns_.find(name) != fns_.end(); }
  // `c` must really be of the class the entry was built for: the lambdas use static_cast, which
  // checks nothing at run time.
  CallResult Call(Component& c, std::string_view name, const MethodArg& arg) const {
    auto it = fns_.find(name);
    if (it == fns_.end()) return CallResult::NoSuchMethod;
    return it->second(c, arg);
  }
  static const MethodTable& Empty() {
    static const MethodTable t;
    return t;
  }

 private:
  template <class T>
  friend class Builder;
  // std::less<> lets find take a string_view without building a std::string.
  std::map<std::string, Fn, std::less<>> fns_;
};

template <class T>
class MethodTable::Builder {
 public:
  // Ignores whatever argument comes along, so it never answers BadArgument. Adding a name again
  // replaces the earlier entry, so overloads cannot share one name.
  Builder& Add(std::string name, void (T::*f)()) {
    t_.fns_[std::move(name)] = [f](Component& c, const MethodArg&) {
      (static_cast<T&>(c).*f)();
      return CallResult::Ok;
    };
    return *this;
  }
  // A bool becomes 1 or 0 and no argument becomes 0; float and text are refused rather than
  // rounded or parsed.
  Builder& Add(std::string name, void (T::*f)(int)) {
    t_.fns_[std::move(name)] = [f](Component& c, const MethodArg& a) {
      if (auto* i = std::get_if<int>(&a)) { (static_cast<T&>(c).*f)(*i); return CallResult::Ok; }
      if (auto* b = std::get_if<bool>(&a)) { (static_cast<T&>(c).*f)(*b ? 1 : 0); return CallResult::Ok; }
      if (std::holds_alternative<std::monostate>(a)) { (static_cast<T&>(c).*f)(0); return CallResult::Ok; }
      return CallResult::BadArgument;
    };
    return *this;
  }
  // An int widens, so 3 arrives as 3.0, and no argument gives 0; bool and text are refused.
  Builder& Add(std::string name, void (T::*f)(float)) {
    t_.fns_[std::move(name)] = [f](Component& c, const MethodArg& a) {
      if (auto* v = std::get_if<float>(&a)) { (static_cast<T&>(c).*f)(*v); return CallResult::Ok; }
      if (auto* i = std::get_if<int>(&a)) { (static_cast<T&>(c).*f)(static_cast<float>(*i)); return CallResult::Ok; }
      if (std::holds_alternative<std::monostate>(a)) { (static_cast<T&>(c).*f)(0.f); return CallResult::Ok; }
      return CallResult::BadArgument;
    };
    return *this;
  }
  // Any int but 0 counts as true, and no argument as false; float and text are refused.
  Builder& Add(std::string name, void (T::*f)(bool)) {
    t_.fns_[std::move(name)] = [f](Component& c, const MethodArg& a) {
      if (auto* v = std::get_if<bool>(&a)) { (static_cast<T&>(c).*f)(*v); return CallResult::Ok; }
      if (auto* i = std::get_if<int>(&a)) { (static_cast<T&>(c).*f)(*i != 0); return CallResult::Ok; }
      if (std::holds_alternative<std::monostate>(a)) { (static_cast<T&>(c).*f)(false); return CallResult::Ok; }
      return CallResult::BadArgument;
    };
    return *this;
  }
  // No argument arrives as an empty string; numbers are not turned into text.
  Builder& Add(std::string name, void (T::*f)(const std::string&)) {
    t_.fns_[std::move(name)] = [f](Component& c, const MethodArg& a) {
      if (auto* v = std::get_if<std::string>(&a)) { (static_cast<T&>(c).*f)(*v); return CallResult::Ok; }
      if (std::holds_alternative<std::monostate>(a)) { (static_cast<T&>(c).*f)(std::string()); return CallResult::Ok; }
      return CallResult::BadArgument;
    };
    return *this;
  }
  // Methods of a base class stay callable on the derived one.
  Builder& Inherit(const MethodTable& base) {
    // emplace keeps an entry already there, and a later Add overwrites, so the derived class's own
    // method wins whichever comes first.
    for (auto& [k, v] : base.fns_) t_.fns_.emplace(k, v);
    return *this;
  }
  // Call it last and once: it moves the table out of the builder.
  MethodTable Build() { return std::move(t_); }

 private:
  MethodTable t_;
};


}  // namespace carcity
