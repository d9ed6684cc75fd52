/*
 * Turns the mouse and touches of Input into UI callbacks. Process serves the selected object
 * first, then gives each pointer a Step: find the topmost hit, send exits and enters, then press,
 * drag and release. What a pointer is over, pressed on and dragging is kept between frames in its
 * entry in pointers_. Receivers may destroy objects or change the UI, so targets are held as Refs
 * and read again after callbacks, and Fill refreshes the event data.
 */
#include "platform/ui/event_system.h"

#include <algorithm>
#include <set>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/ui_walk.h"

namespace carcity {

namespace {

// Calls fn on every active, enabled component of `go` that receives H; true when one did.
template <class H, class Fn>
bool ExecuteOn(GameObject* go, const char* what, Fn&& fn) {
  if (!go || go->destroyed()) return false;
  // A copy, because a receiver may add or remove components during the walk; the check in the loop
  // skips those an earlier receiver destroyed or disabled.
  std::vector<Ref<Component>> components;
  for (auto& c : go->components()) components.emplace_back(c.get());
  World& world = go->world();
  bool any = false;
  for (Ref<Component>& ref : components) {
    Component* c = ref.get();
    if (!c || c->destroyed_ || !c->isActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<H*>(c)) {
      any = true;
      world.Guard(c, what, [&] { fn(*h); });
    }
  }
  return any;
}

// The object itself or its nearest ancestor with an active, enabled receiver of H.
template <class H>
GameObject* HandlerOf(GameObject* go) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
    GameObject* g = t->gameObject();
    for (auto& c : g->components())
      if (!c->destroyed_ && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return g;
  }
  return nullptr;
}

// `go` first, then its ancestors up to the root; empty for null.
std::vector<GameObject*> Chain(GameObject* go) {
  std::vector<GameObject*> out;
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    out.push_back(t->gameObject());
  return out;
}

}  // namespace

// The registered system is used while it is active and enabled. Otherwise the first active one
// found is registered in its place, so the next call needs no search.
EventSystem* EventSystem::current(World& world) {
  EventSystem* es = world.single<EventSystem>();
  if (es && es->isActiveAndEnabled()) return es;
  for (EventSystem* e : world.FindObjectsOfType<EventSystem>())
    if (e->isActiveAndEnabled()) {
      world.SetSingle(e);
      return e;
    }
  return nullptr;
}

void EventSystem::OnEnable() {
  EventSystem* es = world().single<EventSystem>();
  if (!es || !es->isActiveAndEnabled()) world().SetSingle(this);
}

// A receiver may disable this system while Process is still using a reference into pointers_.
// Clearing the map then would leave that reference dangling, so Process does it at its end.
// Forgetting pointers this way sends no exit or pointer-up.
void EventSystem::OnDisable() {
  if (processing_)
    forgetPointers_ = true;
  else
    pointers_.clear();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second.hit.get() != nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  // selecting_ makes a call from within OnDeselect or OnSelect do nothing, so one change finishes
  // before another can start.
  if (selecting_ || go == selected_.get()) return;
  selecting_ = true;
  GameObject* old = selected_.get();
  selected_ = go;
  ExecuteOn<IDeselectHandler>(old, "OnDeselect", [](IDeselectHandler& h) { h.OnDeselect(); });
  ExecuteOn<ISelectHandler>(go, "OnSelect", [](ISelectHandler& h) { h.OnSelect(); });
  selecting_ = false;
}

// Topmost first: graphics come in drawing order and the list is reversed at the end. Only
// neighbouring repeats are dropped, which covers several graphics in a row on one object.
std::vector<GameObject*> EventSystem::RaycastAll(Vector2 position) const {
  std::vector<GameObject*> out;
  for (Graphic* g : GraphicsInDrawOrder(world()))
    if (g->raycastTarget && g->Raycast(position) && (out.empty() || out.back() != g->gameObject()))
      out.push_back(g->gameObject());
  std::reverse(out.begin(), out.end());
  return out;
}

// Copies the Refs into the plain pointers that receivers see. It has to run again before later
// callbacks, since an earlier receiver may have destroyed a target.
PointerEventData& EventSystem::Fill(Pointer& p) {
  p.data.pointerEnter = p.enter.get();
  p.data.pointerPress = p.press.get();
  p.data.rawPointerPress = p.rawPress.get();
  p.data.pointerDrag = p.drag.get();
  p.data.pointerCurrentRaycast = p.hit.get();
  return p.data;
}

