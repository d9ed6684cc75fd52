#pragma once
// What a UI control calls when it is used: persistent calls (a component and a method name, the
// scene's bindings, called by name) and code listeners. A persistent call without an argument of
// its own receives the control's value (a slider's float, a toggle's bool, a field's text); one
// with an argument always receives that argument.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/world.h"

namespace carcity {

struct PersistentCall {
  Ref<Component> target;
  std::string method;
  MethodArg arg;  // none: the control's value
};

template <class... Value>
class UiEvent {
  static_assert(sizeof...(Value) <= 1, "a UI event passes at most one value");

 public:
  using Listener = std::function<void(Value...)>;

  std::vector<PersistentCall> calls;

  // Without an argument of its own: the call receives the control's value.
  void AddCall(Component* target, std::string method) {
    PersistentCall& c = calls.emplace_back();
    c.target = Ref<Component>(target);
    c.method = std::move(method);
  }
  void AddCall(Component* target, std::string method, MethodArg arg) {
    AddCall(target, std::move(method));
    calls.back().arg = std::move(arg);
  }
  void AddListener(Listener fn) { listeners_.push_back(std::move(fn)); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  // Persistent calls first, in order, then listeners. A call whose target is gone is skipped with
  // a log line; what a callee throws ends that call only.
  void Invoke(World& world, Value... value) const {
    std::vector<PersistentCall> now = calls;  // a callee may rebind the control
    for (const PersistentCall& c : now) {
      Component* target = c.target.get();
      if (!target) {
        world.log().Write("UI call " + c.method + " has no target");
        continue;
      }
      if (std::holds_alternative<std::monostate>(c.arg))
        target->CallMethod(c.method, MethodArg(value...));
      else
        target->CallMethod(c.method, c.arg);
    }
    std::vector<Listener> fns = listeners_;
    for (const Listener& fn : fns) world.Guard(nullptr, "a UI listener", [&] { fn(value...); });
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace carcity
