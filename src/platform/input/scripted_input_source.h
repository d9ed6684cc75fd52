#pragma once
// Input from code: tests and the player automation queue events, and the next frame's sampling
// takes them all, in queue order. A press and a release queued for the same frame are spread over
// two frames by the Input service, so a quick click or tap is never lost.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/input/input_source.h"

namespace carcity {

class World;

class ScriptedInputSource : public InputSource {
 public:
  void Poll(std::vector<InputEvent>& out) override;

  void KeyDown(KeyCode key);
  void KeyUp(KeyCode key);
  void KeyPress(KeyCode key) {
    KeyDown(key);
    KeyUp(key);
  }
  void Text(std::string_view utf8);

  void MouseMove(Vector2 position);
  void MouseDown(int button = 0);
  void MouseUp(int button = 0);
  void MouseWheel(Vector2 delta);
  // Move to `position`, press and release the left button.
  void Click(Vector2 position);

  // Finger ids are 0 or more (-1 is the mouse pointer's).
  void TouchBegin(int fingerId, Vector2 position);
  void TouchMove(int fingerId, Vector2 position);
  void TouchEnd(int fingerId);
  void TouchCancel(int fingerId);

  void Resize(int width, int height);
  void Quit();

  void Push(InputEvent e) { queue_.push_back(std::move(e)); }
  bool empty() const { return queue_.empty(); }

 private:
  std::vector<InputEvent> queue_;
  Vector2 mouse_;
  struct Finger {
    int id;
    Vector2 position;
  };
  std::vector<Finger> fingers_;  // where each finger down was last put
  Vector2 FingerPosition(int fingerId) const;
};

// Several sources as one, polled in order: the window's events, then a script's.
class CombinedInputSource : public InputSource {
 public:
  void Poll(std::vector<InputEvent>& out) override {
    for (auto& s : sources) s->Poll(out);
  }
  std::vector<std::unique_ptr<InputSource>> sources;
};

// The scripted source the World's InputSystem polls (directly or inside a CombinedInputSource);
// null when there is none.
ScriptedInputSource* ScriptedInput(World& world);

}  // namespace carcity
