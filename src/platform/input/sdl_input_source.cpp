/*
 * Turns SDL events into the game's input events. Poll drains SDL's queue through Convert, which
 * appends at most one InputEvent per SDL event and tells whether it dealt with it; the rest go to
 * onOtherEvent when that is set. Mouse positions are scaled from window points to pixels, finger
 * positions from fractions of the window. Between events the source keeps the numbers given to
 * fingers, a pointer for the locked cursor, the open pads and a fallback window size.
 */
#include "platform/input/sdl_input_source.h"

#include <SDL.h>

namespace carcity {

std::optional<KeyCode> KeyCodeFromScancode(int scancode) {
  using K = KeyCode;
  // Letters are contiguous in both enums, so SDL_SCANCODE_D, three after A, becomes KeyCode::D.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return static_cast<K>(static_cast<int>(K::A) + (scancode - SDL_SCANCODE_A));
  // SDL orders the digit row 1..9, 0.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
    return static_cast<K>(static_cast<int>(K::Alpha1) + (scancode - SDL_SCANCODE_1));
  if (scancode == SDL_SCANCODE_0) return K::Alpha0;
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
    return static_cast<K>(static_cast<int>(K::F1) + (scancode - SDL_SCANCODE_F1));
  // The keypad also runs 1..9, 0 in SDL, so its 0 is left to the switch.
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
    return static_cast<K>(static_cast<int>(K::Keypad1) + (scancode - SDL_SCANCODE_KP_1));
  switch (scancode) {
    case SDL_SCANCODE_KP_0:
      return K::Keypad0;
    case SDL_SCANCODE_LEFT:
      return K::Left;
    case SDL_SCANCODE_RIGHT:
      return K::Right;
    case SDL_SCANCODE_UP:
      return K::Up;
    case SDL_SCANCODE_DOWN:
      return K::Down;
    case SDL_SCANCODE_RETURN:
      return K::Return;
    case SDL_SCANCODE_ESCAPE:
      return K::Escape;
    case SDL_SCANCODE_SPACE:
      return K::Space;
    case SDL_SCANCODE_TAB:
      return K::Tab;
    case SDL_SCANCODE_BACKSPACE:
      return K::Backspace;
    case SDL_SCANCODE_DELETE:
      return K::Delete;
    case SDL_SCANCODE_INSERT:
      return K::Insert;
    case SDL_SCANCODE_HOME:
      return K::Home;
    case SDL_SCANCODE_END:
      return K::End;
    case SDL_SCANCODE_PAGEUP:
      return K::PageUp;
    case SDL_SCANCODE_PAGEDOWN:
      return K::PageDown;
    case SDL_SCANCODE_LSHIFT:
      return K::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return K::RightShift;
    case SDL_SCANCODE_LCTRL:
      return K::LeftControl;
    case SDL_SCANCODE_RCTRL:
      return K::RightControl;
    case SDL_SCANCODE_LALT:
      return K::LeftAlt;
    case SDL_SCANCODE_RALT:
      return K::RightAlt;
    case SDL_SCANCODE_CAPSLOCK:
      return K::CapsLock;
    case SDL_SCANCODE_BACKSLASH:
      return K::Backslash;
    // The extra key of ISO keyboards shares a code with Backslash, so the game can't tell the two
    // apart.
    case SDL_SCANCODE_NONUSBACKSLASH:
      return K::Backslash;
    case SDL_SCANCODE_SLASH:
      return K::Slash;
    case SDL_SCANCODE_MINUS:
      return K::Minus;
    case SDL_SCANCODE_EQUALS:
      return K::Equals;
    case SDL_SCANCODE_LEFTBRACKET:
      return K::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET:
      return K::RightBracket;
    case SDL_SCANCODE_SEMICOLON:
      return K::Semicolon;
    case SDL_SCANCODE_APOSTROPHE:
      return K::Quote;
    case SDL_SCANCODE_COMMA:
      return K::Comma;
    case SDL_SCANCODE_PERIOD:
      return K::Period;
    case SDL_SCANCODE_GRAVE:
      return K::BackQuote;
    case SDL_SCANCODE_PRINTSCREEN:
      return K::Print;
    case SDL_SCANCODE_PAUSE:
      return K::Pause;
    case SDL_SCANCODE_KP_ENTER:
      return K::KeypadEnter;
    case SDL_SCANCODE_KP_PLUS:
      return K::KeypadPlus;
    case SDL_SCANCODE_KP_MINUS:
      return K::KeypadMinus;
    case SDL_SCANCODE_KP_MULTIPLY:
      return K::KeypadMultiply;
    case SDL_SCANCODE_KP_DIVIDE:
      return K::KeypadDivide;
    case SDL_SCANCODE_KP_PERIOD:
      return K::KeypadPeriod;
    default:
      return std::nullopt;
  }
}

namespace {

// SDL numbers buttons 1 left, 2 middle, 3 right, 4 and 5 side; ours are 0 left, 1 right, 2 middle.
int ButtonOf(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    case SDL_BUTTON_X1:
      return 3;
    case SDL_BUTTON_X2:
      return 4;
    default:
      return -1;
  }
}

}  // namespace

