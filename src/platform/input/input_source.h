#pragma once
// Where input comes from: the window (SDL) or a script (tests and the player automation). A
// source only reports raw events; the Input service turns them into each frame's state.
//
// Positions are window pixels with the origin at the top-left corner, y growing downwards.
#include <string>
#include <vector>

#include "platform/input/key_code.h"
#include "platform/math/vector.h"

namespace carcity {

// Game pad axes and buttons, in SDL's game-controller order. Stick y is positive downwards.
enum class PadAxisId : int { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };
enum class PadButtonId : int {
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Count
};

struct InputEvent {
  enum class Type {
    KeyDown,      // key; repeat for the auto-repeat of a held key
    KeyUp,        // key
    Text,         // text: UTF-8 typed text
    MouseMove,    // position
    MouseDown,    // button (0 left, 1 right, 2 middle, 3 and 4 side), position
    MouseUp,      // button, position
    MouseWheel,   // delta: x to the right, y away from the player
    TouchBegin,   // fingerId, position
    TouchMove,    // fingerId, position
    TouchEnd,     // fingerId, position
    TouchCancel,  // fingerId
    PadAxis,      // button: pad axis (PadAxisId), delta.x: its value, -1..1 (triggers 0..1)
    PadDown,      // button: pad button (PadButtonId)
    PadUp,        // button: pad button
    Resize,       // width, height: the window's new size in pixels
    Quit,         // the window was closed
  };
  Type type = Type::KeyDown;
  KeyCode key = KeyCode::None;
  bool repeat = false;
  int button = 0;
  int fingerId = 0;
  Vector2 position;
  Vector2 delta;
  int width = 0, height = 0;
  std::string text;
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Appends every event that arrived since the last call, oldest first.
  virtual void Poll(std::vector<InputEvent>& out) = 0;
};

}  // namespace carcity
