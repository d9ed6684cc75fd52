#pragma once
// A headless World with scripted input, the UI installed, an EventSystem and one Canvas on a
// 1920x1080 screen (canvas units = pixels at the reference resolution).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/ui/ui_automation.h"
#include "platform/ui/ui_builders.h"
#include "platform/ui/ui_system.h"

namespace carcity::testing {

// A target for persistent calls: records what it was called with.
class CallProbe : public Component {
  CARCITY_COMPONENT(CallProbe)
 public:
  std::vector<std::string> calls;
  void Hit() { calls.push_back("Hit"); }
  void Take(float v) { calls.push_back("Take " + std::to_string(v)); }
  void Flag(bool on) { calls.push_back(on ? "Flag on" : "Flag off"); }
  void Say(const std::string& s) { calls.push_back("Say " + s); }
};

struct UiWorld {
  World world;
  ScriptedInputSource* input = nullptr;
  Input* in = nullptr;
  Screen* screen = nullptr;
  Canvas* canvas = nullptr;
  EventSystem* events = nullptr;
  CallProbe* probe = nullptr;

  explicit UiWorld(int width = 1920, int height = 1080) {
    screen = world.SetService(std::make_shared<Screen>());
    screen->width = width;
    screen->height = height;
    auto source = std::make_unique<ScriptedInputSource>();
    input = source.get();
    in = InstallInput(world, std::move(source));
    InstallUi(world);
    events = CreateEventSystem(world);
    canvas = CreateCanvas(world);
    probe = world.CreateGameObject("Probe")->AddComponent<CallProbe>();
  }
  Transform* root() const { return canvas->transform(); }
  void Frame() { world.Frame(1.f / 60.f); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  Vector2 CenterOf(Component* c) {
    Vector2 p{-1, -1};
    ScreenCenterOf(world, c->gameObject(), p);
    return p;
  }
  // Press and release at the centre of `c` as a player would, and let the frames run.
  void Click(Component* c) {
    input->Click(CenterOf(c));
    Frames(2);
  }
  // Press at `from`, move to `to` in `steps` frames, release there.
  void DragMouse(Vector2 from, Vector2 to, int steps = 4) {
    input->MouseMove(from);
    input->MouseDown(0);
    Frame();
    for (int i = 1; i <= steps; ++i) {
      input->MouseMove(from + (to - from) * (static_cast<float>(i) / steps));
      Frame();
    }
    input->MouseUp(0);
    Frame();
  }
};

}  // namespace carcity::testing
