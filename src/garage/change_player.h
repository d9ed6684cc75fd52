#pragma once
// The character look shop on a preview character: a ring of head items (entry 0 = none) and a
// ring of body colours, each bought once with the profile's city money and then worn. Choosing
// an owned entry wears it (in memory); buying saves the profile; opening the shop saves it too.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/color.h"

namespace carcity {

class Material;
class SaveManager;
class Text;

class ChangePlayer : public Component {
  CARCITY_COMPONENT(ChangePlayer)
  CARCITY_FIELD_TABLE(ChangePlayer)

 public:
  Ref<GameObject> BuyButHead, BuyButBody;
  std::shared_ptr<Material> ColorBody;
  std::vector<Ref<GameObject>> HeadElements;  // entry 0 stands for no item
  std::vector<int> priceHeadElements, priceColorElements;
  Ref<Text> priceHead, priceColor;
  std::vector<Color> colorMas;
  int lenColor = 0, lenHead = 0;
  int iColor = 0, iHead = 0;

  void Start() override;
  void NextHead(bool right);
  void NextColor(bool right);
  void BuyElements(int i);
  void Save();

 private:
  void ShowHead(int index, bool on);
  void ShowColor();
  void RefreshHeadOffer();
  void RefreshColorOffer();
};

// True when the profile's unlock list holds `index` as owned.
bool LookOwned(const std::vector<bool>* unlocked, int index);

}  // namespace carcity
