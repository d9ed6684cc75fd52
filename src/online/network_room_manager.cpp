#include "online/network_room_manager.h"

#include <charconv>

#include "online/connect_to_tarn_server.h"
#include "online/playercounter.h"
#include "platform/core/world.h"
#include "platform/net/world_link.h"
#include "platform/ui/text.h"
#include "profile/save_manager.h"

namespace carcity {

CARCITY_METHODS(NetworkRoomManager, .Add("JoinRoom", &NetworkRoomManager::JoinRoom))
CARCITY_FIELDS(NetworkRoomManager, .Add("trigger", &NetworkRoomManager::trigger)
                                       .Add("slots", [](const NetworkRoomManager& m) {
                                         return static_cast<int>(m.rooms.size());
                                       }))

namespace {

bool IsRefreshRoom(std::string_view name) {
  return name.find("test") != std::string_view::npos;
}

// The slot number a room's name gives, or 0 when it is no whole decimal number.
int SlotNumber(std::string_view name) {
  int r = 0;
  auto [p, ec] = std::from_chars(name.data(), name.data() + name.size(), r);
  return ec == std::errc() && p == name.data() + name.size() && !name.empty() && name[0] != '-' ? r
                                                                                                : 0;
}

}  // namespace

std::string NetworkRoomManager::CountText(int players, int maxPlayers) {
  return "Игроков : " + std::to_string(players) + " из " + std::to_string(maxPlayers);
}

void NetworkRoomManager::Start() {
  rooms.clear();
  if (view)
    for (playercounter* c : view->GetComponentsInChildren<playercounter>()) rooms.emplace_back(c);
  net::Client& client = Network(world()).client();
  client.AddListener(this);
  listening_ = true;
  // Back from the city without having left its room: leave it, the screen lists rooms from the
  // lobby.
  if (client.InRoom()) client.LeaveRoom();
  if (!client.IsConnected()) ConnectToRoomServer(world());
  if (client.InLobby() && trigger)
    CreateRefreshRoom();
  else if (client.state() == net::ClientState::kOnMaster)
    client.JoinLobby();
}

void NetworkRoomManager::OnDestroy() {
  if (listening_) Network(world()).client().RemoveListener(this);
  listening_ = false;
}

void NetworkRoomManager::CreateRefreshRoom() {
  std::string name = "test" + std::to_string(world().random().Range(1, 1000));
  refreshing_ = Network(world()).client().CreateRoom(name);
}

void NetworkRoomManager::OnConnectedToMaster() {
  net::Client& client = Network(world()).client();
  if (client.state() == net::ClientState::kOnMaster) client.JoinLobby();
}

void NetworkRoomManager::OnJoinedLobby() {
  if (trigger) CreateRefreshRoom();
}

Text* NetworkRoomManager::LabelOf(int roomNumber) const {
  if (roomNumber < 1 || roomNumber > static_cast<int>(rooms.size())) return nullptr;
  playercounter* slot = rooms[roomNumber - 1].get();
  return slot ? slot->gameObject()->GetComponent<Text>() : nullptr;
}

void NetworkRoomManager::ShowRoomList(const std::vector<net::RoomListEntry>& entries) {
  for (const net::RoomListEntry& e : entries) {
    // Our server lists rooms sorted by name, so refresh rooms ("test...") come after every
    // numbered room and stopping here hides none of them.
    if (IsRefreshRoom(e.name)) return;
    Text* label = LabelOf(SlotNumber(e.name));
    if (!label) continue;  // a room of no slot on this screen
    label->SetText(CountText(e.removed ? 0 : e.player_count, e.max_players));
  }
}

void NetworkRoomManager::OnRoomListUpdate(const std::vector<net::RoomListEntry>& entries) {
  ShowRoomList(entries);
}

void NetworkRoomManager::OnJoinedRoom() {
  net::Client& client = Network(world()).client();
  if (IsRefreshRoom(client.room().name)) {
    trigger = refreshing_ = false;
    client.LeaveRoom();
    return;
  }
  if (status) status->SetText("");
  // The master loads the city from the next Update: loaded from inside this callback, the
  // client would also hand the scene it has just been given to the World as the room's scene,
  // and the city would be built twice.
  loadCity_ = client.IsMasterClient();
}

void NetworkRoomManager::Update() {
  if (!loadCity_) return;
  loadCity_ = false;
  net::Client& client = Network(world()).client();
  if (!client.InRoom() || !client.IsMasterClient()) return;
  net::SceneRef city;
  city.build_index = kCityBuildIndex;
  client.LoadScene(city);
}

void NetworkRoomManager::JoinRoom(int roomNumber) {
  net::Client& client = Network(world()).client();
  net::RoomOptions options;
  options.is_open = true;
  options.max_players = kMaxPlayers;
  if (SaveManager* s = SaveManager::instance(world()); s && !s->PlayerName.empty())
    client.SetNickname(s->PlayerName);
  if (!client.JoinOrCreateRoom(std::to_string(roomNumber), options))
    Refused("not connected to the room server yet");
}

void NetworkRoomManager::Refused(std::string_view message) {
  world().log().Write("Room: " + std::string(message));
  if (status) status->SetText(std::string(message));
}

void NetworkRoomManager::OnJoinRoomFailed(net::ErrorCode, std::string_view message) {
  Refused(message);
}

void NetworkRoomManager::OnCreateRoomFailed(net::ErrorCode, std::string_view message) {
  if (refreshing_) {
    // The refresh is only for a fresh list; the lobby's list stands without it.
    trigger = refreshing_ = false;
    world().log().Write("Room: lobby refresh skipped: " + std::string(message));
    return;
  }
  Refused(message);
}

void NetworkRoomManager::OnJoinRandomFailed(net::ErrorCode code, std::string_view message) {
  world().log().Write("Join random room failed: " + std::to_string(static_cast<int>(code)) + " " +
                      std::string(message));
}

}  // namespace carcity
