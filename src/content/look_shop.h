#pragma once
// The character look shop as the city and the standalone "LookShop" scene build it: a preview
// character standing at `stand` facing `facing`, wearing the head items and the jacket colour;
// click targets left and right of its head (items) and body (colours); and the shop's panel under
// `canvas`, hidden until shown (LookShopStand::Open, or by activating it).
#include "platform/core/component.h"
#include "platform/core/world.h"

namespace carcity {

class ChangePlayer;

// On the preview's root: the shop's panel, shown and hidden by the zone or a button.
class LookShopStand : public Component {
  CARCITY_COMPONENT(LookShopStand)

 public:
  Ref<GameObject> panel;
  Ref<ChangePlayer> shop;
  void Open();
  void Close();
};

// Returns the preview character's root (it carries LookShopStand).
GameObject* BuildLookShop(World& world, Vector3 stand, Quaternion facing, GameObject* canvas);

}  // namespace carcity