// Only the parts of the two ancestor chains that differ are told: moving from a child to its
// sibling sends an exit and an enter, and nothing to their shared parent. Both lists run from the
// inner object outward.
void EventSystem::HandleEnterExit(Pointer& p, GameObject* now) {
  GameObject* old = p.enter.get();
  if (old == now) return;
  std::vector<GameObject*> oldChain = Chain(old), newChain = Chain(now);
  std::set<GameObject*> inNew(newChain.begin(), newChain.end());
  std::set<GameObject*> inOld(oldChain.begin(), oldChain.end());
  p.enter = now;
  Fill(p);
  // Keep the objects alive-checked: a receiver may destroy others.
  std::vector<Ref<GameObject>> exits, enters;
  for (GameObject* g : oldChain)
    if (!inNew.count(g)) exits.emplace_back(g);
  for (GameObject* g : newChain)
    if (!inOld.count(g)) enters.emplace_back(g);
  for (auto& g : exits)
    ExecuteOn<IPointerExitHandler>(g.get(), "OnPointerExit",
                                   [&](IPointerExitHandler& h) { h.OnPointerExit(p.data); });
  for (auto& g : enters)
    ExecuteOn<IPointerEnterHandler>(g.get(), "OnPointerEnter",
                                    [&](IPointerEnterHandler& h) { h.OnPointerEnter(p.data); });
}

void EventSystem::Press(Pointer& p, GameObject* hit) {
  p.held = true;
  p.data.pressPosition = p.data.position;
  p.data.eligibleForClick = true;
  p.data.dragging = false;
  p.data.useDragThreshold = true;
  Ref<GameObject> hitRef(hit);

  // With no receiver of ISelectHandler at or above the hit, this is null and the press clears the
  // selection.
  GameObject* selectable = HandlerOf<ISelectHandler>(hit);
  if (selectable != selected_.get()) SetSelectedGameObject(selectable);

  // Read again, as the selection callbacks may have destroyed the object.
  hit = hitRef.get();
  p.rawPress = hit;
  Fill(p);
  // The nearest pointer-down receiver becomes the press target, and a click receiver only when
  // there is none. Release clicks only if this target is also the click receiver, so a child that
  // takes pointer-down keeps its parent from being clicked.
  GameObject* press = HandlerOf<IPointerDownHandler>(hit);
  if (press)
    ExecuteOn<IPointerDownHandler>(press, "OnPointerDown",
                                   [&](IPointerDownHandler& h) { h.OnPointerDown(p.data); });
  else
    press = HandlerOf<IPointerClickHandler>(hit);
  p.press = press;
  hit = hitRef.get();
  p.drag = HandlerOf<IDragHandler>(hit);
  if (GameObject* drag = p.drag.get()) {
    Fill(p);
    ExecuteOn<IInitializePotentialDragHandler>(
        drag, "OnInitializePotentialDrag",
        [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(p.data); });
  }
}

