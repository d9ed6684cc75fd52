#pragma once
// Input from SDL2: keys by scancode (keyboard position), mouse, fingers, typed text, game pads
// (SDL's game controllers: sticks, triggers, buttons; opened as they connect), and the
// window's close and resize. Positions are converted to window pixels (origin top-left), so they
// match the Screen size on high-density displays too. SDL's own mouse events made from touches
// are dropped: the Input service makes its own, marked as such (Input::mouseFromTouch).
//
// SDL must be initialised by the caller (the window backend); Poll drains SDL's whole event
// queue, and events that are not input are handed to `onOtherEvent`.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "platform/input/input_source.h"

union SDL_Event;
struct SDL_Window;

namespace carcity {

class SdlInputSource : public InputSource {
 public:
  // `window` may be null (tests): then each event's own window is looked up, and fingers are
  // placed on a 1280x720 area until a resize says otherwise.
  explicit SdlInputSource(SDL_Window* window = nullptr) : window_(window) {}
  ~SdlInputSource() override;

  void Poll(std::vector<InputEvent>& out) override;
  // Converts one SDL event; false when it is not input.
  bool Convert(const SDL_Event& e, std::vector<InputEvent>& out);

  std::function<void(const SDL_Event&)> onOtherEvent;

 private:
  struct Area {
    float pixelsPerPointX = 1, pixelsPerPointY = 1;
    int widthPixels = 1280, heightPixels = 720;
  };
  Area AreaOf(uint32_t windowId);
  int FingerIdFor(int64_t touchId, int64_t fingerId, bool create);
  void ReleaseFinger(int64_t touchId, int64_t fingerId);

  void OpenPad(int deviceIndex);
  void ClosePad(int32_t instanceId);

  SDL_Window* window_;
  bool padsStarted_ = false;
  std::map<int32_t, void*> pads_;  // SDL joystick instance id -> SDL_GameController
  Area fallback_;
  std::map<std::pair<int64_t, int64_t>, int> fingers_;  // SDL touch and finger -> our finger id
  Vector2 lockedPointer_;  // the pointer while the cursor is locked (moves only)
};

// Our key for an SDL scancode; nullopt for keys the game does not know.
std::optional<KeyCode> KeyCodeFromScancode(int scancode);

}  // namespace carcity
