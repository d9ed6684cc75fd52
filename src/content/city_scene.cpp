/*
 * Assembles the playable city in one pass: the geometry comes first, and the places it returns
 * position the spawn points, trigger boxes, shops and work zone. Two kinds of zone are used.
 * Tagged trigger colliders are left for other components to react to, while CityZonePanel tests
 * the local character's position itself and calls a method by name on its target when the
 * character crosses the edge. The spawner gets the networked templates last, with a callback that
 * builds the local player's kit, and CityRoomLink leaves the network room when the scene is
 * destroyed.
 */
#include "content/city_scene.h"

#include "content/city_grid.h"
#include "content/look_shop.h"
#include "content/online_templates.h"
#include "content/ui_factory.h"
#include "content/work_hud.h"
#include "garage/car_selection.h"
#include "online/city_car_shop.h"
#include "online/connection_status.h"
#include "online/kill_feed.h"
#include "online/network_initialization.h"
#include "online/plx_enter_exit_manager.h"
#include "online/plx_enter_exit_settings.h"
#include "online/work_trigger.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_synth.h"
#include "platform/core/screen.h"
#include "platform/core/tags_layers.h"
#include "platform/net/world_link.h"
#include "platform/physics/collider.h"
#include "platform/render/scene_render.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "profile/save_manager.h"

