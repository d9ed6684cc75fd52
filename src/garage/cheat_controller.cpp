#include "garage/cheat_controller.h"

#include <algorithm>
#include <cstdint>

#include "garage/purchase.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_field.h"
#include "profile/prefs.h"
#include "profile/settings_keys.h"

namespace carcity {

CARCITY_METHODS(CheatController, .Add("CheckCode", &CheatController::CheckCode))

void CheatController::SetField(const std::string& text) {
  if (CheatField) CheatField->SetText(text);
}

// Puts the keyboard into the field, so the code can be typed at once.
void CheatController::Focus() {
  if (!CheatField) return;
  if (EventSystem* events = EventSystem::current(world()))
    events->SetSelectedGameObject(CheatField->gameObject());
  CheatField->ActivateInputField();
}

void CheatController::Close() {
  Enabled = false;
  if (CheatUI) CheatUI->SetActive(false);
  SetField("");
}

void CheatController::Update() {
  Input* in = world().service<Input>();
  bool chord = in && in->GetKey(KeyCode::LeftControl) && in->GetKeyDown(KeyCode::Backslash);
  if (chord) Enabled = !Enabled;
  if (Enabled) {
    if (CheatUI) CheatUI->SetActive(true);
    if (chord) Focus();
  } else {
    if (CheatUI) CheatUI->SetActive(false);
    SetField("");
  }
  Cheat = CheatField ? CheatField->text() : std::string();
  if (in && in->GetKeyDown(KeyCode::Return)) CheckCode();
  if (!CanvasEnabled && chord) {
    if (MenuCanvas) MenuCanvas->SetActive(true);
    CanvasEnabled = true;
  }
}

void CheatController::CheckCode() {
  if (Cheat == kTestCode) {
    SetField("Ok, This Works.");
  } else if (Cheat == CodeAddMoney) {
    SettingsStore& prefs = Prefs(world());
    PlayerMoney = prefs.GetInt(keys::Money, 0);
    // The new balance becomes the amount the next use adds. Repeated use doubles the balance,
    // so it stops at the largest balance instead of wrapping round to a debt.
    int64_t sum = int64_t{moneyToAdd} + PlayerMoney;
    moneyToAdd = static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    prefs.SetInt(keys::Money, moneyToAdd);
    ShowMoneyEverywhere(world(), moneyToAdd);
    Close();
  } else if (Cheat == CodeEraseMemory) {
    Prefs(world()).DeleteAll();
    Close();
    if (!SceneToReload.empty()) world().LoadScene(SceneToReload);
  } else if (Cheat != CodeMenuCanvas) {
    SetField("Not Lucky :(");
  } else {
    CanvasEnabled = !CanvasEnabled;
    if (MenuCanvas) MenuCanvas->SetActive(CanvasEnabled);
  }
}

}  // namespace carcity
