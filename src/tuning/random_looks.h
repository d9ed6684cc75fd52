#pragma once
// Random looks for cars that are not the player's: body parts, paint and neon drawn anew for
// every instance when it starts. Nothing is stored.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/color.h"
#include "tuning/part_lists.h"

namespace carcity {

class Material;
class MeshRenderer;
class Projector;
class Texture2D;

class RandomTuning : public Component {
  CARCITY_COMPONENT_NO_METHODS(RandomTuning)

 public:
  VariantList FrontBumpers, RearBumpers, SideSkirts, Hoods, Roofs, spoilers;
  VariantList WheelFR, WheelRR, WheelFL, WheelRL;
  int FrontBumperSelected = 0, RearBumperSelected = 0, SideSkirtSelected = 0, HoodSelected = 0,
      RoofSelected = 0, SpoilerSelected = 0, WheelSelected = 0;

  void Start() override;
  void UpdateTuning(int FrBump, int ReBump, int SiSk, int Ho, int Ro, int spo, int whe);
};

// One per painted material slot. A drawing instance (Controller) draws the values; a copying one
// takes them from `script`, which must have started before it (it sits earlier on the car).
class RandomColor : public Component {
  CARCITY_COMPONENT_NO_METHODS(RandomColor)

 public:
  bool Controller = true;
  int MatIndex = 0;  // every renderer here has one slot; kept for the content's sake
  Ref<MeshRenderer> CarRender;
  Ref<RandomColor> script;
  Material* CarMaterial = nullptr;  // the renderer's own copy, owned by the renderer
  std::vector<std::shared_ptr<Texture2D>> LiveryTexture;
  Color color{0, 0, 0, 0};
  float metal = 0, gloss = 0;
  Color EmitColor{0, 0, 0, 0};
  int LiveryIndex = 0;

  void Start() override;
};

class RandomNeonColor : public Component {
  CARCITY_COMPONENT_NO_METHODS(RandomNeonColor)

 public:
  Ref<Projector> projector;
  std::string shader = "Additive";
  std::shared_ptr<Texture2D> texture;
  std::shared_ptr<Material> NeonMat;
  Color color{0, 0, 0, 0};

  void Start() override;
};

}  // namespace carcity