// Gives a window's pixel size and its pixels per point. A set window_ wins over the event's own
// id. For 1600 pixels across 800 points the scale is 2, so a mouse at point 100 is reported at
// pixel 200.
SdlInputSource::Area SdlInputSource::AreaOf(uint32_t windowId) {
  SDL_Window* w = window_ ? window_ : SDL_GetWindowFromID(windowId);
  if (!w) return fallback_;
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GetWindowSizeInPixels(w, &pw, &ph);
  SDL_GetWindowSize(w, &ww, &wh);
  // Also keeps the divisions below from dividing by zero.
  if (pw <= 0 || ph <= 0 || ww <= 0 || wh <= 0) return fallback_;
  Area a;
  a.widthPixels = pw;
  a.heightPixels = ph;
  a.pixelsPerPointX = static_cast<float>(pw) / static_cast<float>(ww);
  a.pixelsPerPointY = static_cast<float>(ph) / static_cast<float>(wh);
  return a;
}

// Maps SDL's finger ids to small numbers that stay fixed while the finger is down. With 0 and 2 in
// use, a new finger gets 1. An unknown finger without `create` gives -2, which Convert drops as
// negative.
int SdlInputSource::FingerIdFor(int64_t touchId, int64_t fingerId, bool create) {
  // The touch device is part of the key because two devices may use the same finger id.
  auto key = std::make_pair(touchId, fingerId);
  if (auto it = fingers_.find(key); it != fingers_.end()) return it->second;
  if (!create) return -2;
  // The lowest id not in use, as fingers are usually numbered.
  int id = 0;
  auto taken = [&](int candidate) {
    for (auto& [k, v] : fingers_)
      if (v == candidate) return true;
    return false;
  };
  while (taken(id)) ++id;
  fingers_[key] = id;
  return id;
}

void SdlInputSource::ReleaseFinger(int64_t touchId, int64_t fingerId) {
  fingers_.erase(std::make_pair(touchId, fingerId));
}

