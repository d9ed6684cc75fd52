/*
 * Polls a slider and rebuilds a label's text only when the value differs from the one last shown,
 * so a still slider costs one comparison.
 */
#include "platform/ui/slider_readout.h"

#include <cmath>
#include <cstdio>

#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace carcity {

void SliderReadout::Refresh() {
  if (!slider || !label) return;
  float v = slider->value();
  if (v == shown_) return;
  shown_ = v;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
  label->SetText(caption.empty() ? std::string(buf) : caption + " " + buf);
}

}  // namespace carcity
