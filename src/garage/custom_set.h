#pragma once
// Puts the profile's saved look (head item and body colour) on a character model when it starts.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/color.h"

namespace carcity {

class Material;

class CustomSet : public Component {
  CARCITY_COMPONENT_NO_METHODS(CustomSet)
  CARCITY_FIELD_TABLE(CustomSet)

 public:
  int iColor = 0, iHead = 0;
  std::vector<Ref<GameObject>> HeadElements;  // entry 0 stands for no item
  std::vector<Color> colorMas;
  std::shared_ptr<Material> ColorBody;

  void Start() override;
};

}  // namespace carcity
