/*
 * Builds the composite slider and text field of the garage panels and wires controls to components
 * by method name. SliderRow and TextField assemble child objects and hand their references to the
 * control component, leaving the binding to the caller. JoinMenu keeps no list of menus: it finds
 * the other buttons by name and reads their panels from the calls already bound to them, so each
 * menu joined links itself with those joined before it.
 */
#include "content/panel_controls.h"

#include <algorithm>

#include "content/panel_switch.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/slider_readout.h"
#include "platform/ui/text.h"

namespace carcity::ui {

namespace {

// Also sets the handle area's inset, half of this on each side: on a 300-wide track the area is
// 274 wide, so the handle's centre stays 13 units from either end.
constexpr float kHandleWidth = 26.f;

// The length check comes first, as the unsigned subtraction would wrap round for a string shorter
// than `end`.
bool EndsWith(const std::string& s, std::string_view end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The panels a button shows: the targets of its "Open" calls on panel switches.
std::vector<GameObject*> PanelsOpenedBy(const Button* b) {
  std::vector<GameObject*> out;
  for (const PersistentCall& c : b->onClick.calls)
    if (auto* sw = dynamic_cast<PanelSwitch*>(c.target.get()); sw && c.method == "Open")
      out.push_back(sw->gameObject());
  return out;
}

// A UI object filling its parent, less `inset` canvas units left and right.
GameObject* Filling(World& world, Transform* parent, const std::string& name, float inset) {
  GameObject* go = world.CreateGameObject(name, parent);
  go->layer = 5;
  auto* rt = go->AddComponent<RectTransform>();
  rt->Stretch();
  // On stretched anchors this is the difference from the parent's size, hence negative to shrink.
  rt->sizeDelta = {-2.f * inset, 0.f};
  return go;
}

}  // namespace

// Caption text is 0.62 of the row height, held between 24 and 30: rows 28 or 34 high both get 24.
Slider* SliderRow(World& world, Transform* parent, const std::string& name,
                  const std::string& caption, Place place, float min, float max, Color fill) {
  // At least 24 canvas units: 16 pixels on a 1280 x 720 screen.
  Text* label = Label(
      world, parent, name + "Caption",
      {place.anchor, {place.pos.x - place.size.x / 2 - 110, place.pos.y}, {210, place.size.y}},
      caption, static_cast<int>(std::clamp(place.size.y * 0.62f, 24.f, 30.f)), Color::white(), 5);
  GameObject* track = Panel(world, parent, name, place, {0.16f, 0.17f, 0.21f, 1});
  GameObject* area = Filling(world, track->transform(), name + "FillArea", 0);
  GameObject* f = Filling(world, area->transform(), name + "Fill", 0);
  f->AddComponent<Image>()->color = fill;
  GameObject* handleArea =
      Filling(world, track->transform(), name + "HandleArea", kHandleWidth / 2);
  GameObject* handle = Filling(world, handleArea->transform(), name + "Handle", 0);
  // Replaces the zero set by Filling; the 8 makes the handle stand out above and below the track.
  handle->GetComponent<RectTransform>()->sizeDelta = {kHandleWidth, 8.f};
  handle->AddComponent<Image>()->color = {0.92f, 0.92f, 0.95f, 1};
  auto* s = track->AddComponent<Slider>();
  s->minValue = min;
  s->maxValue = max;
  s->fillRect = f->GetComponent<RectTransform>();
  s->handleRect = handle->GetComponent<RectTransform>();
  s->targetGraphic = handle->GetComponent<Image>();
  // Set without notifying, after the range is in place.
  s->SetValueWithoutNotify(min);
  auto* readout = label->gameObject()->AddComponent<SliderReadout>();
  readout->slider = s;
  readout->label = label;
  readout->caption = caption;
  return s;
}

InputField* TextField(World& world, Transform* parent, const std::string& name, Place place,
                      const std::string& placeholder, int characterLimit) {
  GameObject* go = Panel(world, parent, name, place, {0.14f, 0.15f, 0.18f, 1});
  auto* field = go->AddComponent<InputField>();
  field->characterLimit = characterLimit;
  // A 54-high field gets size 29 (29.7 cut down), shared by text and placeholder so they match.
  int size = static_cast<int>(std::min(place.size.y * 0.55f, 36.f));
  field->textComponent =
      Label(world, go->transform(), name + "Text", {Anchor::Stretch, {}, {}}, "", size);
  field->placeholder = Label(world, go->transform(), name + "Placeholder",
                             {Anchor::Stretch, {}, {}}, placeholder, size, {0.6f, 0.6f, 0.65f, 1});
  return field;
}

// Adds a call and keeps earlier ones, so one slider can drive several methods.
void BindValue(Slider* slider, Component* target, const std::string& method) {
  slider->onValueChanged.AddCall(target, method);
}

void BindText(InputField* field, Component* target, const std::string& method) {
  field->onValueChanged.AddCall(target, method);
}

void JoinMenu(GarageParts& parts, Button* button, GameObject* panel) {
  std::vector<Button*> menuButtons;
  for (Transform* root : {parts.canvas, parts.menu ? parts.menu->transform() : nullptr}) {
    if (!root) continue;
    // Inactive buttons count too. A menu bar lying under the canvas would be met twice, so
    // duplicates are dropped to avoid double bindings.
    for (Button* b : root->gameObject()->GetComponentsInChildren<Button>(true))
      if (b != button && EndsWith(b->gameObject()->name, "MenuButton") &&
          std::find(menuButtons.begin(), menuButtons.end(), b) == menuButtons.end())
        menuButtons.push_back(b);
  }
  for (Button* other : menuButtons) {
    for (GameObject* p : PanelsOpenedBy(other))
      if (p != panel) BindActive(button, p, false);
    BindActive(other, panel, false);
  }
  // This "Open" call is what later JoinMenu calls read to learn which panel the button shows.
  BindActive(button, panel, true);
}

}  // namespace carcity::ui
