/*
 * Runs the online name card. Start fills it and opens the entry panel when the profile has no
 * name, Authorization stores and saves a typed name, and FixedUpdate keeps copying the profile's
 * name to the card, so a stored name appears there without another call.
 */
#include "online/set_player_name.h"

#include "platform/core/utf8.h"
#include "platform/core/world.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "profile/save_manager.h"

namespace carcity {

CARCITY_METHODS(SetPlayerName, .Add("Authorization", &SetPlayerName::Authorization))

namespace {
// Without a save manager the name is empty, which Start treats as not entered yet.
std::string ProfileName(World& w) {
  SaveManager* s = SaveManager::instance(w);
  return s ? s->PlayerName : std::string();
}
}  // namespace

void SetPlayerName::Start() {
  World& w = world();
  if (inputPanel) inputPanel->SetActive(ProfileName(w).empty());
  if (nextBtn) nextBtn->SetActive(false);
  if (Player) PlayerText = Player->GetComponent<InputField>();
  if (playerName) playerName->SetText(PlayerText ? PlayerText->text() : std::string());
  if (playerAge) playerAge->SetText("Возраст: " + std::to_string(w.random().Range(16, 25)));
  if (playerRandomNumber)
    playerRandomNumber->SetText("Нарушитель №" + std::to_string(w.random().Range(123456, 999999)));
}

void SetPlayerName::FixedUpdate() {
  if (playerName) playerName->SetText(ProfileName(world()));
}

void SetPlayerName::Authorization() {
  World& w = world();
  SaveManager* store = SaveManager::instance(w);
  // A name that is already stored is not overwritten here.
  if (!store || !store->PlayerName.empty()) {
    if (inputPanel) inputPanel->SetActive(true);
    return;
  }
  if (Player) PlayerText = Player->GetComponent<InputField>();
  std::string typed = PlayerText ? PlayerText->text() : std::string();
  // Three Cyrillic letters take 6 bytes but count as 3, so they are still too short.
  if (static_cast<int>(DecodeUtf8(typed).size()) < kMinNameLength) {
    // Too short: nothing is stored, and the field stays up so the player can type a longer one.
    if (inputPanel) inputPanel->SetActive(true);
    return;
  }
  if (inputPanel) inputPanel->SetActive(false);
  store->PlayerName = typed;
  store->Save();
}

}  // namespace carcity