// True means the event was dealt with, even if nothing was appended, as for an unmapped key. False
// leaves it to onOtherEvent.
bool SdlInputSource::Convert(const SDL_Event& e, std::vector<InputEvent>& out) {
  using T = InputEvent::Type;
  InputEvent ev;
  switch (e.type) {
    case SDL_QUIT:
      ev.type = T::Quit;
      out.push_back(ev);
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        ev.type = T::Quit;
        out.push_back(ev);
        return true;
      }
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        ev.type = T::Resize;
        Area a = AreaOf(e.window.windowID);
        // With no window to ask, AreaOf would return the previous fallback size, so the event's
        // own numbers are taken instead. Either way the result becomes the new fallback, which
        // later finger positions may be scaled by.
        bool known = window_ || SDL_GetWindowFromID(e.window.windowID);
        ev.width = known ? a.widthPixels : e.window.data1;
        ev.height = known ? a.heightPixels : e.window.data2;
        fallback_.widthPixels = ev.width;
        fallback_.heightPixels = ev.height;
        out.push_back(ev);
        return true;
      }
      return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      auto key = KeyCodeFromScancode(e.key.keysym.scancode);
      if (!key) return true;  // input, but not a key the game knows
      ev.type = e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
      ev.key = *key;
      ev.repeat = e.key.repeat != 0;
      out.push_back(ev);
      return true;
    }
    case SDL_TEXTINPUT:
      ev.type = T::Text;
      ev.text = e.text.text;
      out.push_back(std::move(ev));
      return true;
    case SDL_MOUSEMOTION: {
      // SDL also makes mouse events out of touches. They are dropped here and in the button and
      // wheel cases, since the finger events already report the touch.
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      Area a = AreaOf(e.motion.windowID);
      ev.type = T::MouseMove;
      if (SDL_GetRelativeMouseMode()) {
        // A locked cursor stays put: its moves walk a pointer of our own, so "Mouse X" and
        // "Mouse Y" still see them.
        lockedPointer_ +=
            Vector2{e.motion.xrel * a.pixelsPerPointX, e.motion.yrel * a.pixelsPerPointY};
        ev.position = lockedPointer_;
      } else {
        ev.position = {e.motion.x * a.pixelsPerPointX, e.motion.y * a.pixelsPerPointY};
        // Following the free cursor lets the locked pointer carry on from its last place, without
        // a jump when the lock starts.
        lockedPointer_ = ev.position;
      }
      out.push_back(ev);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      int b = ButtonOf(e.button.button);
      if (b < 0) return true;
      Area a = AreaOf(e.button.windowID);
      ev.type = e.type == SDL_MOUSEBUTTONDOWN ? T::MouseDown : T::MouseUp;
      ev.button = b;
      ev.position = {e.button.x * a.pixelsPerPointX, e.button.y * a.pixelsPerPointY};
      out.push_back(ev);
      return true;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
      // A flipped wheel reports opposite signs, so -1.5 becomes 1.5 and y keeps its meaning of
      // away from the player.
      float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
      ev.type = T::MouseWheel;
      ev.delta = {e.wheel.preciseX * flip, e.wheel.preciseY * flip};
      out.push_back(ev);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      Area a = AreaOf(e.tfinger.windowID);
      // SDL gives finger positions as 0..1 of the window: 0.5 on a width of 1280 is pixel 640.
      ev.position = {e.tfinger.x * static_cast<float>(a.widthPixels),
                     e.tfinger.y * static_cast<float>(a.heightPixels)};
      int id = FingerIdFor(e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) return true;  // a finger we never saw go down
      ev.fingerId = id;
      ev.type = e.type == SDL_FINGERDOWN ? T::TouchBegin
                : e.type == SDL_FINGERUP ? T::TouchEnd
                                         : T::TouchMove;
      // The number is free again at once, but `ev` already holds it. A finger landing later in the
      // same poll may reuse it, and its begin still follows this end in the queue.
      if (e.type == SDL_FINGERUP) ReleaseFinger(e.tfinger.touchId, e.tfinger.fingerId);
      out.push_back(ev);
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // `which` is a device index here but an instance id in the removed event below; the two are
      // not interchangeable.
      OpenPad(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      ClosePad(e.cdevice.which);
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      // The number is passed on unchanged because PadAxisId follows SDL's order; values past its
      // end are dropped, as for buttons below.
      if (e.caxis.axis >= static_cast<int>(PadAxisId::Count)) return true;
      ev.type = T::PadAxis;
      ev.button = e.caxis.axis;
      // Full deflection, 32767, becomes 1, and 16384 about 0.5.
      ev.delta = {static_cast<float>(e.caxis.value) / 32767.f, 0};
      out.push_back(ev);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      if (e.cbutton.button >= static_cast<int>(PadButtonId::Count)) return true;
      ev.type = e.type == SDL_CONTROLLERBUTTONDOWN ? T::PadDown : T::PadUp;
      ev.button = e.cbutton.button;
      out.push_back(ev);
      return true;
    }
    default:
      return false;
  }
}

SdlInputSource::~SdlInputSource() {
  // Pads are closed before the subsystem that owns them shuts down.
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
  pads_.clear();
  // Quits only what Poll started; SDL counts the starts of each subsystem, so other users of it
  // are not cut off.
  if (padsStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlInputSource::OpenPad(int deviceIndex) {
  // Joysticks SDL has no controller mapping for are ignored.
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) return;
  int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  // SDL counts opens of one device, so closing the second open leaves the stored pad usable.
  if (pads_.count(id)) {
    SDL_GameControllerClose(pad);
    return;
  }
  pads_[id] = pad;
}

void SdlInputSource::ClosePad(int32_t instanceId) {
  auto it = pads_.find(instanceId);
  // A device that was never opened as a pad has no entry and needs no closing.
  if (it == pads_.end()) return;
  SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
  pads_.erase(it);
}

// The controller subsystem waits for video to be up. If its start fails, padsStarted_ stays false
// and the next poll tries again.
void SdlInputSource::Poll(std::vector<InputEvent>& out) {
  // Pads connected before the start arrive as "added" events once the subsystem is up.
  if (!padsStarted_ && SDL_WasInit(SDL_INIT_VIDEO))
    padsStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (!Convert(e, out) && onOtherEvent) onOtherEvent(e);
  }
}

}  // namespace carcity
