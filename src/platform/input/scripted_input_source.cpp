/*
 * Queues input events made by code and hands them over at the next poll. The device methods each
 * fill in an InputEvent and push it, so queue order is call order. Mouse presses and touch ends
 * take no position, so the source remembers the pointer and every finger that is down. The lookup
 * near the end finds such a source behind a World's InputSystem.
 */
#include "platform/input/scripted_input_source.h"

#include <algorithm>
#include <string>

#include "platform/input/input.h"

namespace carcity {

void ScriptedInputSource::Poll(std::vector<InputEvent>& out) {
  for (auto& e : queue_) out.push_back(std::move(e));
  // The events were moved out above; clearing keeps the next poll from delivering the emptied
  // shells again.
  queue_.clear();
}

void ScriptedInputSource::KeyDown(KeyCode key) {
  InputEvent e;
  e.type = InputEvent::Type::KeyDown;
  e.key = key;
  Push(e);
}

void ScriptedInputSource::KeyUp(KeyCode key) {
  InputEvent e;
  e.type = InputEvent::Type::KeyUp;
  e.key = key;
  Push(e);
}

void ScriptedInputSource::Text(std::string_view utf8) {
  InputEvent e;
  e.type = InputEvent::Type::Text;
  e.text = std::string(utf8);
  Push(std::move(e));
}

void ScriptedInputSource::MouseMove(Vector2 position) {
  // MouseDown and MouseUp report this point until the next move.
  mouse_ = position;
  InputEvent e;
  e.type = InputEvent::Type::MouseMove;
  e.position = position;
  Push(e);
}

void ScriptedInputSource::MouseDown(int button) {
  InputEvent e;
  e.type = InputEvent::Type::MouseDown;
  e.button = button;
  e.position = mouse_;
  Push(e);
}

void ScriptedInputSource::MouseUp(int button) {
  InputEvent e;
  e.type = InputEvent::Type::MouseUp;
  e.button = button;
  e.position = mouse_;
  Push(e);
}

void ScriptedInputSource::MouseWheel(Vector2 delta) {
  InputEvent e;
  e.type = InputEvent::Type::MouseWheel;
  e.delta = delta;
  Push(e);
}

void ScriptedInputSource::Click(Vector2 position) {
  MouseMove(position);
  MouseDown(0);
  MouseUp(0);
}

Vector2 ScriptedInputSource::FingerPosition(int fingerId) const {
  for (const Finger& f : fingers_)
    if (f.id == fingerId) return f.position;
  return {};
}

void ScriptedInputSource::TouchBegin(int fingerId, Vector2 position) {
  // Beginning an id that is already down replaces its entry, which keeps one entry per id; no
  // TouchEnd is queued for the earlier touch.
  std::erase_if(fingers_, [&](const Finger& f) { return f.id == fingerId; });
  fingers_.push_back({fingerId, position});
  InputEvent e;
  e.type = InputEvent::Type::TouchBegin;
  e.fingerId = fingerId;
  e.position = position;
  Push(e);
}

void ScriptedInputSource::TouchMove(int fingerId, Vector2 position) {
  // An id that is not down gets no entry, yet its move is still queued.
  for (Finger& f : fingers_)
    if (f.id == fingerId) f.position = position;
  InputEvent e;
  e.type = InputEvent::Type::TouchMove;
  e.fingerId = fingerId;
  e.position = position;
  Push(e);
}

void ScriptedInputSource::TouchEnd(int fingerId) {
  InputEvent e;
  e.type = InputEvent::Type::TouchEnd;
  e.fingerId = fingerId;
  // Read before the entry is erased; afterwards the lookup would return a default Vector2.
  e.position = FingerPosition(fingerId);
  std::erase_if(fingers_, [&](const Finger& f) { return f.id == fingerId; });
  Push(e);
}

void ScriptedInputSource::TouchCancel(int fingerId) {
  InputEvent e;
  e.type = InputEvent::Type::TouchCancel;
  e.fingerId = fingerId;
  e.position = FingerPosition(fingerId);
  std::erase_if(fingers_, [&](const Finger& f) { return f.id == fingerId; });
  Push(e);
}

void ScriptedInputSource::Resize(int width, int height) {
  InputEvent e;
  e.type = InputEvent::Type::Resize;
  e.width = width;
  e.height = height;
  Push(e);
}

ScriptedInputSource* ScriptedInput(World& world) {
  InputSystem* system = world.service<InputSystem>();
  // Without an InputSystem this is null, and dynamic_cast of null gives null, so both casts below
  // fail and the result is null.
  InputSource* source = system ? system->source() : nullptr;
  if (auto* scripted = dynamic_cast<ScriptedInputSource*>(source)) return scripted;
  // Searches one level deep, in polling order; the first scripted source wins.
  if (auto* combined = dynamic_cast<CombinedInputSource*>(source))
    for (auto& s : combined->sources)
      if (auto* scripted = dynamic_cast<ScriptedInputSource*>(s.get())) return scripted;
  return nullptr;
}

void ScriptedInputSource::Quit() {
  InputEvent e;
  e.type = InputEvent::Type::Quit;
  Push(e);
}

}  // namespace carcity
