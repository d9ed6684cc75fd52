#pragma once
// Building UI from code: each helper creates the object (with a RectTransform) and the children a
// control needs, wired together, with the usual default sizes in canvas units. Callers then set
// anchors, positions, colours and bindings.
#include <string>

#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace carcity {

GameObject* CreateUiObject(World& world, std::string name, Transform* parent);
Canvas* CreateCanvas(World& world, std::string name = "Canvas", int sortingOrder = 0);
EventSystem* CreateEventSystem(World& world, std::string name = "EventSystem");
Image* CreateImage(World& world, Transform* parent, std::string name, Color color = Color::white());
Text* CreateText(World& world, Transform* parent, std::string name, std::string text,
                 int fontSize = 14);
// An image with a Button and a centred "Text" label child (160 x 30).
Button* CreateButton(World& world, Transform* parent, std::string name, std::string label);
// "Background", "Fill Area/Fill" and "Handle Slide Area/Handle" children (160 x 20).
Slider* CreateSlider(World& world, Transform* parent, std::string name, float minValue = 0.f,
                     float maxValue = 1.f);
// "Background/Checkmark" and "Label" children (160 x 20).
Toggle* CreateToggle(World& world, Transform* parent, std::string name, std::string label);
// An image with an InputField, "Placeholder" and "Text" children (160 x 30).
InputField* CreateInputField(World& world, Transform* parent, std::string name,
                             std::string placeholder = "Enter text...");

}  // namespace carcity
