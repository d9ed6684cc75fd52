/*
 * Pushes a swatch's stored colour and finish into the shop's sliders, skipping those not linked,
 * so a swatch without finish sliders changes only the colour.
 */
#include "paint/color_swatch.h"

#include "platform/ui/slider.h"

namespace carcity {

CARCITY_METHODS(ColorSwatch, .Add("Apply", &ColorSwatch::Apply))

void ColorSwatch::Apply() {
  if (red) red->SetValue(color.r);
  if (green) green->SetValue(color.g);
  if (blue) blue->SetValue(color.b);
  if (gloss && glossiness >= 0) gloss->SetValue(glossiness);
  if (metal && metallic >= 0) metal->SetValue(metallic);
}

}  // namespace carcity
