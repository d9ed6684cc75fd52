/*
 * Builds the canvas, panels, labels, buttons and stat bars as game objects and returns the piece a
 * caller goes on to wire up. Widgets below a canvas start in UiObject, which puts the object on
 * the UI layer and turns a Place into a RectTransform; the calling helper then adds what draws or
 * reacts. Clicks are stored as a target and a method name, so renaming a bound method means
 * changing the strings passed here as well.
 */
#include "content/ui_factory.h"

#include "content/panel_switch.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace carcity::ui {

namespace {

// Fractions of the parent with y growing downward, so Top is 0 and Bottom is 1. Center takes the
// default; Stretch never gets here, as UiObject handles it first.
Vector2 AnchorPoint(Anchor a) {
  switch (a) {
    case Anchor::TopLeft: return {0, 0};
    case Anchor::Top: return {0.5f, 0};
    case Anchor::TopRight: return {1, 0};
    case Anchor::Left: return {0, 0.5f};
    case Anchor::Right: return {1, 0.5f};
    case Anchor::BottomLeft: return {0, 1};
    case Anchor::Bottom: return {0.5f, 1};
    case Anchor::BottomRight: return {1, 1};
    default: return {0.5f, 0.5f};
  }
}

GameObject* UiObject(World& world, Transform* parent, const std::string& name, Place place) {
  GameObject* go = world.CreateGameObject(name, parent);
  go->layer = 5;  // UI
  auto* rt = go->AddComponent<RectTransform>();
  // A stretched element fills its parent, so pos and size are ignored.
  if (place.anchor == Anchor::Stretch) {
    rt->Stretch();
  } else {
    Vector2 a = AnchorPoint(place.anchor);
    rt->anchorMin = rt->anchorMax = a;
    rt->pivot = {0.5f, 0.5f};
    // The flip matches AnchorPoint's downward y: TopRight with {-250, -145} becomes anchor {1, 0}
    // and position {-250, 145}, left of and below the corner.
    rt->anchoredPosition = {place.pos.x, -place.pos.y};  // callers give y up
    rt->sizeDelta = place.size;
  }
  return go;
}

// Counts row by row from the upper left, so 5 is middle right; a number outside 0 to 8 gives
// middle centre.
TextAnchor AlignOf(int align) {
  static const TextAnchor k[9] = {TextAnchor::UpperLeft,  TextAnchor::UpperCenter,  TextAnchor::UpperRight,
                                  TextAnchor::MiddleLeft, TextAnchor::MiddleCenter, TextAnchor::MiddleRight,
                                  TextAnchor::LowerLeft,  TextAnchor::LowerCenter,  TextAnchor::LowerRight};
  return k[(align >= 0 && align < 9) ? align : 4];
}

}  // namespace

GameObject* Canvas(World& world, const std::string& name, int sortingOrder) {
  GameObject* go = world.CreateGameObject(name);
  go->layer = 5;
  // Qualified because inside ui the plain name Canvas means this function, not the component.
  auto* c = go->AddComponent<carcity::Canvas>();
  c->sortingOrder = sortingOrder;
  return go;
}

GameObject* EventSystemObject(World& world) {
  GameObject* go = world.CreateGameObject("EventSystem");
  go->AddComponent<EventSystem>();
  return go;
}

GameObject* Panel(World& world, Transform* parent, const std::string& name, Place place, Color color) {
  GameObject* go = UiObject(world, parent, name, place);
  go->AddComponent<Image>()->color = color;
  go->AddComponent<PanelSwitch>();
  return go;
}

Text* Label(World& world, Transform* parent, const std::string& name, Place place, const std::string& text,
            int fontSize, Color color, int align) {
  GameObject* go = UiObject(world, parent, name, place);
  auto* t = go->AddComponent<Text>();
  t->SetText(text);
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = AlignOf(align);
  // Keeps a caption from taking the pointer away from the button beneath it.
  t->raycastTarget = false;
  return t;
}

Button* MakeButton(World& world, Transform* parent, const std::string& name, Place place, const std::string& label,
                   Color color) {
  GameObject* go = UiObject(world, parent, name, place);
  go->AddComponent<Image>()->color = color;
  auto* b = go->AddComponent<Button>();
  // The caption is half the button's height, capped at 48: a height of 80 gives 40, one of 170
  // gives 48. A stretched button therefore still needs a size.
  Text* t = Label(world, go->transform(), "Text", {Anchor::Stretch, {}, {}}, label,
                  static_cast<int>(std::min(place.size.y * 0.5f, 48.f)));
  (void)t;
  return b;
}

void Bind(Button* button, Component* target, const std::string& method) {
  button->onClick.AddCall(target, method);
}

void Bind(Button* button, Component* target, const std::string& method, int arg) {
  button->onClick.AddCall(target, method, MethodArg(arg));
}

void BindActive(Button* button, GameObject* target, bool active) {
  // Panels already carry a PanelSwitch; other targets get one on their first binding, and later
  // bindings reuse it.
  auto* sw = target->GetComponent<PanelSwitch>();
  if (!sw) sw = target->AddComponent<PanelSwitch>();
  button->onClick.AddCall(sw, active ? "Open" : "Close");
}

Slider* StatBar(World& world, Transform* parent, const std::string& name, Place place, float max, Color fill) {
  GameObject* go = UiObject(world, parent, name, place);
  go->AddComponent<Image>()->color = {0.1f, 0.1f, 0.12f, 0.9f};
  auto* s = go->AddComponent<Slider>();
  s->minValue = 0;
  s->maxValue = max;
  s->interactable = false;  // shows a stat; the player does not drag it
  GameObject* area = UiObject(world, go->transform(), "Fill Area", {Anchor::Stretch, {}, {}});
  GameObject* f = UiObject(world, area->transform(), "Fill", {Anchor::Stretch, {}, {}});
  f->AddComponent<Image>()->color = fill;
  // The slider drives this rect to show its value, so the fill must exist before it is handed
  // over.
  s->fillRect = f->GetComponent<RectTransform>();
  s->SetValueWithoutNotify(0);
  return s;
}

}  // namespace carcity::ui
