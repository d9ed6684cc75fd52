/*
 * Steps through two rings, head items and body colours, showing each entry on the preview
 * character and then checking whether the profile owns it. An owned entry becomes the worn one,
 * while any other shows its price and buy button. iHead and iColor link the steps: BuyElements
 * charges for whatever entry they point at. Start must run first, because it sets the ring lengths
 * and stepping does nothing while they are 0.
 */
#include "garage/change_player.h"

#include "garage/city_money.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/ui/text.h"
#include "profile/save_manager.h"

namespace carcity {

CARCITY_FIELDS(ChangePlayer, .Add("iHead", &ChangePlayer::iHead)
                                 .Add("iColor", &ChangePlayer::iColor)
                                 .Add("lenHead", &ChangePlayer::lenHead)
                                 .Add("lenColor", &ChangePlayer::lenColor))

CARCITY_METHODS(ChangePlayer, .Add("NextHead", &ChangePlayer::NextHead)
                                  .Add("NextColor", &ChangePlayer::NextColor)
                                  .Add("BuyElements", &ChangePlayer::BuyElements)
                                  .Add("Save", &ChangePlayer::Save))

bool LookOwned(const std::vector<bool>* unlocked, int index) {
  // A missing list, or an index past its end, counts as not owned, so a profile list shorter than
  // the shop's ring can be read as it is.
  return unlocked && index >= 0 && index < static_cast<int>(unlocked->size()) &&
         (*unlocked)[static_cast<size_t>(index)];
}

namespace {

int PriceAt(const std::vector<int>& prices, int index) {
  return index >= 0 && index < static_cast<int>(prices.size()) ? prices[static_cast<size_t>(index)]
                                                               : 0;
}

const std::vector<bool>* Unlocked(const std::optional<std::vector<bool>>& list) {
  return list ? &*list : nullptr;
}

// Marks `index` owned, growing a stored list that is shorter than the shop's ring.
void Unlock(std::optional<std::vector<bool>>& list, int index) {
  if (!list) list.emplace();
  // Buying entry 4 with a stored list of 2 grows it to 5, and entries 2 and 3 stay not owned.
  if (static_cast<int>(list->size()) <= index) list->resize(static_cast<size_t>(index) + 1, false);
  (*list)[static_cast<size_t>(index)] = true;
}

void SetActive(const Ref<GameObject>& go, bool on) {
  if (GameObject* g = go.get()) g->SetActive(on);
}

void SetText(const Ref<Text>& t, const std::string& s) {
  if (Text* x = t.get()) x->SetText(s);
}

}  // namespace

void ChangePlayer::ShowHead(int index, bool on) {
  if (index <= 0 || index >= static_cast<int>(HeadElements.size())) return;  // 0: no item
  SetActive(HeadElements[static_cast<size_t>(index)], on);
}

void ChangePlayer::ShowColor() {
  if (ColorBody && iColor >= 0 && iColor < static_cast<int>(colorMas.size()))
    ColorBody->SetColor("_Color", colorMas[static_cast<size_t>(iColor)]);
}

void ChangePlayer::Start() {
  lenColor = static_cast<int>(colorMas.size());
  lenHead = static_cast<int>(HeadElements.size());
  SaveManager* s = SaveManager::instance(world());
  iHead = s ? s->customHead : 0;
  iColor = s ? s->customBody : 0;
  // A stored choice beyond this shop's rings shows the first entry.
  if (iHead < 0 || iHead >= lenHead) iHead = 0;
  if (iColor < 0 || iColor >= lenColor) iColor = 0;
  ShowHead(iHead, true);
  ShowColor();
  Save();
}

void ChangePlayer::NextHead(bool right) {
  if (lenHead <= 0) return;
  const int old = iHead;
  if (right) {
    iHead = old + 1;
    if (iHead >= lenHead) iHead = 0;
  } else {
    iHead = old - 1;
    if (iHead < 0) iHead = lenHead - 1;
  }
  ShowHead(iHead, true);
  // In a ring of one entry the step lands on the same index, and hiding the old item would hide
  // the one just shown.
  if (old != iHead) ShowHead(old, false);
  RefreshHeadOffer();
}

void ChangePlayer::RefreshHeadOffer() {
  SaveManager* s = SaveManager::instance(world());
  if (s && LookOwned(Unlocked(s->customHeadUnlocked), iHead)) {
    // Set only for an owned entry, so looking at an item not yet bought leaves the worn one
    // unchanged. Nothing is saved here; the choice reaches storage with the next save of the
    // profile.
    s->customHead = iHead;
    SetActive(BuyButHead, false);
    SetText(priceHead, "");
  } else {
    SetText(priceHead, Rubles(PriceAt(priceHeadElements, iHead)));
    SetActive(BuyButHead, true);
  }
}

void ChangePlayer::NextColor(bool right) {
  if (lenColor <= 0) return;
  // Adding lenColor before the remainder keeps a step left from 0 from going negative: with 5
  // colours, (0 - 1 + 5) % 5 gives 4.
  iColor = right ? (iColor + 1) % lenColor : (iColor - 1 + lenColor) % lenColor;
  ShowColor();
  RefreshColorOffer();
}

void ChangePlayer::RefreshColorOffer() {
  SaveManager* s = SaveManager::instance(world());
  if (s && LookOwned(Unlocked(s->customBodyUnlocked), iColor)) {
    // As with the head item, only an owned colour replaces the worn one, and only in memory.
    s->customBody = iColor;
    SetActive(BuyButBody, false);
    SetText(priceColor, "");
  } else {
    SetText(priceColor, Rubles(PriceAt(priceColorElements, iColor)));
    SetActive(BuyButBody, true);
  }
}

void ChangePlayer::BuyElements(int i) {
  // 1 buys the head item on show and 2 the body colour; any other number is ignored.
  if (i != 1 && i != 2) return;
  SaveManager* s = SaveManager::instance(world());
  if (!s) return;
  const bool head = i == 1;
  const int index = head ? iHead : iColor;
  const int price = PriceAt(head ? priceHeadElements : priceColorElements, index);
  // Not enough money: nothing happens and nothing is shown.
  if (s->money < price) return;
  s->money -= price;
  if (head) {
    s->customHead = index;
    Unlock(s->customHeadUnlocked, index);
  } else {
    s->customBody = index;
    Unlock(s->customBodyUnlocked, index);
  }
  // The payment, the worn choice and the unlock are all in the profile by now, so this one save
  // stores them together.
  s->Save();
  SetActive(head ? BuyButHead : BuyButBody, false);
  SetText(head ? priceHead : priceColor, "");
}

void ChangePlayer::Save() {
  if (SaveManager* s = SaveManager::instance(world())) s->Save();
}

}  // namespace carcity
