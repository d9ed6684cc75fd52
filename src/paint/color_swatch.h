#pragma once
// One colour swatch of the paint shop: pressing it moves the colour sliders (and, for a finish
// such as metallic or matte, the gloss and metal sliders) to its values. The sliders' own change
// events then paint the car, spray the puff and mark the colour unconfirmed, exactly as dragging
// them would.
#include "platform/core/component.h"
#include "platform/math/color.h"

namespace carcity {

class Slider;

class ColorSwatch : public Component {
  CARCITY_COMPONENT(ColorSwatch)
 public:
  Ref<Slider> red, green, blue, gloss, metal;
  Color color{1, 1, 1, 1};
  float glossiness = -1;  // below 0: the gloss slider stays where it is
  float metallic = -1;    // below 0: the metal slider stays where it is

  void Apply();
};

}  // namespace carcity
