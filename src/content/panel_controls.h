#pragma once
// Controls for the garage's paint and options panels, built like the ui_factory widgets (canvas
// reference pixels, anchored places, y up) and with every part named after the control, so that
// scripts can reach each one by a name of its own.
#include <string>

#include "content/garage_parts.h"
#include "content/ui_factory.h"

namespace carcity {

class InputField;

namespace ui {

// A slider `name` on a dark track with a caption to its left ("<name>Caption"), a fill
// ("<name>Fill") and a handle ("<name>Handle"); `place` is the track's.
Slider* SliderRow(World& world, Transform* parent, const std::string& name,
                  const std::string& caption, Place place, float min, float max, Color fill);
// A one-line text entry `name` with its text ("<name>Text") and placeholder ("<name>Placeholder").
InputField* TextField(World& world, Transform* parent, const std::string& name, Place place,
                      const std::string& placeholder, int characterLimit);
// A by-name call with the control's own value whenever it changes.
void BindValue(Slider* slider, Component* target, const std::string& method);
void BindText(InputField* field, Component* target, const std::string& method);
// Makes `button` a garage menu button for `panel`: it shows the panel and hides the panels of the
// other menu buttons (buttons named "...MenuButton" on the canvas or in the menu bar), and they
// hide this one.
void JoinMenu(GarageParts& parts, Button* button, GameObject* panel);

}  // namespace ui
}  // namespace carcity
