/*
 * Turns raw key, mouse, touch and pad events into per-frame state and named axes and buttons that
 * game code can query. Each frame InputSystem polls the source, handles quit and resize itself,
 * and passes the events to Input::Sample, which clears the last frame's edges, applies what it can
 * and then updates the axes. An event that would hide an edge of the same frame is kept in
 * pending_ for the next one. Named queries go through axes_, where several entries may share a
 * name, and add the held and external values that code sets directly. axisValues_ runs parallel to
 * axes_, index by index.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>

#include "platform/core/screen.h"

namespace carcity {

namespace {

// Mouse buttons given here count only for the button queries: RawOf looks at keys alone, so
// GetAxis("Fire2") stays 0 while mouse button 1 is held. The kind is left at InputAxis's default.
InputAxis KeyAxis(std::string name, std::vector<KeyCode> positive,
                  std::vector<KeyCode> negative = {}, std::vector<int> mouseButtons = {}) {
  InputAxis a;
  a.name = std::move(name);
  a.positive = std::move(positive);
  a.negative = std::move(negative);
  a.mouseButtons = std::move(mouseButtons);
  return a;
}

InputAxis MouseAxis(std::string name, InputAxis::Kind kind) {
  InputAxis a;
  a.name = std::move(name);
  a.kind = kind;
  return a;
}

InputAxis PadAxis(std::string name, PadAxisId axis, float scale) {
  InputAxis a;
  a.name = std::move(name);
  a.kind = InputAxis::Kind::Pad;
  a.padAxis = axis;
  a.scale = scale;
  return a;
}

InputAxis ExternalAxis(std::string name) {
  InputAxis a;
  a.name = std::move(name);
  a.kind = InputAxis::Kind::External;
  return a;
}

// Takes the binding by value and hands it back with pad buttons added, so it can wrap a KeyAxis
// call in the table below.
InputAxis PadButtons(InputAxis a, std::vector<PadButtonId> buttons) {
  a.padButtons = std::move(buttons);
  return a;
}

}  // namespace

// A name listed more than once is a set of separate bindings, and the one furthest from zero wins;
// they are not added up. With both triggers at 1, "Vertical" reads 1 and -1 in turn, and the
// earlier entry (the right trigger) wins the tie, so the result is 1.
Input::Input() {
  using K = KeyCode;
  // The game's bindings; scenes or options may change them with SetAxis.
  axes_ = {
      KeyAxis("Horizontal", {K::Right, K::D}, {K::Left, K::A}),
      KeyAxis("Vertical", {K::Up, K::W}, {K::Down, K::S}),
      MouseAxis("Mouse X", InputAxis::Kind::MouseX),
      MouseAxis("Mouse Y", InputAxis::Kind::MouseY),
      MouseAxis("Mouse ScrollWheel", InputAxis::Kind::MouseWheel),
      KeyAxis("Fire1", {K::LeftControl}, {}, {0}),
      KeyAxis("Fire2", {}, {}, {1}),
      KeyAxis("Fire3", {}, {}, {2}),
      KeyAxis("Jump", {K::Space}),
      KeyAxis("Run", {K::LeftShift}),
      KeyAxis("Roll", {K::LeftAlt}),
      KeyAxis("Crouch", {K::C}),
      KeyAxis("Reload", {K::R}),
      KeyAxis("Interact", {K::F}),
      KeyAxis("Next", {K::E}),
      KeyAxis("Previous", {K::Q}),
      KeyAxis("Submit", {K::Return, K::KeypadEnter}),
      KeyAxis("Cancel", {K::Escape}),
      // Driving: the pad's left stick and triggers, on-screen pedals and wheel (--mobile).
      PadAxis("Horizontal", PadAxisId::LeftX, 1),
      PadAxis("Vertical", PadAxisId::LeftY, -1),
      PadAxis("Vertical", PadAxisId::TriggerRight, 1),
      PadAxis("Vertical", PadAxisId::TriggerLeft, -1),
      ExternalAxis("Horizontal"),
      ExternalAxis("Vertical"),
      PadButtons(KeyAxis("Handbrake", {K::Space}), {PadButtonId::B, PadButtonId::RightShoulder}),
      PadButtons(KeyAxis("Nitro", {K::LeftShift, K::N}),
                 {PadButtonId::A, PadButtonId::LeftShoulder}),
      PadButtons(KeyAxis("Horn", {K::H}), {PadButtonId::Y}),
      PadButtons(KeyAxis("Pause", {K::Escape}), {PadButtonId::Start}),
  };
  // One smoothed value per binding; UpdateAxes and the getters index both vectors with the same i,
  // so their sizes must match.
  axisValues_.assign(axes_.size(), 0.f);
}

// Covers keys and mouse buttons, including the button a primary finger presses, but not pad or
// external buttons.
bool Input::anyKey() const {
  return std::find(held_.begin(), held_.end(), true) != held_.end() ||
         std::find(mouseHeld_.begin(), mouseHeld_.end(), true) != mouseHeld_.end();
}

bool Input::anyKeyDown() const {
  return std::find(down_.begin(), down_.end(), true) != down_.end() ||
         std::find(mouseDown_.begin(), mouseDown_.end(), true) != mouseDown_.end();
}

// ---------------------------------------------------------------- sampling

Input::Channel Input::ChannelOf(const InputEvent& e) {
  using T = InputEvent::Type;
  // Order is kept within a channel, not between channels. Touch shares one with the mouse because
  // a finger can press mouse button 0, and text shares one with the keys so that typing stays in
  // order.
  switch (e.type) {
    case T::KeyDown:
    case T::KeyUp:
    case T::Text:
      return Channel::Keyboard;
    case T::MouseMove:
    case T::MouseDown:
    case T::MouseUp:
    case T::MouseWheel:
    case T::TouchBegin:
    case T::TouchMove:
    case T::TouchEnd:
    case T::TouchCancel:
      return Channel::Pointer;
    case T::PadAxis:
    case T::PadDown:
    case T::PadUp:
      return Channel::Pad;
    default:
      return Channel::None;
  }
}

// True when applying e now would leave both a press and a release of the same control in one
// frame, or would end a touch before anyone saw it begin. It only looks at the edges set so far in
// this frame, so Sample must ask before each Apply.
bool Input::WouldUndoEdge(const InputEvent& e) const {
  using T = InputEvent::Type;
  switch (e.type) {
    case T::KeyDown:
      // Repeats make no edge in Apply, so they never need to wait.
      return !e.repeat && At(up_, e.key);
    case T::KeyUp:
      return At(down_, e.key);
    case T::MouseDown:
      return Valid(e.button) && mouseUp_[e.button];
    case T::PadDown:
      return e.button >= 0 && e.button < kPadButtons && padUp_[static_cast<size_t>(e.button)];
    case T::PadUp:
      return e.button >= 0 && e.button < kPadButtons && padDown_[static_cast<size_t>(e.button)];
    case T::MouseUp:
      return Valid(e.button) && mouseDown_[e.button];
    case T::TouchBegin: {
      for (const Touch& t : touches_)
        if (t.fingerId == e.fingerId && !t.fromMouse &&
            (t.phase == Touch::Phase::Ended || t.phase == Touch::Phase::Canceled))
          return true;
      // The same condition as in Apply's TouchBegin; change both together. If the primary finger
      // lifts and another lands in one frame, the second would press button 0 right after its
      // release, so its begin waits a frame.
      bool becomesPrimary = simulateMouseWithTouches && primaryFinger_ == -2 && !mouseHeld_[0];
      return becomesPrimary && mouseUp_[0];
    }
    case T::TouchEnd:
    case T::TouchCancel:
      for (const Touch& t : touches_)
        if (t.fingerId == e.fingerId && !t.fromMouse && t.phase == Touch::Phase::Began) return true;
      return false;
    default:
      return false;
  }
}

// Must run once per frame even with no events, since this is what ends the Down and Up edges. A
// quick double tap (down, up, down, up in one batch) is spread over four calls, one edge each, so
// polling code sees both taps.
void Input::Sample(const std::vector<InputEvent>& events, float dt) {
  down_.fill(false);
  up_.fill(false);
  mouseDown_.fill(false);
  mouseUp_.fill(false);
  padDown_.fill(false);
  padUp_.fill(false);
  // second holds the state as of this call. An external edge therefore shows from the
  // SetExternalButton that changes first until the next Sample; a button set and cleared between
  // two calls leaves no edge.
  for (auto& [name, b] : externalButtons_) b.second = b.first;
  scroll_ = {};
  text_.clear();
  // Finished touches stay in the list for the frame they ended in, so readers can see the Ended or
  // Canceled phase, and go here.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == Touch::Phase::Ended || t.phase == Touch::Phase::Canceled;
  });
  for (Touch& t : touches_) {
    t.phase = Touch::Phase::Stationary;
    t.deltaPosition = {};
  }
  Vector2 mouseBefore = mousePosition_;
  const bool mouseWasPresent = mousePresent_;

  std::vector<InputEvent> all;
  // Empties pending_ before the loop, which refills it. Events held back earlier go ahead of the
  // new ones, so they are applied in the order they came.
  all.swap(pending_);
  all.insert(all.end(), events.begin(), events.end());
  bool blockedKeyboard = false, blockedPointer = false, blockedPad = false;
  for (const InputEvent& e : all) {
    Channel ch = ChannelOf(e);
    if (ch == Channel::None) continue;
    bool& blocked = ch == Channel::Keyboard  ? blockedKeyboard
                    : ch == Channel::Pointer ? blockedPointer
                                             : blockedPad;
    if (blocked || WouldUndoEdge(e)) {
      // Once one event waits, the rest of its channel waits too; otherwise a later event could
      // overtake it, such as a second press arriving before the first release.
      blocked = true;
      pending_.push_back(e);
      continue;
    }
    Apply(e);
  }
  // The mouse's first report only says where it is: it has not moved from the window's corner.
  mouseDelta_ = mouseWasPresent ? mousePosition_ - mouseBefore : Vector2{};
  // Comes last because the mouse axes read mouseDelta_ and scroll_, which are complete only now.
  UpdateAxes(dt);
}

// Drops all state without raising Up edges. The bindings in axes_ and the last mousePosition_
// stay. A key still physically down counts as released: its repeats and its later KeyUp are
// ignored until a fresh press.
void Input::Reset() {
  held_.fill(false);
  down_.fill(false);
  up_.fill(false);
  mouseHeld_.fill(false);
  mouseDown_.fill(false);
  mouseUp_.fill(false);
  padAxes_.fill(0.f);
  padHeld_.fill(false);
  padDown_.fill(false);
  padUp_.fill(false);
  external_.clear();
  externalButtons_.clear();
  mouseDelta_ = scroll_ = {};
  mouseFromTouch_ = false;
  mousePresent_ = false;
  primaryFinger_ = -2;
  held_axes_.clear();
  touches_.clear();
  text_.clear();
  pending_.clear();
  std::fill(axisValues_.begin(), axisValues_.end(), 0.f);
}

// Pressing a held button does nothing, so a real mouse and a primary finger acting together give a
// single Down edge.
void Input::PressMouse(int button) {
  if (!Valid(button) || mouseHeld_[button]) return;
  mouseHeld_[button] = mouseDown_[button] = true;
}

void Input::ReleaseMouse(int button) {
  if (!Valid(button) || !mouseHeld_[button]) return;
  mouseHeld_[button] = false;
  mouseUp_[button] = true;
}

// Skips finished touches, which linger until the next Sample, so an ended finger can't be moved or
// ended again. Null when the finger isn't down. Callers use the pointer at once, as touches_
// changes often.
Touch* Input::FindTouch(int fingerId) {
  for (Touch& t : touches_)
    if (t.fingerId == fingerId && t.phase != Touch::Phase::Ended &&
        t.phase != Touch::Phase::Canceled)
      return &t;
  return nullptr;
}

bool Input::HasRealTouchDown() const {
  for (const Touch& t : touches_)
    if (!t.fromMouse && t.phase != Touch::Phase::Ended && t.phase != Touch::Phase::Canceled)
      return true;
  return false;
}

void Input::BeginTouch(int fingerId, Vector2 position, bool fromMouse) {
  Touch t;
  t.fingerId = fingerId;
  t.position = position;
  t.phase = Touch::Phase::Began;
  t.fromMouse = fromMouse;
  touches_.push_back(t);
}

void Input::MoveTouch(Touch& t, Vector2 position) {
  if (position == t.position) return;
  // Adds up over the frame: moves from x 0 to 3 and then to 5 give a delta of 5.
  t.deltaPosition += position - t.position;
  t.position = position;
  // A touch that begins and moves in one frame still reports Began, so readers don't miss its
  // start.
  if (t.phase != Touch::Phase::Began) t.phase = Touch::Phase::Moved;
}

void Input::EndTouch(int fingerId, Vector2 position, bool canceled) {
  Touch* t = FindTouch(fingerId);
  if (!t) return;
  // A canceled touch keeps its last known position; the one in the cancel event is not used.
  if (!canceled) {
    t->deltaPosition += position - t->position;
    t->position = position;
  }
  t->phase = canceled ? Touch::Phase::Canceled : Touch::Phase::Ended;
}

void Input::Apply(const InputEvent& e) {
  using T = InputEvent::Type;
  switch (e.type) {
    case T::KeyDown: {
      int i = static_cast<int>(e.key);
      // Key code 0 and codes beyond the table are dropped before they can index the arrays.
      if (i <= 0 || i >= kKeyCodeCount) return;
      // Placed before the repeat check so that holding Backspace keeps deleting, while Enter below
      // adds one line break per press.
      if (e.key == KeyCode::Backspace) text_ += '\b';
      if (e.repeat) return;
      if (e.key == KeyCode::Return || e.key == KeyCode::KeypadEnter) text_ += '\n';
      if (!held_[i]) held_[i] = down_[i] = true;
      return;
    }
    case T::KeyUp: {
      int i = static_cast<int>(e.key);
      if (i <= 0 || i >= kKeyCodeCount || !held_[i]) return;
      held_[i] = false;
      up_[i] = true;
      return;
    }
    case T::Text:
      text_ += e.text;
      return;
    case T::MouseMove:
      mouseFromTouch_ = false;
      mousePresent_ = true;
      mousePosition_ = e.position;
      if (Touch* t = FindTouch(Touch::kMouseFingerId)) MoveTouch(*t, e.position);
      return;
    case T::MouseDown:
      mouseFromTouch_ = false;
      mousePresent_ = true;
      mousePosition_ = e.position;
      // Must come before PressMouse, which sets mouseHeld_[0] and would make this test fail. A
      // real finger on the screen rules out the simulated touch.
      if (e.button == 0 && simulateTouchWithMouse && !mouseHeld_[0] &&
          !FindTouch(Touch::kMouseFingerId) && !HasRealTouchDown())
        BeginTouch(Touch::kMouseFingerId, e.position, true);
      PressMouse(e.button);
      return;
    case T::MouseUp:
      mouseFromTouch_ = false;
      mousePresent_ = true;
      mousePosition_ = e.position;
      if (e.button == 0) EndTouch(Touch::kMouseFingerId, e.position, false);
      ReleaseMouse(e.button);
      return;
    case T::MouseWheel:
      scroll_ += e.delta;
      return;
    case T::TouchBegin:
      if (Touch* t = FindTouch(e.fingerId)) {  // a repeated begin: just a move
        MoveTouch(*t, e.position);
        return;
      }
      BeginTouch(e.fingerId, e.position, false);
      // The first finger down drives the mouse until it lifts; -2 means there is none. Fingers
      // that land meanwhile stay plain touches, and don't take over when the first one lifts.
      if (simulateMouseWithTouches && primaryFinger_ == -2 && !mouseHeld_[0]) {
        primaryFinger_ = e.fingerId;
        mouseFromTouch_ = true;
        mousePosition_ = e.position;
        PressMouse(0);
      }
      return;
    case T::PadAxis:
      // For this event type, button carries the axis number and delta.x its value. Axes have no
      // edges, so the last value applied in a frame counts.
      if (e.button >= 0 && e.button < static_cast<int>(PadAxisId::Count))
        padAxes_[static_cast<size_t>(e.button)] = std::clamp(e.delta.x, -1.f, 1.f);
      return;
    case T::PadDown:
      if (e.button >= 0 && e.button < kPadButtons && !padHeld_[static_cast<size_t>(e.button)])
        padHeld_[static_cast<size_t>(e.button)] = padDown_[static_cast<size_t>(e.button)] = true;
      return;
    case T::PadUp:
      if (e.button >= 0 && e.button < kPadButtons && padHeld_[static_cast<size_t>(e.button)]) {
        padHeld_[static_cast<size_t>(e.button)] = false;
        padUp_[static_cast<size_t>(e.button)] = true;
      }
      return;
    case T::TouchMove:
      if (Touch* t = FindTouch(e.fingerId)) MoveTouch(*t, e.position);
      if (e.fingerId == primaryFinger_) mousePosition_ = e.position;
      return;
    case T::TouchEnd:
    case T::TouchCancel: {
      bool canceled = e.type == T::TouchCancel;
      EndTouch(e.fingerId, e.position, canceled);
      if (e.fingerId == primaryFinger_) {
        if (!canceled) mousePosition_ = e.position;
        // Done for a cancel as well, or the simulated button would stay held with no finger left
        // to release it.
        ReleaseMouse(0);
        primaryFinger_ = -2;
      }
      return;
    }
    default:
      return;
  }
}

// ---------------------------------------------------------------- named axes and buttons

bool Input::KeysHeld(const std::vector<KeyCode>& keys) const {
  for (KeyCode k : keys)
    if (GetKey(k)) return true;
  return false;
}

// The value at this moment, without smoothing. Opposite keys held together cancel to 0.
float Input::RawOf(const InputAxis& a) const {
  switch (a.kind) {
    case InputAxis::Kind::Keys:
      return (KeysHeld(a.positive) ? 1.f : 0.f) - (KeysHeld(a.negative) ? 1.f : 0.f);
    case InputAxis::Kind::MouseX:
      return mouseDelta_.x * a.scale;
    case InputAxis::Kind::MouseY:
      return -mouseDelta_.y * a.scale;
    case InputAxis::Kind::MouseWheel:
      return scroll_.y * a.scale;
    case InputAxis::Kind::Pad: {
      float v = GetPadAxis(a.padAxis) * a.scale;
      // The dead zone is compared after scaling, so a smaller scale needs a larger push. The rest
      // is not stretched: the value jumps from 0 straight to the dead zone's edge.
      return std::fabs(v) < kPadDeadZone ? 0.f : v;
    }
    case InputAxis::Kind::External: {
      auto it = external_.find(a.name);
      return it == external_.end() ? 0.f : it->second;
    }
  }
  return 0.f;
}

// Only key bindings are smoothed; the others take their raw value at once. With sensitivity 3 and
// dt 0.1 a held key moves the axis by 0.3 a frame until it reaches 1, and gravity sets the pace
// back to 0.
void Input::UpdateAxes(float dt) {
  for (size_t i = 0; i < axes_.size(); ++i) {
    const InputAxis& a = axes_[i];
    float target = RawOf(a);
    float& v = axisValues_[i];
    if (a.kind != InputAxis::Kind::Keys || a.sensitivity <= 0.f) {
      v = target;
    } else if (target != 0.f) {
      // Reversing starts from 0: at 0.6 with a target of -1 and a step of 0.3, the next value is
      // -0.3 with snap and 0.3 without.
      if (a.snap && v * target < 0.f) v = 0.f;
      v = Mathf::MoveTowards(v, target, a.sensitivity * dt);
    } else {
      v = a.gravity > 0.f ? Mathf::MoveTowards(v, 0.f, a.gravity * dt) : 0.f;
    }
  }
}

// A held axis makes its name known, an external button does not. An unknown name is logged once;
// with no log set it isn't marked as warned, so the line can still appear later.
bool Input::KnownAxis(std::string_view name) const {
  for (const InputAxis& a : axes_)
    if (a.name == name) return true;
  if (HeldAxis(name)) return true;
  if (log_ && warned_.insert(std::string(name)).second)
    log_->Write("Input axis " + std::string(name) + " is not set up");
  return false;
}

const float* Input::HeldAxis(std::string_view name) const {
  for (const auto& [n, v] : held_axes_)
    if (n == name) return &v;
  return nullptr;
}

// The value stays through each Sample and isn't clamped. It competes with the bindings rather than
// overriding them: held at 0.5 against a key at -1, GetAxis gives -1. Holding 0 keeps the name
// known.
void Input::HoldAxis(std::string_view name, float value) {
  for (auto& [n, v] : held_axes_)
    if (n == name) {
      v = value;
      return;
    }
  held_axes_.emplace_back(std::string(name), value);
}

// Unlike GetAxis, an unknown name gives 0 with no log line.
float Input::GetAxisExceptKeys(std::string_view name) const {
  const float* h = HeldAxis(name);
  float best = h ? *h : 0.f;
  for (size_t i = 0; i < axes_.size(); ++i)
    if (axes_[i].name == name && axes_[i].kind != InputAxis::Kind::Keys &&
        std::fabs(axisValues_[i]) > std::fabs(best))
      best = axisValues_[i];
  return best;
}

float Input::GetAxis(std::string_view name) const {
  if (!KnownAxis(name)) return 0.f;
  const float* h = HeldAxis(name);
  float best = h ? *h : 0.f;
  for (size_t i = 0; i < axes_.size(); ++i)
    if (axes_[i].name == name && std::fabs(axisValues_[i]) > std::fabs(best)) best = axisValues_[i];
  return best;
}

// Evaluates the bindings now, so a value from SetExternalAxis shows at once; GetAxis shows it only
// after the next Sample.
float Input::GetAxisRaw(std::string_view name) const {
  if (!KnownAxis(name)) return 0.f;
  const float* h = HeldAxis(name);
  float best = h ? *h : 0.f;
  for (const InputAxis& a : axes_)
    if (a.name == name) {
      float v = RawOf(a);
      if (std::fabs(v) > std::fabs(best)) best = v;
    }
  return best;
}

// Only positive keys count as a button: holding A moves "Horizontal" but doesn't make
// GetButton("Horizontal") true.
bool Input::GetButton(std::string_view name) const {
  if (!KnownAxis(name)) return false;
  for (const InputAxis& a : axes_) {
    if (a.name != name) continue;
    if (KeysHeld(a.positive)) return true;
    for (int b : a.mouseButtons)
      if (GetMouseButton(b)) return true;
    for (PadButtonId b : a.padButtons)
      if (GetPadButton(b)) return true;
  }
  auto ext = externalButtons_.find(name);
  return ext != externalButtons_.end() && ext->second.first;
}

// Edges are per key, not per name: with LeftControl already held, pressing mouse button 0 makes
// "Fire1" go down again. Likewise GetButtonUp reports a release while another control still holds
// the name.
bool Input::GetButtonDown(std::string_view name) const {
  if (!KnownAxis(name)) return false;
  for (const InputAxis& a : axes_) {
    if (a.name != name) continue;
    for (KeyCode k : a.positive)
      if (GetKeyDown(k)) return true;
    for (int b : a.mouseButtons)
      if (GetMouseButtonDown(b)) return true;
    for (PadButtonId b : a.padButtons)
      if (GetPadButtonDown(b)) return true;
  }
  auto ext = externalButtons_.find(name);
  return ext != externalButtons_.end() && ext->second.first && !ext->second.second;
}

bool Input::GetButtonUp(std::string_view name) const {
  if (!KnownAxis(name)) return false;
  for (const InputAxis& a : axes_) {
    if (a.name != name) continue;
    for (KeyCode k : a.positive)
      if (GetKeyUp(k)) return true;
    for (int b : a.mouseButtons)
      if (GetMouseButtonUp(b)) return true;
    for (PadButtonId b : a.padButtons)
      if (GetPadButtonUp(b)) return true;
  }
  auto ext = externalButtons_.find(name);
  return ext != externalButtons_.end() && !ext->second.first && ext->second.second;
}

float Input::GetPadAxis(PadAxisId axis) const {
  int i = static_cast<int>(axis);
  return i >= 0 && i < static_cast<int>(PadAxisId::Count) ? padAxes_[static_cast<size_t>(i)] : 0.f;
}

void Input::SetExternalAxis(std::string_view name, float value) {
  // Checked for finite first because clamp lets NaN through, and it would then spread into the
  // axes. The value stays until it is set again or Reset, so a released control has to send 0.
  external_[std::string(name)] = std::isfinite(value) ? std::clamp(value, -1.f, 1.f) : 0.f;
}

// The name must also be an axis binding or a held axis, or the button queries return false before
// they look here.
void Input::SetExternalButton(std::string_view name, bool held) {
  auto it = externalButtons_.find(name);
  if (it == externalButtons_.end())
    it = externalButtons_.emplace(std::string(name), std::make_pair(false, false)).first;
  it->second.first = held;
}

// Replacing removes every binding of the name, not just the keys: for the default "Horizontal" the
// pad and external entries go too. Without replace the new binding joins the others.
void Input::SetAxis(InputAxis axis, bool replace) {
  if (replace) {
    // Goes backwards so that an erase doesn't shift the entries still to be checked.
    for (size_t i = axes_.size(); i-- > 0;)
      if (axes_[i].name == axis.name) {
        axes_.erase(axes_.begin() + static_cast<long>(i));
        axisValues_.erase(axisValues_.begin() + static_cast<long>(i));
      }
  }
  axes_.push_back(std::move(axis));
  axisValues_.push_back(0.f);
}

// ---------------------------------------------------------------- the system

void InputSystem::BeginFrame(World& world) {
  Input* input = world.service<Input>();
  if (!input) return;
  // The buffer is a member reused each frame. Without a source it stays empty, and Sample still
  // runs to end the old edges.
  events_.clear();
  if (source_) source_->Poll(events_);
  for (const InputEvent& e : events_) {
    if (e.type == InputEvent::Type::Quit) {
      // Quit and resize have no channel, so Sample skips them; they take effect only here. A size
      // of zero or less is ignored and the last good one stays.
      world.Quit();
    } else if (e.type == InputEvent::Type::Resize && e.width > 0 && e.height > 0) {
      if (Screen* screen = world.service<Screen>()) {
        screen->width = e.width;
        screen->height = e.height;
      }
    }
  }
  // Unscaled time, so key axes still ramp when game time is slowed or paused.
  input->Sample(events_, world.time().unscaledDeltaTime);
}

// Can be called again: the existing Screen, Input and InputSystem are kept and only the log and
// the source are replaced, so the bindings survive and the system isn't registered twice.
Input* InstallInput(World& world, std::unique_ptr<InputSource> source) {
  if (!world.service<Screen>()) world.SetService(std::make_shared<Screen>());
  Input* input = world.service<Input>();
  if (!input) input = world.SetService(std::make_shared<Input>());
  input->SetLog(&world.log());
  if (InputSystem* system = world.service<InputSystem>()) {
    system->SetSource(std::move(source));
  } else {
    auto s = std::make_shared<InputSystem>(std::move(source));
    // The service map owns the system while the World's system list holds a bare pointer to it, so
    // take it out with RemoveSystem before replacing this service.
    world.AddSystem(world.SetService(std::move(s)));
  }
  return input;
}

}  // namespace carcity
