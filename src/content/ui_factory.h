#pragma once
// Small helpers that build the garage's UI widgets in code. Positions are in the canvas's
// reference pixels (1920 x 1080), anchored as given.
#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/math/color.h"
#include "platform/math/vector.h"

namespace carcity {

class Text;
class Slider;
class Button;
class Image;
struct Texture2D;

namespace ui {

enum class Anchor { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight, Stretch };

struct Place {
  Anchor anchor = Anchor::Center;
  Vector2 pos;   // offset of the element's pivot (its centre) from the anchor, y up
  Vector2 size{200, 60};
};

GameObject* Canvas(World& world, const std::string& name, int sortingOrder = 0);
GameObject* EventSystemObject(World& world);
GameObject* Panel(World& world, Transform* parent, const std::string& name, Place place, Color color);
Text* Label(World& world, Transform* parent, const std::string& name, Place place, const std::string& text,
            int fontSize = 36, Color color = Color::white(), int align = 4 /* middle centre */);
Button* MakeButton(World& world, Transform* parent, const std::string& name, Place place,
                   const std::string& label, Color color = {0.15f, 0.16f, 0.2f, 0.9f});
// A persistent by-name call on click: target's method with an optional argument.
void Bind(Button* button, Component* target, const std::string& method);
void Bind(Button* button, Component* target, const std::string& method, int arg);
void BindActive(Button* button, GameObject* target, bool active);
Slider* StatBar(World& world, Transform* parent, const std::string& name, Place place, float max,
                Color fill);

}  // namespace ui
}  // namespace carcity
