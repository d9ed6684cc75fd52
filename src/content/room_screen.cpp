/*
 * Builds the room selection screen in code and registers it, together with the name screen, as
 * scenes that are loaded by name. The builder puts one NetworkRoomManager on the canvas and then
 * makes the slot buttons, which all bind to that manager with their own number as the argument, so
 * the manager has to exist before the loop. The message line comes later and is handed to the
 * manager as its status. OnlineEntry is the way in: it reads the profile and chooses which of the
 * two scenes to load.
 */
#include "content/room_screen.h"

#include "content/menu_scene.h"
#include "content/ui_factory.h"
#include "online/kmx_tarn_ui.h"
#include "online/network_room_manager.h"
#include "online/playercounter.h"
#include "platform/core/tags_layers.h"
#include "platform/render/scene_render.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "presentation/scene_flow.h"
#include "profile/save_manager.h"

namespace carcity {

CARCITY_METHODS(OnlineEntry, .Add("Open", &OnlineEntry::Open))

namespace {

using A = ui::Anchor;
const Color kBack{0.08f, 0.1f, 0.14f, 1};
const Color kSlot{0.16f, 0.2f, 0.28f, 0.95f};
const Color kGold{1, 0.85f, 0.3f, 1};

void ScreenCamera(World& w) {
  GameObject* cam = w.CreateGameObject("Main Camera");
  cam->tag = std::string(tags::MainCamera);
  cam->AddComponent<Camera>()->backgroundColor = kBack;
}

}  // namespace

void OnlineEntry::Open() {
  // A missing SaveManager counts as a profile without a name; the null test comes first so that
  // PlayerName is not read through a null pointer.
  SaveManager* s = SaveManager::instance(world());
  world().LoadScene(s && !s->PlayerName.empty() ? kRoomScreenSceneName : kPlayerNameSceneName);
}

void BuildRoomScreen(World& w, Scene&) {
  w.CreateGameObject("SaveManager")->AddComponent<SaveManager>();
  ScreenCamera(w);
  ui::EventSystemObject(w);
  GameObject* canvas = ui::Canvas(w, "RoomCanvas");
  Transform* ct = canvas->transform();
  ui::Label(w, ct, "RoomTitle", {A::Top, {0, -90}, {1200, 100}}, "Онлайн: выберите комнату", 64,
            kGold);

  GameObject* view = ui::Panel(w, ct, "RoomSlots", {A::Center, {0, 30}, {1500, 640}}, {0, 0, 0, 0});
  // The panel is a fully transparent holder for the slots, so it is taken out of hit testing and
  // cannot catch taps between them.
  view->GetComponent<Image>()->raycastTarget = false;
  auto* manager = canvas->AddComponent<NetworkRoomManager>();
  manager->view = view;
  // Two rows of four slots; slot k joins room k.
  for (int k = 1; k <= kRoomSlots; ++k) {
    // Slot 6 gives col 1 and row 1, so it sits at x = -555 + 370 = -185 and y = 150 - 300 = -150.
    // The columns run from -555 to 555, centred in the panel.
    int col = (k - 1) % 4, row = (k - 1) / 4;
    Vector2 pos{-555.f + col * 370.f, 150.f - row * 300.f};
    std::string n = std::to_string(k);
    Button* slot =
        ui::MakeButton(w, view->transform(), "Room" + n, {A::Center, pos, {340, 260}}, "", kSlot);
    // The button was made with an empty caption; its own child label is found again here and
    // restyled, which leaves the lower part of the slot free for the player count.
    if (Text* t = slot->gameObject()->GetComponentInChildren<Text>()) {
      t->SetText("Комната " + n);
      t->fontSize = 48;
      t->alignment = TextAnchor::UpperCenter;
    }
    Text* count = ui::Label(w, slot->transform(), "RoomCount" + n, {A::Bottom, {0, 60}, {320, 60}},
                            NetworkRoomManager::CountText(0, NetworkRoomManager::kMaxPlayers), 34,
                            {0.85f, 0.9f, 1, 1});
    count->gameObject()->AddComponent<playercounter>();
    ui::Bind(slot, manager, "JoinRoom", k);
  }

  Text* line = ui::Label(w, ct, "ChatLine", {A::Bottom, {0, 150}, {1500, 60}}, "", 34,
                         {0.9f, 0.9f, 0.9f, 1});
  line->gameObject()->AddComponent<Kmx_TarnUIChatLine>();
  manager->status = line;
  Button* back =
      ui::MakeButton(w, ct, "RoomBackButton", {A::BottomLeft, {200, 80}, {300, 100}}, "Назад");
  auto* toMenu = back->gameObject()->AddComponent<SceneButton>();
  toMenu->scene = kMenuSceneName;
  ui::Bind(back, toMenu, "Load");
}

void RegisterOnlineScreens(World& w) {
  w.RegisterScene(kRoomScreenBuildIndex, kRoomScreenSceneName, BuildRoomScreen);
  w.RegisterScene(kPlayerNameBuildIndex, kPlayerNameSceneName, BuildPlayerNameScreen);
}

}  // namespace carcity
