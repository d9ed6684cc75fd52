#pragma once
// Components: the game's behaviours. Fields are public and filled in by scene code; the World
// calls the lifecycle methods in the frame order documented in DESIGN.md.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/field_table.h"
#include "platform/core/method_table.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace carcity {

class GameObject;
class Transform;
class World;
class Collision;
class Collider;

// Put in the public part of every component class; define T::MethodsOf() in its .cpp when it
// has methods callable by name (see CARCITY_METHODS), otherwise use CARCITY_COMPONENT_NO_METHODS.
#define CARCITY_COMPONENT(T)                                                        \
 public:                                                                            \
  static constexpr std::string_view kTypeName = #T;                                 \
  std::string_view typeName() const override { return kTypeName; }                  \
  const ::carcity::MethodTable& methods() const override { return T::MethodsOf(); } \
  static const ::carcity::MethodTable& MethodsOf();

#define CARCITY_COMPONENT_NO_METHODS(T)                                             \
 public:                                                                            \
  static constexpr std::string_view kTypeName = #T;                                 \
  std::string_view typeName() const override { return kTypeName; }

// Readable fields: put CARCITY_FIELD_TABLE(T) in the public part of a class and define the table
// in its .cpp with CARCITY_FIELDS(T, .Add("speed", &T::speed).Add(...)).
#define CARCITY_FIELD_TABLE(T)                                                          \
 public:                                                                                \
  const ::carcity::FieldTable& Fields() const override { return T::FieldsOf(); }        \
  static const ::carcity::FieldTable& FieldsOf();

#define CARCITY_FIELDS(T, ...)                                                  \
  const ::carcity::FieldTable& T::FieldsOf() {                                  \
    static const ::carcity::FieldTable table =                                  \
        ::carcity::FieldTable::Builder<T>() __VA_ARGS__.Build();                \
    return table;                                                               \
  }

// CARCITY_METHODS(CarSelector, .Add("Next", &CarSelector::Next).Add(...))
#define CARCITY_METHODS(T, ...)                                                 \
  const ::carcity::MethodTable& T::MethodsOf() {                                \
    static const ::carcity::MethodTable table =                                 \
        ::carcity::MethodTable::Builder<T>() __VA_ARGS__.Build();               \
    return table;                                                               \
  }

// The per-frame calls a component class has code for; the World skips the others.
enum ComponentSteps : uint8_t {
  kStepStart = 1,
  kStepFixedUpdate = 2,
  kStepUpdate = 4,
  kStepLateUpdate = 8,
  kAllSteps = 15,
  // Not a call: adding or destroying one changes what lookups along the hierarchy find (a
  // collider's body). A class says so with `static constexpr bool kFoundFromChildren = true;`.
  kFoundFromChildren = 16,
};

class Component;

// Whether T leaves Component's empty `method` as it is (false too when T's is out of reach, so
// an unknown case counts as having code).
#define CARCITY_INHERITS_EMPTY(T, method) \
  (requires { requires std::is_same_v<decltype(&T::method), void (Component::*)()>; })

template <class T>
constexpr uint8_t StepsOf() {
  uint8_t s = 0;
  if constexpr (!CARCITY_INHERITS_EMPTY(T, Start)) s |= kStepStart;
  if constexpr (!CARCITY_INHERITS_EMPTY(T, FixedUpdate)) s |= kStepFixedUpdate;
  if constexpr (!CARCITY_INHERITS_EMPTY(T, Update)) s |= kStepUpdate;
  if constexpr (!CARCITY_INHERITS_EMPTY(T, LateUpdate)) s |= kStepLateUpdate;
  if constexpr (requires { requires T::kFoundFromChildren; }) s |= kFoundFromChildren;
  return s;
}

class Component : public Object {
 public:
  ~Component() override = default;

  virtual std::string_view typeName() const { return "Component"; }
  virtual const MethodTable& methods() const { return MethodTable::Empty(); }
  virtual const FieldTable& Fields() const { return FieldTable::Empty(); }

  // Lifecycle, called by the World.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Contacts, called after each physics step on the components of the collider's object and,
  // when the collider belongs to a rigid body on another object, on that object's components.
  // `other` and the Collision are valid during the call only.
  virtual void OnTriggerEnter(Collider* other) {}
  virtual void OnTriggerStay(Collider* other) {}
  virtual void OnTriggerExit(Collider* other) {}
  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnCollisionStay(const Collision& collision) {}
  virtual void OnCollisionExit(const Collision& collision) {}

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  World& world() const { return *world_; }
  const std::string& name() const;

  // Behaviour switch; a disabled component gets no Update and no OnEnable.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;

  // Calls a method of this component by name; false when the class has none of that name or the
  // argument does not fit (one log line says which).
  bool CallMethod(std::string_view method, const MethodArg& arg = {});

  // Routines belong to this component: they stop when it is destroyed or its object deactivated.
  RoutineId StartCoroutine(Routine r);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();

  // Delayed and repeating calls by method name.
  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float delay, float rate);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking(std::string_view method) const;

  // Internal state used by the World.
  World* worldOrNull() const { return world_; }
  bool awoken_ = false;
  bool started_ = false;
  bool onEnableCalled_ = false;
  bool destroyed_ = false;
  uint8_t steps_ = kAllSteps | kFoundFromChildren;  // StepsOf<T>() when added as a T

 private:
  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;
  World* world_ = nullptr;
  bool enabled_ = true;
};

}  // namespace carcity
