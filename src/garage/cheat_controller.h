#pragma once
// A hidden console for the garage: left Control + Backslash opens and closes it, Return checks
// the typed code. Codes add garage money, erase every stored setting (and reload a scene), or
// toggle a menu canvas.
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace carcity {

class InputField;

class CheatController : public Component {
  CARCITY_COMPONENT(CheatController)

 public:
  // Answers the console with a fixed reply, to show that it is listening.
  static constexpr const char* kTestCode = "BravoSpell ;)";

  Ref<GameObject> CheatUI;  // the console panel
  bool Enabled = false;     // console open
  std::string Cheat;        // the text typed so far
  Ref<InputField> CheatField;
  std::string CodeAddMoney = "GoldNeedMore";
  int moneyToAdd = 5000;
  int PlayerMoney = 0;  // the balance read by the last add-money code
  std::string CodeEraseMemory = "WipeMyDataClearAll";
  std::string SceneToReload = "TuningScene";  // empty: stay in this scene
  std::string CodeMenuCanvas = "ShowMePanels";
  Ref<GameObject> MenuCanvas;
  bool CanvasEnabled = false;

  void Update() override;
  // Checks `Cheat` against the codes, first match wins.
  void CheckCode();

 private:
  void SetField(const std::string& text);
  void Focus();
  void Close();
};

}  // namespace carcity
