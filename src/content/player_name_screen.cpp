// The online name screen: a card with the name entry, its confirm button and the way on to the
// room screen once the profile has a name.
#include "content/menu_scene.h"
#include "content/room_screen.h"
#include "content/ui_factory.h"
#include "online/set_player_name.h"
#include "platform/core/tags_layers.h"
#include "platform/render/scene_render.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builders.h"
#include "presentation/scene_flow.h"
#include "profile/save_manager.h"

namespace carcity {

namespace {

using A = ui::Anchor;

// Shows the way on once a name is stored.
class NameScreenNext : public Component {
  // It sits on the canvas and not on the button it controls, so hiding the button leaves this
  // component's own object active and the check goes on.
  CARCITY_COMPONENT_NO_METHODS(NameScreenNext)
 public:
  Ref<GameObject> next;
  void Update() override {
    // The manager is looked up afresh on each update and may be null; a missing manager counts as
    // no name, which keeps the button hidden.
    SaveManager* s = SaveManager::instance(world());
    bool named = s && !s->PlayerName.empty();
    // SetActive is called only when the wanted state differs from the current one. An empty name
    // hides the button again, so it follows the profile both ways.
    if (next && next->activeSelf() != named) next->SetActive(named);
  }
};

}  // namespace

void BuildPlayerNameScreen(World& w, Scene&) {
  w.CreateGameObject("SaveManager")->AddComponent<SaveManager>();
  GameObject* cam = w.CreateGameObject("Main Camera");
  cam->tag = std::string(tags::MainCamera);
  cam->AddComponent<Camera>()->backgroundColor = {0.08f, 0.1f, 0.14f, 1};
  ui::EventSystemObject(w);
  GameObject* canvas = ui::Canvas(w, "NameCanvas");
  Transform* ct = canvas->transform();

  GameObject* card =
      ui::Panel(w, ct, "NameCard", {A::Center, {0, 120}, {900, 420}}, {0.16f, 0.2f, 0.28f, 0.95f});
  Transform* kt = card->transform();
  ui::Label(w, kt, "CardTitle", {A::Top, {0, -50}, {860, 70}}, "Удостоверение игрока", 44,
            {1, 0.85f, 0.3f, 1});
  auto* screen = canvas->AddComponent<SetPlayerName>();
  // The three card labels start empty and are handed to the component, which needs these pointers
  // before it can write to them.
  screen->playerName = ui::Label(w, kt, "CardName", {A::Top, {0, -140}, {860, 60}}, "", 40);
  screen->playerAge = ui::Label(w, kt, "CardAge", {A::Top, {0, -220}, {860, 50}}, "", 34);
  screen->playerRandomNumber =
      ui::Label(w, kt, "CardNumber", {A::Top, {0, -290}, {860, 50}}, "", 34);

  GameObject* input = ui::Panel(w, ct, "NameInputPanel", {A::Center, {0, -240}, {900, 220}},
                                {0.12f, 0.14f, 0.2f, 0.95f});
  ui::Label(w, input->transform(), "NameHint", {A::Top, {0, -35}, {860, 50}},
            "Имя (не короче 4 букв)", 32, {0.85f, 0.87f, 0.9f, 1});
  InputField* field = CreateInputField(w, input->transform(), "NameField", "Введите имя");
  field->characterLimit = 20;
  auto* frt = field->gameObject()->GetComponent<RectTransform>();
  // With centred pivots the field reaches from -390 to 170 across, and the confirm button from 200
  // to 420, which leaves a gap of 30 inside the 900 wide panel.
  frt->Place({0.5f, 0.5f}, {-110, 20}, {560, 70});
  if (field->textComponent) field->textComponent->fontSize = 36;
  // The placeholder is held as a more general type, so the cast picks out a Text; a missing or
  // different placeholder is left as it is.
  if (auto* hint = dynamic_cast<Text*>(field->placeholder.get())) hint->fontSize = 36;
  Button* ok = ui::MakeButton(w, input->transform(), "NameConfirmButton",
                              {A::Center, {310, -20}, {220, 70}}, "OK", {0.2f, 0.5f, 0.3f, 1});
  ui::Bind(ok, screen, "Authorization");
  screen->Player = field->gameObject();
  screen->inputPanel = input;

  Button* next = ui::MakeButton(w, ct, "NameNextButton", {A::BottomRight, {-220, 80}, {340, 100}},
                                "Дальше", {0.2f, 0.5f, 0.3f, 1});
  auto* toRooms = next->gameObject()->AddComponent<SceneButton>();
  toRooms->scene = kRoomScreenSceneName;
  ui::Bind(next, toRooms, "Load");
  screen->nextBtn = next->gameObject();
  // Two components now hold the same button: the name screen itself and this one, which overrides
  // its visibility on any update where it disagrees with the stored name.
  canvas->AddComponent<NameScreenNext>()->next = next->gameObject();

  Button* back =
      ui::MakeButton(w, ct, "NameBackButton", {A::BottomLeft, {200, 80}, {300, 100}}, "Назад");
  auto* toMenu = back->gameObject()->AddComponent<SceneButton>();
  toMenu->scene = kMenuSceneName;
  ui::Bind(back, toMenu, "Load");
}

}  // namespace carcity
