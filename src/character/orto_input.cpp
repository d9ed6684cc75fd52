/*
 * Merges keyboard, mouse, pad and on-screen controls into the fields of an OrtoInputSystem, then
 * answers the static OrtoInput calls from those fields. One OrtoInputLink per World drives this:
 * after the UI events it refreshes the touch areas, then the input systems that signed in from
 * Awake. Refresh writes the fields in a fixed order in which later steps replace earlier results,
 * so its steps cannot be swapped freely. The facade holds no input state of its own; it finds the
 * component and picks a field by enum value.
 */
#include "character/orto_input.h"

#include <algorithm>

#include "character/game_manager_and_ui.h"
#include "character/phone_controls.h"
#include "character/third_person_controller.h"
#include "character/virtual_controls.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/ui/event_system.h"

namespace carcity {
namespace {

// Per World: the facade's InputButtons reference, and the frame step that refreshes the
// touch areas and then the input systems right after the UI events.
// Both kinds sign in as they wake, so a frame does not look through every component of the World
// for them (that list is rebuilt whenever any component comes or goes).
struct OrtoInputLink : System {
  Ref<OrtoInputSystem> InputButtons;
  std::vector<Ref<OrtoInputSystem>> systems;
  // Touch areas go first because OrtoInputSystem::Refresh reads their TouchDistance in the same
  // frame.
  void UiEvents(World& world) override {
    if (auto* fields = world.service<TouchfieldList>())
      for (const Ref<class Touchfield>& t : Live(fields->all))
        if (Running(*t)) t->Refresh();
    for (const Ref<OrtoInputSystem>& s : Live(systems))
      if (Running(*s)) world.Guard(s.get(), "input", [&] { s->Refresh(); });
  }
  // The live ones, in the order they woke (a copy: a refresh may add or remove some).
  template <class T>
  static std::vector<Ref<T>> Live(std::vector<Ref<T>>& list) {
    // Dead references are erased from the owner's list itself, so it does not grow as components
    // come and go.
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
    return list;
  }
  // Asked for each component just before its refresh, since an earlier refresh in the same loop
  // may have disabled or destroyed it after the copy was made.
  static bool Running(const Component& c) {
    return c.isActiveAndEnabled() && !c.gameObject()->destroyed();
  }
};

// Creates the link on first use. The early return matters: adding the system a second time would
// refresh the input twice a frame.
OrtoInputLink& LinkOf(World& world) {
  if (auto* l = world.service<OrtoInputLink>()) return *l;
  auto* l = world.SetService(std::make_shared<OrtoInputLink>());
  world.AddSystem(l);
  return *l;
}

// Looks only at the first object with this name. If that one lacks the component, the result is
// null and a log line is written, even when another object of the same name has it.
template <class T>
Ref<T> Named(World& world, const char* name) {
  GameObject* go = FindIncludingInactive(world, name);
  T* c = go ? go->GetComponent<T>() : nullptr;
  if (!c)
    world.log().Write(std::string("OrtoInputSystem: no ") + std::string(T::kTypeName) +
                      " on a scene object named " + name);
  return c;
}

// A missing button reads as not pressed, so a scene may leave out any on-screen control.
bool Flag(const Ref<ButtonVirtual>& b, bool ButtonVirtual::*f) {
  ButtonVirtual* p = b.get();
  return p && p->*f;
}

// Calls SetActive only on a change, as Refresh comes through here every frame.
void Show(const Ref<ButtonVirtual>& b, bool on) {
  if (ButtonVirtual* p = b.get())
    if (p->gameObject()->activeSelf() != on) p->gameObject()->SetActive(on);
}

}  // namespace

// Signing in twice is harmless: a touch area already in the list is not added again, so it
// refreshes once a frame.
void TouchfieldList::SignIn(Touchfield* t) {
  for (const Ref<class Touchfield>& r : all)
    if (r.get() == t) return;
  all.emplace_back(t);
}

// The controls have to exist by the time this wakes, because Refresh does not search for them
// again. The object "ShotButton" is looked up twice, once for its touch area and once for its
// button: a drag that starts on the fire button also turns the camera.
void OrtoInputSystem::Awake() {
  World& w = world();
  OrtoInputLink& link = LinkOf(w);
  if (std::none_of(link.systems.begin(), link.systems.end(),
                   [&](const Ref<OrtoInputSystem>& r) { return r.get() == this; }))
    link.systems.emplace_back(this);
  Game = w.FindObjectOfType<GameManagerAndUI>(true);
  Touchfield = Named<class Touchfield>(w, "Touch");
  ShotButtonTouchfield = Named<class Touchfield>(w, "ShotButton");
  MovementJoystick = w.FindObjectOfType<JoystickVirtual>(true);
  ShotButton = Named<ButtonVirtual>(w, "ShotButton");
  AimingButton = Named<ButtonVirtual>(w, "AimingButton");
  JumpButton = Named<ButtonVirtual>(w, "JumpButton");
  RunButton = Named<ButtonVirtual>(w, "RunButton");
  RunButtonRight = Named<ButtonVirtual>(w, "RightRunButton");
  RollButton = Named<ButtonVirtual>(w, "RollButton");
  CrouchButton = Named<ButtonVirtual>(w, "CrouchButton");
  ReloadButton = Named<ButtonVirtual>(w, "ReloadButton");
  PickWeaponButton = Named<ButtonVirtual>(w, "WeaponButton");
  EnterVehicleButton = Named<ButtonVirtual>(w, "VehicleButton");
  PreviousWeaponButton = Named<ButtonVirtual>(w, "PreviousWeaponButton");
  NextWeaponButton = Named<ButtonVirtual>(w, "NextWeaponButton");
  RightButton = Named<ButtonVirtual>(w, "RightButton");
  LeftButton = Named<ButtonVirtual>(w, "LeftButton");
  ForwardButton = Named<ButtonVirtual>(w, "ForwardButton");
  BackButton = Named<ButtonVirtual>(w, "BackButton");
  BrakeButton = Named<ButtonVirtual>(w, "BrakeButton");
}

void OrtoInputSystem::Refresh() {
  Input* in = world().service<Input>();
  // Without a HUD manager the desktop rules apply.
  const bool mobile = Game && Game->IsMobile;
  using BV = ButtonVirtual;

  // One pass per edge kind: device state of a named button, and the on-screen flag.
  enum class Edge { Down, Held, Up };
  auto device = [&](const char* name, Edge e) {
    if (!in) return false;
    return e == Edge::Down   ? in->GetButtonDown(name)
           : e == Edge::Held ? in->GetButton(name)
                             : in->GetButtonUp(name);
  };
  // A left click that lands on the UI (a HUD button, a panel) is the UI's: from its press to
  // its release the mouse's part of Fire1 is left out, so it throws no punch and fires no shot.
  // Keys and pad buttons of Fire1 still count.
  if (in && in->GetMouseButtonDown(0)) {
    EventSystem* ui = EventSystem::current(world());
    mouseOnUi_ = ui && ui->IsPointerOverGameObject();
  } else if (in && !in->GetMouseButton(0) && !in->GetMouseButtonUp(0)) {
    // Cleared only in a frame where the button is neither held nor just released. With a press on
    // the HUD in frame 10 and the release in frame 14, the flag still covers frame 14, so the
    // release does not count as Fire1 going up; frame 15 clears it.
    mouseOnUi_ = false;
  }
  // Asking for "Fire1" by name would bring the mouse back in, so while the UI owns the click its
  // keys and pad buttons are asked one by one. The loop goes on after a match by name, since
  // several axes may share it.
  auto fire1 = [&](Edge e) {
    if (!mouseOnUi_) return device("Fire1", e);
    for (const InputAxis& a : in->axes()) {
      if (a.name != "Fire1") continue;
      for (KeyCode k : a.positive)
        if (e == Edge::Down ? in->GetKeyDown(k) : e == Edge::Held ? in->GetKey(k) : in->GetKeyUp(k))
          return true;
      for (PadButtonId b : a.padButtons)
        if (e == Edge::Down   ? in->GetPadButtonDown(b)
            : e == Edge::Held ? in->GetPadButton(b)
                              : in->GetPadButtonUp(b))
          return true;
    }
    return false;
  };
  // The two selectors must describe the same edge: e for the devices, f for the matching
  // ButtonVirtual flag. Shooting and aiming take either the screen or the device, depending on the
  // layout; the other actions accept both at once.
  auto pass = [&](Edge e, bool BV::*f, bool& shoot, bool& aim, bool& reload, bool& run, bool& jump,
                  bool& crouch, bool& roll, bool& pickup, bool& enter, bool& next, bool& prev) {
    shoot = mobile ? Flag(ShotButton, f) : fire1(e);
    aim = mobile ? Flag(AimingButton, f) : device("Fire2", e);
    jump = device("Jump", e) || Flag(JumpButton, f);
    run = device("Run", e) || Flag(RunButton, f) || Flag(RunButtonRight, f);
    roll = device("Roll", e) || Flag(RollButton, f);
    crouch = device("Crouch", e) || Flag(CrouchButton, f);
    reload = device("Reload", e) || Flag(ReloadButton, f);
    // Pickup and vehicle entry share the "Interact" device button, so one key press sets both
    // fields; only the on-screen buttons tell them apart.
    pickup = device("Interact", e) || Flag(PickWeaponButton, f);
    enter = device("Interact", e) || Flag(EnterVehicleButton, f);
    next = device("Next", e) || Flag(NextWeaponButton, f);
    prev = device("Previous", e) || Flag(PreviousWeaponButton, f);
  };
  // The outputs are all bool references, so a swapped pair would still compile. Keep the order of
  // the lambda's parameters, where next comes before previous, unlike in the Buttons enum.
  pass(Edge::Down, &BV::IsPressedDown, PressedShootingDown, PressedAimingDown, PressedReloadDown,
       PressedRunDown, PressedJumpDown, PressedCrouchDown, PressedRollDown, PressedPickupWeaponDown,
       PressedEnterVehicleDown, PressedNextWeaponDown, PressedPreviousWeaponDown);
  pass(Edge::Held, &BV::IsPressed, PressedShooting, PressedAiming, PressedReload, PressedRun,
       PressedJump, PressedCrouch, PressedRoll, PressedPickupWeapon, PressedEnterVehicle,
       PressedNextWeapon, PressedPreviousWeapon);
  // Has to follow the Held pass, whose value it replaces.
  if (mobile)
    PressedAiming = Flag(AimingButton, &BV::IsPressedDown);  // held only in its press frame
  pass(Edge::Up, &BV::IsPressedUp, PressedShootingUp, PressedAimingUp, PressedReloadUp,
       PressedRunUp, PressedJumpUp, PressedCrouchUp, PressedRollUp, PressedPickupWeaponUp,
       PressedEnterVehicleUp, PressedNextWeaponUp, PressedPreviousWeaponUp);

  // Axes: the engine axis plus the stick (which falls back to that same axis at rest).
  float h = in ? in->GetAxis("Horizontal") : 0.f, v = in ? in->GetAxis("Vertical") : 0.f;
  JoystickVirtual* stick = MovementJoystick.get();
  // With the stick at rest the axis counts twice: 0.3 becomes 0.6, and a full 1 + 1 is clamped to
  // 1.
  MoveHorizontal = Mathf::Clamp(h + (stick ? stick->Horizontal() : 0.f), -1.f, 1.f);
  MoveVertical = Mathf::Clamp(v + (stick ? stick->Vertical() : 0.f), -1.f, 1.f);
  // The driving buttons replace the axis value instead of adding to it, and the later line wins:
  // forward and back together give -1, right and left together give -1.
  if (Flag(ForwardButton, &BV::IsPressed)) MoveVertical = 1;
  if (Flag(BackButton, &BV::IsPressed)) MoveVertical = -1;
  if (Flag(RightButton, &BV::IsPressed)) MoveHorizontal = 1;
  if (Flag(LeftButton, &BV::IsPressed)) MoveHorizontal = -1;
  // The brake shows up as a held jump only; the jump's down and up fields keep what the passes
  // gave them.
  if (Flag(BrakeButton, &BV::IsPressed)) PressedJump = true;
  if (mobile) {
    Vector2 a = Touchfield ? Touchfield->TouchDistance : Vector2{};
    Vector2 b = ShotButtonTouchfield ? ShotButtonTouchfield->TouchDistance : Vector2{};
    // Both areas add up, each at a fifth of its drag: 30 on the camera area and 10 on the fire
    // button give 6 + 2 = 8.
    RotateHorizontal = a.x / 5 + b.x / 5;
    RotateVertical = a.y / 5 + b.y / 5;
  } else {
    RotateHorizontal = in ? in->GetAxis("Mouse X") : 0.f;
    RotateVertical = in ? in->GetAxis("Mouse Y") : 0.f;
  }
  // The pad's two-sided crouch axis replaces the held and released states of crouch (keys keep
  // their press, which toggles crouching).
  float crouchAxis = in ? in->GetAxisExceptKeys("Crouch") : 0.f;
  // Reads the value the Held pass just wrote, then overwrites it. With no crouch button held, an
  // axis of -0.95 gives held and 0.95 gives released, for as long as the axis stays there; at 0
  // both are false.
  PressedCrouch = crouchAxis < -0.9f && !PressedCrouch;
  PressedCrouchUp = crouchAxis > 0.9f && !PressedCrouch;

  if (!mobile || !Game || !Game->PlayerCharacter) return;
  const ThirdPersonController& pc = *Game->PlayerCharacter;
  Show(PickWeaponButton, pc.ToPickupWeapon);
  Show(ReloadButton, pc.IsArmed);
  Show(AimingButton, pc.IsArmed);
  // With punching enabled the fire button is left alone, since it also serves an unarmed
  // character.
  if (!pc.EnabledPunchAttacks) Show(ShotButton, pc.IsArmed);
  if (!pc.IsDriving) Show(EnterVehicleButton, pc.ToEnterVehicle);
}

// ---- the facade

OrtoInputSystem* OrtoInput::GetOrtoInputInstance(World& world) {
  OrtoInputLink& link = LinkOf(world);
  // The search runs only while the kept reference is empty, so without an input system in the
  // scene each call searches again.
  if (!link.InputButtons) link.InputButtons = world.FindObjectOfType<OrtoInputSystem>(true);
  return link.InputButtons.get();
}

float OrtoInput::GetAxis(World& world, Axis axis) {
  OrtoInputSystem* s = GetOrtoInputInstance(world);
  if (!s) return 0;
  switch (axis) {
    case Axis::MoveHorizontal:
      return s->MoveHorizontal;
    case Axis::MoveVertical:
      return s->MoveVertical;
    case Axis::RotateHorizontal:
      return s->RotateHorizontal;
    case Axis::RotateVertical:
      return s->RotateVertical;
  }
  // Reached only by a value outside the enum, such as one cast from an integer.
  return 0;
}

namespace {
// held, down and up field of each button
struct ButtonFields {
  bool OrtoInputSystem::*held;
  bool OrtoInputSystem::*down;
  bool OrtoInputSystem::*up;
};
// The row number is the value of OrtoInput::Buttons, so both lists must change together:
// CrouchButton is 5 and picks the sixth row. Member pointers let one table serve any
// OrtoInputSystem instance.
constexpr ButtonFields kButtonFields[] = {
    {&OrtoInputSystem::PressedShooting, &OrtoInputSystem::PressedShootingDown,
     &OrtoInputSystem::PressedShootingUp},
    {&OrtoInputSystem::PressedAiming, &OrtoInputSystem::PressedAimingDown,
     &OrtoInputSystem::PressedAimingUp},
    {&OrtoInputSystem::PressedJump, &OrtoInputSystem::PressedJumpDown,
     &OrtoInputSystem::PressedJumpUp},
    {&OrtoInputSystem::PressedRun, &OrtoInputSystem::PressedRunDown,
     &OrtoInputSystem::PressedRunUp},
    {&OrtoInputSystem::PressedRoll, &OrtoInputSystem::PressedRollDown,
     &OrtoInputSystem::PressedRollUp},
    {&OrtoInputSystem::PressedCrouch, &OrtoInputSystem::PressedCrouchDown,
     &OrtoInputSystem::PressedCrouchUp},
    {&OrtoInputSystem::PressedReload, &OrtoInputSystem::PressedReloadDown,
     &OrtoInputSystem::PressedReloadUp},
    {&OrtoInputSystem::PressedPickupWeapon, &OrtoInputSystem::PressedPickupWeaponDown,
     &OrtoInputSystem::PressedPickupWeaponUp},
    {&OrtoInputSystem::PressedEnterVehicle, &OrtoInputSystem::PressedEnterVehicleDown,
     &OrtoInputSystem::PressedEnterVehicleUp},
    {&OrtoInputSystem::PressedPreviousWeapon, &OrtoInputSystem::PressedPreviousWeaponDown,
     &OrtoInputSystem::PressedPreviousWeaponUp},
    {&OrtoInputSystem::PressedNextWeapon, &OrtoInputSystem::PressedNextWeaponDown,
     &OrtoInputSystem::PressedNextWeaponUp},
};

// Turns an out-of-range value into null, which the three callers read as not pressed: with 11
// rows, 0 to 10 are valid, while -1 and 11 are not.
const ButtonFields* FieldsOf(OrtoInput::Buttons b) {
  int i = static_cast<int>(b);
  return i >= 0 && i < static_cast<int>(std::size(kButtonFields)) ? &kButtonFields[i] : nullptr;
}
}  // namespace

bool OrtoInput::GetButtonDown(World& world, Buttons button) {
  OrtoInputSystem* s = GetOrtoInputInstance(world);
  const ButtonFields* f = FieldsOf(button);
  return s && f && s->*(f->down);
}
bool OrtoInput::GetButton(World& world, Buttons button) {
  OrtoInputSystem* s = GetOrtoInputInstance(world);
  const ButtonFields* f = FieldsOf(button);
  return s && f && s->*(f->held);
}
bool OrtoInput::GetButtonUp(World& world, Buttons button) {
  OrtoInputSystem* s = GetOrtoInputInstance(world);
  const ButtonFields* f = FieldsOf(button);
  return s && f && s->*(f->up);
}

}  // namespace carcity
