#pragma once
// The frame's input: keys, mouse, touches, typed text and the game's named axes and buttons. A
// World service, sampled once at the start of every frame (InputSystem), so every step of the
// frame sees the same values.
//
// Positions and movements are window pixels with the origin at the TOP-LEFT corner of the window
// and y growing DOWNWARDS (mousePosition, Touch::position, Touch::deltaPosition). The named
// mouse axes follow the usual sense instead: "Mouse Y" is positive when the mouse moves up.
//
// Edges (GetKeyDown/Up, GetMouseButtonDown/Up, a touch's Began/Ended) last exactly one frame. A
// press and release that arrive within one frame are not lost: the press shows this frame, the
// release the next. To keep the order of events, everything of the same device (keyboard with
// typed text; mouse with touches) that arrived after such a release waits for that next frame too.
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/world.h"
#include "platform/input/input_source.h"

namespace carcity {

struct Touch {
  enum class Phase { Began, Moved, Stationary, Ended, Canceled };
  // The mouse acting as a finger (Input::simulateTouchWithMouse) has this id, the mouse pointer's.
  static constexpr int kMouseFingerId = -1;

  int fingerId = 0;
  Vector2 position;       // pixels, origin top-left
  Vector2 deltaPosition;  // movement since the last frame, pixels, y down
  Phase phase = Phase::Began;
  bool fromMouse = false;  // the mouse acting as a finger, not a real one
};

// A named axis or button of the game ("Horizontal", "Jump", "Mouse X", ...). Several entries may
// share a name: GetAxis gives the value of largest magnitude, GetButton is held if any is.
struct InputAxis {
  // Pad: a game pad axis (padAxis) times `scale`, with a dead zone. External: a value set by
  // on-screen controls through Input::SetExternalAxis.
  enum class Kind { Keys, MouseX, MouseY, MouseWheel, Pad, External };
  std::string name;
  Kind kind = Kind::Keys;
  std::vector<KeyCode> positive;         // Keys: held gives +1; also the keys of the named button
  std::vector<KeyCode> negative;         // Keys: held gives -1
  std::vector<int> mouseButtons;         // buttons of the named button (count as positive)
  std::vector<PadButtonId> padButtons;   // pad buttons of the named button (count as positive)
  PadAxisId padAxis = PadAxisId::LeftX;  // Pad kind
  float sensitivity = 3.f;               // Keys: units per second towards the pressed direction
  float gravity = 3.f;                   // Keys: units per second back to 0 when nothing is held
  bool snap = true;                      // Keys: pressing the opposite direction starts from 0
  float scale = 0.1f;  // mouse kinds: axis value per pixel (or wheel step) this frame
};

class Input {
 public:
  static constexpr int kMouseButtons = 5;

  Input();

  // ---- keys
  bool GetKey(KeyCode key) const { return At(held_, key); }
  bool GetKeyDown(KeyCode key) const { return At(down_, key); }
  bool GetKeyUp(KeyCode key) const { return At(up_, key); }
  bool anyKey() const;      // a key or mouse button held
  bool anyKeyDown() const;  // a key or mouse button pressed this frame

  // ---- mouse (0 left, 1 right, 2 middle)
  Vector2 mousePosition() const { return mousePosition_; }
  Vector2 mouseDelta() const { return mouseDelta_; }  // pixels this frame, y down
  bool GetMouseButton(int button) const { return Valid(button) && mouseHeld_[button]; }
  bool GetMouseButtonDown(int button) const { return Valid(button) && mouseDown_[button]; }
  bool GetMouseButtonUp(int button) const { return Valid(button) && mouseUp_[button]; }
  Vector2 mouseScrollDelta() const { return scroll_; }  // y > 0: wheel turned away from the player
  // True while the mouse state is driven by a finger (simulateMouseWithTouches); the UI then
  // takes the touch itself and skips the mouse pointer.
  bool mouseFromTouch() const { return mouseFromTouch_; }
  // A real mouse has reported at least once (the UI has no mouse pointer before).
  bool mousePresent() const { return mousePresent_; }

  // ---- touches, in the order they began; an ended touch is listed for the frame it ended
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
  const std::vector<Touch>& touches() const { return touches_; }

  // ---- game pad (the first one connected; all pads feed the same state)
  float GetPadAxis(PadAxisId axis) const;
  bool GetPadButton(PadButtonId b) const { return PadAt(padHeld_, b); }
  bool GetPadButtonDown(PadButtonId b) const { return PadAt(padDown_, b); }
  bool GetPadButtonUp(PadButtonId b) const { return PadAt(padUp_, b); }
  static constexpr float kPadDeadZone = 0.15f;

  // ---- on-screen controls: the value of every External entry named `name`, until changed
  void SetExternalAxis(std::string_view name, float value);
  // A named button held by an on-screen control (like a key of that button).
  void SetExternalButton(std::string_view name, bool held);