void EventSystem::Drag(Pointer& p) {
  GameObject* drag = p.drag.get();
  if (!drag || (p.data.delta.x == 0.f && p.data.delta.y == 0.f)) return;
  if (!p.data.dragging) {
    // Measured from the press, not per frame, so slow movement adds up: with a threshold of 10,
    // two steps of 6 in one direction begin the drag on the second.
    float moved = Vector2::Distance(p.data.position, p.data.pressPosition);
    if (p.data.useDragThreshold && moved < dragThreshold) return;
    Fill(p);
    ExecuteOn<IBeginDragHandler>(drag, "OnBeginDrag",
                                 [&](IBeginDragHandler& h) { h.OnBeginDrag(p.data); });
    p.data.dragging = true;
    // Another object takes the drag: the pressed one is let go and will not be clicked.
    if (GameObject* press = p.press.get(); press != drag) {
      if (press) {
        Fill(p);
        ExecuteOn<IPointerUpHandler>(press, "OnPointerUp",
                                     [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
      }
      p.data.eligibleForClick = false;
      p.press = nullptr;
    }
  }
  // Read again, as OnBeginDrag or OnPointerUp may have destroyed the drag target.
  if (GameObject* d = p.drag.get()) {
    Fill(p);
    ExecuteOn<IDragHandler>(d, "OnDrag", [&](IDragHandler& h) { h.OnDrag(p.data); });
  }
}

// Sends pointer-up, then the click, then the end of the drag. Dragging does not by itself rule out
// a click: Drag clears eligibleForClick only when the drag target is not the pressed object.
void EventSystem::Release(Pointer& p, GameObject* hit, bool canceled) {
  Ref<GameObject> hitRef(hit);
  Fill(p);
  if (GameObject* press = p.press.get())
    ExecuteOn<IPointerUpHandler>(press, "OnPointerUp",
                                 [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
  GameObject* clickTarget = HandlerOf<IPointerClickHandler>(hitRef.get());
  if (!canceled && p.data.eligibleForClick && clickTarget && p.press.get() == clickTarget) {
    Fill(p);
    ExecuteOn<IPointerClickHandler>(clickTarget, "OnPointerClick",
                                    [&](IPointerClickHandler& h) { h.OnPointerClick(p.data); });
  }
  if (GameObject* drag = p.drag.get(); drag && p.data.dragging) {
    Fill(p);
    ExecuteOn<IEndDragHandler>(drag, "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(p.data); });
  }
  // Cleared after the callbacks, so OnEndDrag still finds dragging set.
  p.held = false;
  p.press = p.rawPress = p.drag = nullptr;
  p.data.dragging = false;
  p.data.eligibleForClick = false;
}

// Ends a held press as canceled, which sends pointer-up and the end of a drag but no click, then
// sends exits to the whole chain the pointer was over.
void EventSystem::Leave(Pointer& p) {
  if (p.held) Release(p, nullptr, true);
  HandleEnterExit(p, nullptr);
  p.hit = nullptr;
}

void EventSystem::Step(Pointer& p, Vector2 position, bool pressed, bool released, bool canceled) {
  // A pointer seen for the first time has no earlier position, so its delta is zero rather than a
  // jump from the origin.
  p.data.delta = p.seen ? position - p.data.position : Vector2{};
  p.data.position = position;
  p.seen = true;
  GameObject* hit = nullptr;
  // Walked anew for each pointer: an earlier pointer's receivers may have changed the UI.
  std::vector<GameObject*> hits = RaycastAll(position);
  if (!hits.empty()) hit = hits.front();
  p.hit = hit;
  HandleEnterExit(p, hit);
  // Press comes before release, so a button that goes down and up within one frame gets both here.
  // p.hit is read again because the enter and exit receivers may have destroyed the object.
  if (pressed) {
    if (p.held) Release(p, nullptr, true);  // a press we never saw end
    Press(p, p.hit.get());
  }
  if (p.held) Drag(p);
  if (released && p.held) Release(p, p.hit.get(), canceled);
}

void EventSystem::Process() {
  Input* input = world().service<Input>();
  if (!input) return;
  processing_ = true;

  // The selected object first: a text field types the frame's text before the pointers move on.
  if (GameObject* sel = selected_.get()) {
    if (!sel->activeInHierarchy())
      SetSelectedGameObject(nullptr);
    else
      ExecuteOn<IUpdateSelectedHandler>(
          sel, "OnUpdateSelected", [&](IUpdateSelectedHandler& h) { h.OnUpdateSelected(*input); });
  }

  constexpr int kMouse = PointerEventData::kMouseLeft;
  // A mouse imitated from touch is left out, as its touches are stepped below. If a real mouse was
  // tracked before, its pointer leaves the UI.
  if (input->mousePresent() && !input->mouseFromTouch()) {
    Pointer& p = pointers_[kMouse];
    p.data.pointerId = kMouse;
    Step(p, input->mousePosition(), input->GetMouseButtonDown(0), input->GetMouseButtonUp(0),
         false);
  } else if (auto it = pointers_.find(kMouse); it != pointers_.end()) {
    Leave(it->second);
    pointers_.erase(kMouse);
  }

  std::set<int> down;
  std::vector<int> ended;
  for (const Touch& t : input->touches()) {
    // The mouse counterpart of the check above: a touch imitated from the mouse would press a
    // second time.
    if (t.fromMouse) continue;
    down.insert(t.fingerId);
    bool began = t.phase == Touch::Phase::Began;
    bool canceled = t.phase == Touch::Phase::Canceled;
    bool released = canceled || t.phase == Touch::Phase::Ended;
    Pointer& p = pointers_[t.fingerId];
    p.data.pointerId = t.fingerId;
    Step(p, t.position, began, released, canceled);
    if (released) ended.push_back(t.fingerId);
  }
  // Touches that are gone (released, or dropped by Input::Reset) leave the UI.
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    // A finger lifted this frame is still in `down`, so `ended` marks it as gone. Its entry is
    // erased, and a later touch with the same id starts afresh.
    bool gone =
        it->first != kMouse &&
        (!down.count(it->first) || std::find(ended.begin(), ended.end(), it->first) != ended.end());
    if (gone) {
      Leave(it->second);
      it = pointers_.erase(it);
    } else {
      ++it;
    }
  }
  processing_ = false;
  if (forgetPointers_) {
    forgetPointers_ = false;
    pointers_.clear();
  }
}

}  // namespace carcity
