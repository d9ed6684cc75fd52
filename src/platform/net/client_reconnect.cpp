// The client gets back into its room by itself when the connection drops: it reconnects with
// growing pauses, presents the seat token of its welcome and takes its seat back (same actor,
// same views). When the server has no seat for it (it restarted, or the keep time ran out) it
// joins the room by name afresh, makes its own views again and sends its buffered calls again,
// so the room sees it as a fresh join would.
#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "platform/net/client.h"
#include "platform/net/limits.h"

namespace carcity::net {
namespace {

uint64_t NowMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Calls kept for sending again: enough for a player's characters and cars.
constexpr std::size_t kMaxOwnBufferedCalls = 256;

}  // namespace

Client::Traffic Client::traffic() const {
  if (!host_) return {};
  return {host_->totalSentData, host_->totalReceivedData};
}

void Client::DropConnection() {
  if (!peer_) return;
  enet_peer_disconnect_now(peer_, 0);
  peer_ = nullptr;
  queue_.emplace_back(TransportDown{"connection lost"});
}

void Client::RecordBufferedCall(int32_t view_id, RpcTarget target, const std::string& method,
                                const Values& args) {
  if (own_buffered_.size() >= kMaxOwnBufferedCalls) {
    if (!own_buffered_full_logged_ && log_)
      log_->Write("network: more than " + std::to_string(kMaxOwnBufferedCalls) +
                  " buffered calls; the oldest are not sent again after a reconnect");
    own_buffered_full_logged_ = true;
    own_buffered_.erase(own_buffered_.begin());
  }
  own_buffered_.push_back({view_id, target, method, args});
}

void Client::BeginReconnect(const std::string& reason) {
  if (peer_) enet_peer_reset(peer_);
  peer_ = nullptr;
  state_ = ClientState::kReconnecting;
  reconnect_ = Reconnect{};
  reconnect_->server = server_index_;
  reconnect_->started_ms = NowMs();
  reconnect_->delay_ms = reconnect_policy_.first_delay_ms;
  reconnect_->next_try_ms = reconnect_->started_ms + reconnect_->delay_ms;
  if (log_)
    log_->Write("network: connection to room \"" + room_.name + "\" lost (" + reason +
                "), reconnecting");
  Notify([&](ClientListener& l) { l.OnReconnecting(reason); });
}

void Client::ServiceReconnect() {
  if (!reconnect_) return;
  uint64_t now = NowMs();
  if (!reconnect_->cancel.empty()) return EndReconnect(reconnect_->cancel);
  if (now - reconnect_->started_ms >= reconnect_policy_.give_up_ms)
    return EndReconnect("could not get back into the room");
  if (reconnect_->connecting) {
    if (!reconnect_->welcomed && now - connect_started_ms_ > connect_timeout_ms_)
      ReconnectAttemptFailed();
    return;
  }
  if (now < reconnect_->next_try_ms) return;
  reconnect_->connecting = true;
  if (known_servers_.empty()) return EndReconnect("no server to reconnect to");
  ServerAddress to = known_servers_[reconnect_->server % known_servers_.size()];
  if (!OpenTransport(to.host, to.port, "reconnect")) ReconnectAttemptFailed();
}

void Client::ReconnectAttemptFailed() {
  if (peer_) enet_peer_reset(peer_);
  peer_ = nullptr;
  state_ = ClientState::kReconnecting;  // a resume may have been half way
  Reconnect& r = *reconnect_;
  r.connecting = r.welcomed = r.resuming = r.rejoining = false;
  r.seen_views.clear();
  r.delay_ms = std::min(r.delay_ms * 2, reconnect_policy_.max_delay_ms);
  r.next_try_ms = NowMs() + r.delay_ms;
  // The next attempt goes to the next server this client knows (in a cluster, the room may be
  // found through any of them; one server alone is tried again).
  if (!known_servers_.empty()) r.server = (server_index_ + 1) % known_servers_.size();
}

// Coming back without a seat, the join was answered with the room's server (or the one its name
// was just claimed for): the next attempt goes there at once.
void Client::ReconnectElsewhere(const std::string& address) {
  auto colon = address.rfind(':');
  unsigned long port = 0;
  if (colon != std::string::npos) port = std::strtoul(address.c_str() + colon + 1, nullptr, 10);
  if (colon == std::string::npos || colon == 0 || port == 0 || port > 65535) {
    if (log_) log_->Write("network: bad server address " + address + " while reconnecting");
    return ReconnectAttemptFailed();
  }
  if (log_)
    log_->Write("network: room \"" + room_.name + "\" is on " + address + ", reconnecting there");
  ReconnectAttemptFailed();
  ServerAddress to{address.substr(0, colon), static_cast<uint16_t>(port)};
  auto known = std::find_if(known_servers_.begin(), known_servers_.end(),
                            [&](const auto& s) { return s.host == to.host && s.port == to.port; });
  if (known == known_servers_.end()) {
    if (known_servers_.size() >= kMaxKnownServers) known_servers_.erase(known_servers_.begin() + 1);
    known_servers_.push_back(to);
    known = known_servers_.end() - 1;
  }
  reconnect_->server = static_cast<std::size_t>(known - known_servers_.begin());
  reconnect_->next_try_ms = NowMs();
}

void Client::EndReconnect(const std::string& why) {
  if (peer_) enet_peer_disconnect_now(peer_, 0);
  peer_ = nullptr;
  if (log_) log_->Write("network: not back in room \"" + room_.name + "\": " + why);
  ResetSession();
  Notify([](ClientListener& l) { l.OnLeftRoom(); });
  Notify([&](ClientListener& l) { l.OnDisconnected(why); });
}

bool Client::ReconnectWelcome(const Welcome& m) {
  if (!reconnect_ || !reconnect_->connecting || reconnect_->welcomed) return false;
  reconnect_->welcomed = true;
  reconnect_->new_user_id = m.user_id;
  if (seat_token_.empty() || user_id_.empty()) {
    ReconnectSeatGone();  // a server that hands out no tokens keeps no seats
  } else {
    reconnect_->resuming = true;
    SendMessage(net::ResumeRoom{room_.name, user_id_, seat_token_, calls_received_});
  }
  return true;
}

void Client::ReconnectSeatGone() {
  Reconnect& r = *reconnect_;
  r.resuming = false;
  r.rejoining = true;
  user_id_ = r.new_user_id;
  if (!r.new_token.empty()) seat_token_ = r.new_token;
  if (log_) log_->Write("network: no seat kept in room \"" + room_.name + "\", joining it again");
  SendMessage(net::JoinOrCreateRoom{room_.name, room_.options});
}

// Players in `before` but not in the room now have left; players new to the list have entered.
namespace {
template <typename F, typename G>
void DiffPlayers(const std::vector<Player>& before, const std::vector<Player>& after, F&& left,
                 G&& entered) {
  auto has = [](const std::vector<Player>& list, const Player& p) {
    return std::any_of(list.begin(), list.end(), [&](const Player& q) {
      return !q.is_local && q.actor == p.actor && q.user_id == p.user_id;
    });
  };
  for (const auto& p : before)
    if (!p.is_local && !has(after, p)) left(p);
  for (const auto& p : after)
    if (!p.is_local && !has(before, p)) entered(p);
}
}  // namespace

void Client::ResumeJoined(JoinedRoom& m) {
  std::vector<Player> before = room_.players;
  int32_t old_master = room_.master_actor;
  state_ = ClientState::kInRoom;
  room_.options = m.options;
  room_.master_actor = m.master_actor;
  room_.players.clear();
  for (auto& p : m.players) {
    room_.players.push_back(
        {p.actor, std::move(p.user_id), std::move(p.nickname), p.actor == m.local_actor});
  }
  reconnect_->seen_views.clear();
  DiffPlayers(
      before, room_.players,
      [&](const Player& p) { Notify([&](ClientListener& l) { l.OnPlayerLeftRoom(p); }); },
      [&](const Player& p) { Notify([&](ClientListener& l) { l.OnPlayerEnteredRoom(p); }); });
  if (old_master != room_.master_actor) {
    Player master = *master_client();
    Notify([&](ClientListener& l) { l.OnMasterClientSwitched(master); });
  }
  if (!(m.scene == room_.scene)) {
    room_.scene = m.scene;
    SceneRef scene = m.scene;
    if (sync_scene_ && !scene.empty()) Notify([&](ClientListener& l) { l.OnLoadScene(scene); });
  }
}

void Client::ResumeView(NetworkView& v) {
  reconnect_->seen_views.push_back(v.view_id);
  auto it = views_.find(v.view_id);
  if (it == views_.end()) {  // made while this client was away
    auto [at, fresh] = views_.emplace(v.view_id, std::move(v));
    const NetworkView& view = at->second;
    Notify([&](ClientListener& l) { l.OnInstantiate(view); });
    return;
  }
  int32_t previous = it->second.owner;
  if (previous == v.owner) return;  // kept as it is; its pose comes with the next one
  it->second.owner = v.owner;
  it->second.is_mine = v.is_mine;
  NetworkView view = it->second;
  const Player* p = FindPlayer(previous);
  Player prev = p ? *p : Player{previous, "", "", false};
  Notify([&](ClientListener& l) { l.OnOwnershipTransferred(view, prev); });
}

void Client::ResumeDone() {
  auto& seen = reconnect_->seen_views;
  std::sort(seen.begin(), seen.end());
  std::vector<int32_t> gone;
  for (const auto& [id, v] : views_)
    if (!std::binary_search(seen.begin(), seen.end(), id)) gone.push_back(id);
  for (int32_t id : gone) {
    auto it = views_.find(id);
    if (it == views_.end()) continue;
    NetworkView view = it->second;
    Notify([&](ClientListener& l) { l.OnDestroyView(view); });
    views_.erase(id);
    std::erase_if(own_buffered_, [&](auto& c) { return c.view_id == id; });
  }
  reconnect_.reset();
  if (log_) log_->Write("network: back in room \"" + room_.name + "\"");
  Notify([](ClientListener& l) { l.OnReconnected(true); });
}

void Client::RejoinJoined(JoinedRoom& m) {
  std::vector<Player> before = room_.players;
  SceneRef old_scene = room_.scene;
  int32_t old_master = room_.master_actor;
  state_ = ClientState::kInRoom;
  room_.name = m.name;
  room_.options = m.options;
  room_.master_actor = m.master_actor;
  room_.scene = m.scene;
  room_.players.clear();
  for (auto& p : m.players) {
    room_.players.push_back(
        {p.actor, std::move(p.user_id), std::move(p.nickname), p.actor == m.local_actor});
  }
  next_view_n_ = 1;
  reconnect_.reset();

  // The others' objects went with the old room; they make theirs again when they come back.
  std::vector<int32_t> others, own;
  for (const auto& [id, v] : views_) (v.is_mine ? own : others).push_back(id);
  for (int32_t id : others) {
    NetworkView view = views_.at(id);
    Notify([&](ClientListener& l) { l.OnDestroyView(view); });
    views_.erase(id);
  }
  // Ours are made again under this actor's ids (ascending, so a new id never lands on an old one
  // not yet renumbered), then our buffered calls on them are sent again.
  std::map<int32_t, NetworkView> mine;
  for (int32_t id : own) mine.emplace(id, std::move(views_.at(id)));
  views_.clear();
  std::map<int32_t, int32_t> renumbered;
  for (auto& [old_id, v] : mine) {
    int32_t id = Instantiate(v.prefab, v.position, v.rotation, v.group, v.data);
    if (id == 0) continue;
    renumbered[old_id] = id;
    NetworkView view = views_.at(id);
    Notify([&](ClientListener& l) { l.OnViewRenumbered(old_id, view); });
  }
  auto calls = std::move(own_buffered_);
  own_buffered_.clear();
  for (auto& c : calls) {
    auto it = renumbered.find(c.view_id);
    if (it == renumbered.end() || !views_.count(it->second)) continue;
    // Our own copy already has this state; the others and later joiners get it.
    if (SendMessage(net::Rpc{RpcTarget::kOthersBuffered, it->second, c.method, c.args}))
      own_buffered_.push_back({it->second, c.target, std::move(c.method), std::move(c.args)});
  }

  // A fresh room: everybody in it is new, whatever numbers they had before.
  for (const auto& p : before)
    if (!p.is_local) Notify([&](ClientListener& l) { l.OnPlayerLeftRoom(p); });
  for (const auto& p : room_.players)
    if (!p.is_local) Notify([&](ClientListener& l) { l.OnPlayerEnteredRoom(p); });
  if (old_master != room_.master_actor && master_client()) {
    Player master = *master_client();
    Notify([&](ClientListener& l) { l.OnMasterClientSwitched(master); });
  }
  if (room_.scene.empty() && !old_scene.empty() && IsMasterClient()) {
    room_.scene = old_scene;  // a fresh room: it plays the scene it had
    if (sync_scene_) SendMessage(net::SetScene{old_scene});
  } else if (!(room_.scene == old_scene) && sync_scene_ && !room_.scene.empty()) {
    SceneRef scene = room_.scene;
    Notify([&](ClientListener& l) { l.OnLoadScene(scene); });
  }
  if (log_)
    log_->Write("network: joined room \"" + room_.name + "\" again as actor " +
                std::to_string(m.local_actor));
  Notify([](ClientListener& l) { l.OnReconnected(false); });
}

}  // namespace carcity::net
