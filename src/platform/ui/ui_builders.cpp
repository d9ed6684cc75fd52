/*
 * Assembles ready-made controls out of plain objects. The larger helpers build on the small ones:
 * CreateUiObject gives an object its RectTransform, CreateImage and CreateText add a graphic, and
 * the control helpers nest these, size them and add the control component last, once the parts it
 * refers to exist. The returned pointers refer to components on objects made through the World, so
 * callers adjust them and do not delete them.
 */
#include "platform/ui/ui_builders.h"

namespace carcity {

namespace {

RectTransform* Rt(GameObject* go) {
  return go->GetComponent<RectTransform>();
}

// Fills the parent less `inset` on each side.
void Inset(RectTransform* rt, float x, float y) {
  rt->Stretch();
  // With stretched anchors sizeDelta is the difference from the parent's size, so an inset of 10
  // on both sides is -20.
  rt->sizeDelta = {-2.f * x, -2.f * y};
}

}  // namespace

GameObject* CreateUiObject(World& world, std::string name, Transform* parent) {
  GameObject* go = world.CreateGameObject(std::move(name), parent);
  go->AddComponent<RectTransform>();
  return go;
}

Canvas* CreateCanvas(World& world, std::string name, int sortingOrder) {
  GameObject* go = CreateUiObject(world, std::move(name), nullptr);
  auto* canvas = go->AddComponent<Canvas>();
  canvas->sortingOrder = sortingOrder;
  return canvas;
}

EventSystem* CreateEventSystem(World& world, std::string name) {
  return world.CreateGameObject(std::move(name))->AddComponent<EventSystem>();
}

Image* CreateImage(World& world, Transform* parent, std::string name, Color color) {
  auto* image = CreateUiObject(world, std::move(name), parent)->AddComponent<Image>();
  image->color = color;
  return image;
}

Text* CreateText(World& world, Transform* parent, std::string name, std::string text,
                 int fontSize) {
  auto* t = CreateUiObject(world, std::move(name), parent)->AddComponent<Text>();
  t->SetText(text);
  t->fontSize = fontSize;
  Rt(t->gameObject())->sizeDelta = {160.f, 30.f};
  return t;
}

Button* CreateButton(World& world, Transform* parent, std::string name, std::string label) {
  Image* bg = CreateImage(world, parent, std::move(name));
  GameObject* go = bg->gameObject();
  Rt(go)->sizeDelta = {160.f, 30.f};
  auto* button = go->AddComponent<Button>();
  // The background is what the button tints or otherwise changes as its target, not the label.
  button->targetGraphic = bg;
  Text* text = CreateText(world, go->transform(), "Text", std::move(label));
  text->alignment = TextAnchor::MiddleCenter;
  Rt(text->gameObject())->Stretch();
  return button;
}

Slider* CreateSlider(World& world, Transform* parent, std::string name, float minValue,
                     float maxValue) {
  GameObject* go = CreateUiObject(world, std::move(name), parent);
  Rt(go)->sizeDelta = {160.f, 20.f};
  Image* bg = CreateImage(world, go->transform(), "Background", Color(0.8f, 0.8f, 0.8f, 1.f));
  RectTransform* bgRt = Rt(bg->gameObject());
  // Stretch comes first because it sets the anchors; the next two lines then narrow them to the
  // middle half, 5 to 15 of a height of 20.
  bgRt->Stretch();
  bgRt->anchorMin = {0.f, 0.25f};
  bgRt->anchorMax = {1.f, 0.75f};

  GameObject* fillArea = CreateUiObject(world, "Fill Area", go->transform());
  RectTransform* fillAreaRt = Rt(fillArea);
  fillAreaRt->Stretch();
  fillAreaRt->anchorMin = {0.f, 0.25f};
  fillAreaRt->anchorMax = {1.f, 0.75f};
  // Leaves 140 of the default 160 units, the same width as the handle's area below, so the end of
  // the fill and the handle travel over equal lengths.
  fillAreaRt->sizeDelta = {-20.f, 0.f};
  Image* fill = CreateImage(world, fillArea->transform(), "Fill", Color(0.3f, 0.6f, 1.f, 1.f));
  Rt(fill->gameObject())->Stretch();

  GameObject* handleArea = CreateUiObject(world, "Handle Slide Area", go->transform());
  // The inset is half the handle's width, so the 20 unit handle, centred on either end of this
  // area, stops at the slider's edge.
  Inset(Rt(handleArea), 10.f, 0.f);
  Image* handle = CreateImage(world, handleArea->transform(), "Handle");
  RectTransform* handleRt = Rt(handle->gameObject());
  handleRt->Stretch();
  handleRt->sizeDelta = {20.f, 0.f};

  auto* slider = go->AddComponent<Slider>();
  slider->fillRect = Rt(fill->gameObject());
  slider->handleRect = handleRt;
  slider->targetGraphic = handle;
  slider->minValue = minValue;
  slider->maxValue = maxValue;
  // The limits must be set before the value: a new slider holds 0, which a range such as 5 to 10
  // does not contain. No listener is called for this first value.
  slider->SetValueWithoutNotify(minValue);
  return slider;
}

Toggle* CreateToggle(World& world, Transform* parent, std::string name, std::string label) {
  GameObject* go = CreateUiObject(world, std::move(name), parent);
  Rt(go)->sizeDelta = {160.f, 20.f};
  Image* bg = CreateImage(world, go->transform(), "Background");
  Rt(bg->gameObject())->Place({0.f, 0.5f}, {0.f, 0.f}, {20.f, 20.f});
  Image* check = CreateImage(world, bg->transform(), "Checkmark", Color(0.2f, 0.2f, 0.2f, 1.f));
  // Leaves a 12 x 12 mark inside the 20 x 20 box.
  Inset(Rt(check->gameObject()), 4.f, 4.f);
  Text* text = CreateText(world, go->transform(), "Label", std::move(label));
  RectTransform* labelRt = Rt(text->gameObject());
  labelRt->Stretch();
  // With the pivot on the right edge, the width taken off by sizeDelta comes from the left: the
  // label starts at 23, three units past the box.
  labelRt->pivot = {1.f, 0.5f};
  labelRt->sizeDelta = {-23.f, 0.f};
  text->alignment = TextAnchor::MiddleLeft;

  auto* toggle = go->AddComponent<Toggle>();
  toggle->targetGraphic = bg;
  toggle->graphic = check;
  // Called after graphic is assigned, because it also sets the check mark's alpha. New toggles
  // start on, so a caller that wants one off has to say so.
  toggle->SetIsOnWithoutNotify(true);
  return toggle;
}

InputField* CreateInputField(World& world, Transform* parent, std::string name,
                             std::string placeholder) {
  Image* bg = CreateImage(world, parent, std::move(name));
  GameObject* go = bg->gameObject();
  Rt(go)->sizeDelta = {160.f, 30.f};
  Text* hint = CreateText(world, go->transform(), "Placeholder", std::move(placeholder));
  // Both labels get the same inset, 140 x 18 in a 160 x 30 field, so typed text appears exactly
  // where the hint stood.
  Inset(Rt(hint->gameObject()), 10.f, 6.f);
  hint->color.a = 0.5f;
  hint->wrap = false;
  hint->alignment = TextAnchor::MiddleLeft;
  Text* text = CreateText(world, go->transform(), "Text", "");
  Inset(Rt(text->gameObject()), 10.f, 6.f);
  text->wrap = false;
  text->alignment = TextAnchor::MiddleLeft;
  // Neither label catches the pointer, so a press reaches the background, whose object also
  // carries the field.
  text->raycastTarget = false;
  hint->raycastTarget = false;

  auto* field = go->AddComponent<InputField>();
  field->targetGraphic = bg;
  field->textComponent = text;
  field->placeholder = hint;
  return field;
}

}  // namespace carcity
