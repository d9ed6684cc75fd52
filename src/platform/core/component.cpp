/*
 * Connects a component to its game object and its World. Hooks and calls by name run inside the
 * World's Guard, while routines and delayed calls are handed to the World with this component as
 * their owner. Both pointers are used unchecked, so they must be set before these methods are
 * called.
 */
#include "platform/core/component.h"

#include <variant>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace carcity {

Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // On an inactive object, or before `awoken_` is set, only the flag changes and no hook runs from
  // here.
  if (!gameObject_->activeInHierarchy() || !awoken_) return;
  if (on && !onEnableCalled_) {
    // Set before the hook runs, so an OnEnable that disables its own component still gets the
    // matching OnDisable.
    onEnableCalled_ = true;
    world_->Guard(this, "OnEnable", [&] { OnEnable(); });
  } else if (!on && onEnableCalled_) {
    onEnableCalled_ = false;
    world_->Guard(this, "OnDisable", [&] { OnDisable(); });
  }
}

bool Component::CallMethod(std::string_view method, const MethodArg& arg) {
  // Stays Ok if the guarded call ends without assigning it, so true means the name and argument
  // were not refused, not that the method finished.
  CallResult r = CallResult::Ok;
  world_->Guard(this, "a call by name", [&] { r = methods().Call(*this, method, arg); });
  if (r == CallResult::NoSuchMethod) {
    world_->log().Write(std::string(typeName()) + " has no method " + std::string(method));
    return false;
  }
  if (r == CallResult::BadArgument) {
    world_->log().Write(std::string(typeName()) + "." + std::string(method) +
                        " does not take that argument");
    return false;
  }
  return true;
}

RoutineId Component::StartCoroutine(Routine r) { return world_->StartRoutine(this, std::move(r)); }
void Component::StopCoroutine(RoutineId id) { world_->StopRoutine(id); }
void Component::StopAllCoroutines() { world_->StopRoutinesOf(this); }

void Component::Invoke(std::string_view method, float delay) {
  // A rate of 0 makes this a single call; InvokeRepeating passes its own rate through the same
  // path.
  world_->AddInvoke(this, std::string(method), delay, 0.f);
}
void Component::InvokeRepeating(std::string_view method, float delay, float rate) {
  world_->AddInvoke(this, std::string(method), delay, rate);
}
void Component::CancelInvoke() { world_->CancelInvokes(this, {}); }
void Component::CancelInvoke(std::string_view method) { world_->CancelInvokes(this, method); }
bool Component::IsInvoking(std::string_view method) const { return world_->IsInvoking(this, method); }

}  // namespace carcity