  // ---- text typed this frame (UTF-8); Backspace adds '\b', Return and KeypadEnter add '\n'
  const std::string& inputString() const { return text_; }

  // ---- named axes and buttons
  float GetAxis(std::string_view name) const;     // smoothed for key axes
  float GetAxisRaw(std::string_view name) const;  // -1, 0 or 1 for key axes
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;
  // Adds an entry; replaces every entry of that name when `replace`.
  void SetAxis(InputAxis axis, bool replace = true);
  const std::vector<InputAxis>& axes() const { return axes_; }
  // Scripts hold a named axis at a value until it is changed (the script command `axis`): it
  // counts as one more entry of that name, so a held 0 leaves the devices in charge.
  void HoldAxis(std::string_view name, float value);
  // The named axis from its entries other than keys (game pads, mouse, held values): a name
  // that is both a key button and a two-sided pad axis ("Crouch") reads its pad side here.
  float GetAxisExceptKeys(std::string_view name) const;

  // A finger also drives mouse button 0 and the mouse position (the first finger down).
  bool simulateMouseWithTouches = true;
  // The left mouse button, while held, is also a touch (fingerId -1) for touch-only controls.
  bool simulateTouchWithMouse = true;

  // ---- sampling, called by InputSystem at the start of each frame
  // Applies `events` after those held back last frame; `dt` is the unscaled frame time.
  void Sample(const std::vector<InputEvent>& events, float dt);
  // Releases everything at once (no edges) and forgets held-back events.
  void Reset();
  void SetLog(Log* log) { log_ = log; }
  size_t heldBackEvents() const { return pending_.size(); }

 private:
  enum class Channel { None, Keyboard, Pointer, Pad };
  static bool Valid(int button) { return button >= 0 && button < kMouseButtons; }
  static bool At(const std::array<bool, kKeyCodeCount>& a, KeyCode k) {
    int i = static_cast<int>(k);
    return i > 0 && i < kKeyCodeCount && a[i];
  }
  static constexpr int kPadButtons = static_cast<int>(PadButtonId::Count);
  static bool PadAt(const std::array<bool, kPadButtons>& a, PadButtonId b) {
    int i = static_cast<int>(b);
    return i >= 0 && i < kPadButtons && a[static_cast<size_t>(i)];
  }
  static Channel ChannelOf(const InputEvent& e);
  bool WouldUndoEdge(const InputEvent& e) const;
  void Apply(const InputEvent& e);
  void PressMouse(int button);
  void ReleaseMouse(int button);
  Touch* FindTouch(int fingerId);
  void BeginTouch(int fingerId, Vector2 position, bool fromMouse);
  void MoveTouch(Touch& t, Vector2 position);
  void EndTouch(int fingerId, Vector2 position, bool canceled);
  bool HasRealTouchDown() const;
  void UpdateAxes(float dt);
  bool KeysHeld(const std::vector<KeyCode>& keys) const;
  float RawOf(const InputAxis& a) const;
  bool KnownAxis(std::string_view name) const;

  std::array<bool, kKeyCodeCount> held_{}, down_{}, up_{};
  std::array<bool, kMouseButtons> mouseHeld_{}, mouseDown_{}, mouseUp_{};
  Vector2 mousePosition_, mouseDelta_, scroll_;
  bool mouseFromTouch_ = false;
  bool mousePresent_ = false;
  int primaryFinger_ = -2;  // the finger driving the mouse; -2 none
  std::vector<Touch> touches_;
  std::string text_;
  std::array<float, static_cast<int>(PadAxisId::Count)> padAxes_{};
  std::array<bool, kPadButtons> padHeld_{}, padDown_{}, padUp_{};
  std::map<std::string, float, std::less<>> external_;
  std::map<std::string, std::pair<bool, bool>, std::less<>>
      externalButtons_;  // held now, held last frame
  std::vector<InputAxis> axes_;
  std::vector<float> axisValues_;                         // smoothed value of each entry of axes_
  std::vector<std::pair<std::string, float>> held_axes_;  // HoldAxis
  const float* HeldAxis(std::string_view name) const;
  std::vector<InputEvent> pending_;
  Log* log_ = nullptr;
  mutable std::set<std::string, std::less<>> warned_;
};

// Samples the World's Input at the start of every frame from an InputSource; also applies the
// window's close (World::Quit) and resize (the Screen service) events.
class InputSystem : public System {
 public:
  explicit InputSystem(std::unique_ptr<InputSource> source) : source_(std::move(source)) {}
  void BeginFrame(World& world) override;
  InputSource* source() const { return source_.get(); }
  void SetSource(std::unique_ptr<InputSource> source) { source_ = std::move(source); }

 private:
  std::unique_ptr<InputSource> source_;
  std::vector<InputEvent> events_;
};

// Sets the Input service and registers the InputSystem (owned by the World as a service). A
// second call only swaps the source. Makes sure a Screen service exists for resizes.
Input* InstallInput(World& world, std::unique_ptr<InputSource> source);

}  // namespace carcity