namespace carcity {

CARCITY_FIELDS(CityZonePanel, .Add("inside", &CityZonePanel::inside))

namespace {

using A = ui::Anchor;

// A trigger box of the city.
GameObject* Zone(World& w, const std::string& name, const Bounds& b, std::string_view tag) {
  // The box stays aligned to the world axes: the object takes the centre of the bounds and no
  // rotation, and the collider takes their full size.
  GameObject* go = w.CreateGameObject(name);
  go->tag = std::string(tag);
  go->transform()->SetPosition(b.center());
  auto* c = go->AddComponent<BoxCollider>();
  c->size = b.size();
  c->isTrigger = true;
  return go;
}

// Edges count as inside on all three axes, so a character standing exactly on a face is in the
// zone.
bool Contains(const Bounds& b, Vector3 p) {
  return p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y && p.z >= b.min.z &&
         p.z <= b.max.z;
}

// One line of the kill feed.
Prefab KillLine() {
  return Prefab{"KillListing", [](World& w) {
                  GameObject* line = w.CreateGameObject("KillListing");
                  // Slightly narrower than the feed's 540, and at 40 high nine such lines equal
                  // the feed's height of 360.
                  line->AddComponent<RectTransform>()->Place({1, 0}, {0, 0}, {520, 40});
                  Text* t = ui::Label(w, line->transform(), "Text", {A::Stretch, {}, {}}, "", 28,
                                      {1, 0.9f, 0.8f, 1}, 5);
                  // The text is only for reading, so it must not catch clicks meant for something
                  // beneath it.
                  t->raycastTarget = false;
                  return line;
                }};
}

// The car shop before the showroom: the city cars' display models on the podium (one shown at a
// time) and the shop's panel, open while the local character stands in the shop's zone.
void BuildCarShop(World& w, const CityPlaces& places, GameObject* canvas) {
  GameObject* stand = w.CreateGameObject("CityCarStand");
  stand->transform()->SetPosition(places.carShopStand);
  // Turned a little towards the walk the player comes from.
  stand->transform()->SetRotation(Quaternion::Euler(0, -12, 0));
  // The models are children of the stand, so they share its place and its turn of -12 degrees.
  for (int i = 0; i < kCityCarCount; ++i) BuildCityCarDisplay(w, i, stand->transform());
  auto* audio = stand->AddComponent<AudioSource>();
  audio->playOnAwake = false;
  auto* shop = stand->AddComponent<CarSelection>();
  // Prices go in by table order and the models above by index, so both must list the cars in the
  // same order for a price to belong to the car on show.
  for (int p : kCityCarPrices) shop->carPrices.push_back(p);
  shop->purchase = synth::MakeBuyChime();

  GameObject* panel = ui::Panel(w, canvas->transform(), "CarShopPanel",
                                {A::Left, {280, 40}, {500, 460}}, {0.05f, 0.06f, 0.1f, 0.85f});
  Transform* pt = panel->transform();
  ui::Label(w, pt, "CarShopTitle", {A::Top, {0, -40}, {460, 60}}, "Автосалон", 44,
            {1, 0.85f, 0.3f, 1});
  shop->priceText = ui::Label(w, pt, "CarShopPrice", {A::Top, {0, -120}, {280, 70}}, "", 44);
  Button* prev = ui::MakeButton(w, pt, "CarShopPrevious", {A::TopLeft, {70, -120}, {100, 90}}, "<");
  // Both arrows call the same method; the bound number is the step, -1 for back and 1 for forward.
  ui::Bind(prev, shop, "ChangeCar", -1);
  Button* next = ui::MakeButton(w, pt, "CarShopNext", {A::TopRight, {-70, -120}, {100, 90}}, ">");
  ui::Bind(next, shop, "ChangeCar", 1);
  shop->previousButton = prev;
  shop->nextButton = next;
  Button* buy = ui::MakeButton(w, pt, "CarShopBuy", {A::Top, {0, -235}, {320, 100}}, "Купить",
                               {0.1f, 0.45f, 0.15f, 0.95f});
  ui::Bind(buy, shop, "BuyCar");
  shop->buy = buy;
  // Takes exactly the buy button's rectangle, so showing both at once would stack one on the
  // other.
  Button* play = ui::MakeButton(w, pt, "CarShopPlay", {A::Top, {0, -235}, {320, 100}}, "Ехать",
                                {0.15f, 0.3f, 0.6f, 0.95f});
  shop->play = play;
  auto* seller = panel->AddComponent<CityCarShop>();
  seller->shop = shop;
  seller->panel = panel;
  seller->message = ui::Label(w, pt, "CarShopMessage", {A::Bottom, {0, 60}, {470, 100}}, "", 28,
                              {1, 0.9f, 0.6f, 1});
  ui::Bind(play, seller, "Play");
  // Starts hidden to agree with the zone's `inside`, which starts false; the first entry is then a
  // change that calls Open.
  panel->SetActive(false);

  // The zone's own `panel` stays unset. Opening and closing go through the seller, which holds the
  // panel, so the zone does not switch it a second time.
  auto* zone = w.CreateGameObject("CarShopZone")->AddComponent<CityZonePanel>();
  zone->zone = places.carShopZone;
  zone->target = seller;
  zone->onEnter = "Open";
  zone->onExit = "Close";
}

}  // namespace

// Keeps the found character until it is gone, inactive or no longer tagged as the local player,
// then searches by tag on each frame until one turns up. With no character `now` is false, so a
// player who vanishes inside the zone still triggers the exit call once.
void CityZonePanel::Update() {
  GameObject* local = local_.get();
  if (!local || !local->activeInHierarchy() || local->tag != tags::PlayerLocal) {
    local = world().FindWithTag(tags::PlayerLocal);
    local_ = local;
  }
  bool now = local && local->activeInHierarchy() && Contains(zone, local->transform()->position());
  // Acts only on a change, so Open and Close run once per crossing and not on every frame spent
  // inside.
  if (now == inside) return;
  // Set before the calls below, so a method that reads `inside` already sees the new state.
  inside = now;
  if (GameObject* p = panel.get()) p->SetActive(now);
  const std::string& method = now ? onEnter : onExit;
  if (target && !method.empty()) target->CallMethod(method);
}

void CityRoomLink::OnDestroy() {
  // The service may be absent, and the room may already have been left; in both cases there is
  // nothing to leave.
  if (auto* net = world().service<NetworkService>(); net && net->client().InRoom())
    net->client().LeaveRoom();
}

void BuildCityScene(World& w, Scene&) {
  // The profile store lives from the first scene on; a later one never replaces it.
  if (!SaveManager::instance(w)) w.CreateGameObject("SaveManager")->AddComponent<SaveManager>();
  RegisterEnterExitSettings(w);

  // Has to run before the rest: the templates need its spawn points, and the zones and shops need
  // its boxes and stands.
  CityPlaces places = BuildCityGeometry(w);
  const OnlineTemplates& templates = RegisterOnlineTemplates(w, places.spawnPoints);

  // The zones of the character kit.
  for (size_t i = 0; i < places.ragdollZones.size(); ++i)
    Zone(w, "RagdollZone" + std::to_string(i), places.ragdollZones[i], tags::RagdollZone);
  for (size_t i = 0; i < places.deadZones.size(); ++i)
    Zone(w, "DeadZone" + std::to_string(i), places.deadZones[i], tags::DeadZone);

  // The city's own screen: the work clicker's HUD, the kill feed, the shops' panels.
  ui::EventSystemObject(w);
  GameObject* canvas = ui::Canvas(w, "CityCanvas", 5);
  GameObject* workHud = BuildWorkHud(w, canvas);
  (void)workHud;
  GameObject* work = Zone(w, "WorkZone", places.workZone, tags::Untagged);
  work->AddComponent<WorkTrigger>();
  GameObject* feed = w.CreateGameObject("KillFeed", canvas->transform());
  feed->AddComponent<RectTransform>()->Place({1, 0}, {-20, 290}, {540, 360});
  feed->AddComponent<KillFeed>()->killListingItem = KillLine();

  // "reconnecting" across the top while the room's connection is being restored.
  GameObject* status = ui::Panel(w, canvas->transform(), "ConnectionStatusPanel",
                                 {A::Top, {0, -40}, {420, 60}}, {0.35f, 0.08f, 0.05f, 0.9f});
  auto* statusShown = w.CreateGameObject("ConnectionStatus")->AddComponent<ConnectionStatus>();
  statusShown->panel = status;
  statusShown->label = ui::Label(w, status->transform(), "ConnectionStatusText",
                                 {A::Center, {0, 0}, {400, 56}}, "", 32);
  status->SetActive(false);

  // The shop's model looks out of the booth's open front.
  Vector3 out = places.lookShopFacing;
  // Only the heading matters, so the model stays upright. The check is on the squared length: 1e-4
  // means a direction shorter than 0.01 is treated as none and gives no turn, since it could not
  // be normalized reliably.
  out.y = 0;
  Quaternion facing = out.sqrMagnitude() > 1e-4f
                          ? Quaternion::LookRotation(out.normalized(), Vector3::up())
                          : Quaternion::identity();
  GameObject* lookShop = BuildLookShop(w, places.lookShopStand, facing, canvas);
  auto* lookZone = w.CreateGameObject("LookShopZone")->AddComponent<CityZonePanel>();
  lookZone->zone = places.lookShopZone;
  // Without a stand component the zone keeps a null target and empty method names, so crossing it
  // only flips `inside`.
  if (auto* stand = lookShop ? lookShop->GetComponent<LookShopStand>() : nullptr) {
    lookZone->target = stand;
    lookZone->onEnter = "Open";
    lookZone->onExit = "Close";
  }

  BuildCarShop(w, places, canvas);

  Plx_EnterExitManager::Instance(w);
  w.CreateGameObject("RoomLink")->AddComponent<CityRoomLink>();
  auto* spawner =
      w.CreateGameObject("NetworkInitialization")->AddComponent<NetworkInitialization>();
  spawner->player = templates.player;
  spawner->manager = templates.manager;
  spawner->carController = templates.carController;
  spawner->kmxcamera = templates.camera;
  // Captures nothing and takes the world from the character, so it stays valid after this function
  // returns. With no Screen service the kit is built as for a non-mobile device.
  spawner->localPlayerKit = [](GameObject* character) {
    World& world = character->world();
    Screen* screen = world.service<Screen>();
    BuildLocalPlayerKit(world, character, screen && screen->mobile);
  };
}

}  // namespace carcity
