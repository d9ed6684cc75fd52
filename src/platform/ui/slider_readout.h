#pragma once
// A slider's caption that also shows the slider's value ("Gloss 0.95"), kept up to date each
// frame, so a player sees what a setting is without guessing from the handle.
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace carcity {

class Slider;
class Text;

class SliderReadout : public Component {
  CARCITY_COMPONENT_NO_METHODS(SliderReadout)
 public:
  Ref<Slider> slider;
  Ref<Text> label;
  std::string caption;
  int decimals = 2;

  void Start() override { Refresh(); }
  void Update() override { Refresh(); }

 private:
  void Refresh();
  float shown_ = -1e30f;
};

}  // namespace carcity
