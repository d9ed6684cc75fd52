/*
 * Runs one player's ENet connection and keeps a local copy of the room's players and views. Calls
 * from the game check arguments and state_, then send a message. Replies come in through
 * Service(), which turns socket events into queue_ entries and dispatches them in order; Apply()
 * then updates the copy and informs the listeners. state_ decides which messages still count, so
 * late ones are dropped. Two longer processes sit on top: move_ follows a redirect to another
 * server, and reconnect_ tries to win back a dropped room. Service() has to be called regularly,
 * since timeouts and retries are checked there too.
 */
#include "platform/net/client.h"

#include <enet/enet.h>
#include <enet/time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "platform/net/enet_resend.h"
#include "platform/net/limits.h"
#include "platform/net/server.h"

namespace carcity::net {
namespace {

// Uses the steady clock, so a change of the system time cannot stretch or cut a timeout. Its zero
// point has no meaning; compare two readings.
uint64_t NowMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The limit counts bytes, not characters, so in UTF-8 a name of two-byte letters reaches it at
// half as many letters.
bool TextOk(const std::string& s, std::size_t max, bool allow_empty) {
  return (allow_empty || !s.empty()) && s.size() <= max && IsCleanText(s);
}

}  // namespace

Client::Client(Log* log)
    : log_(log), connect_timeout_ms_(kConnectTimeoutMs), peer_timeout_ms_(kPeerTimeoutMinimumMs) {}

Client::~Client() {
  if (peer_) {
    // Closing the game gives its seat up; a crash leaves it waiting for the player.
    if (state_ == ClientState::kInRoom && SendMessage(net::LeaveRoom{})) {
      // The flush puts the leave on the wire before the wait begins. The wait may clear peer_
      // itself, which is why peer_ is tested again afterwards.
      enet_host_flush(host_);
      AwaitAcknowledgements();
    }
    // This form raises no event and needs no further servicing, which matters because the host is
    // destroyed next.
    if (peer_) enet_peer_disconnect_now(peer_, 0);
    peer_ = nullptr;
  }
  if (host_) enet_host_destroy(host_);
}

// A server's ENet throws away what it has received from a peer but not yet handed on when that
// peer's disconnect arrives with it, so a leave sent right before a disconnect is often lost (and
// the seat kept). Once the server has acknowledged the leave it has also handed it on. The wait
// is a round trip, at most kLeaveWaitMs, and none for a server not heard from for a second.
void Client::AwaitAcknowledgements() {
  // ENet's time is a 32-bit millisecond counter; the macro keeps the difference right when it
  // wraps.
  if (ENET_TIME_DIFFERENCE(enet_time_get(), peer_->lastReceiveTime) > 1000) return;
  const uint64_t until = NowMs() + kLeaveWaitMs;
  ENetEvent ev;
  // A command sits in one list until it is sent and in the other until it is acknowledged. Both
  // must be empty, or the wait could end before the leave has arrived.
  while (peer_ && NowMs() < until &&
         !(enet_list_empty(&peer_->sentReliableCommands) &&
           enet_list_empty(&peer_->outgoingCommands))) {
    if (enet_host_service(host_, &ev, 1) < 0) break;
    // Nothing reads these packets any more, but a received packet belongs to the receiver and must
    // be freed.
    if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
    if (ev.type == ENET_EVENT_TYPE_DISCONNECT) peer_ = nullptr;
  }
}

void Client::AddListener(ClientListener* listener) {
  // Adding the same listener twice has no effect; otherwise one removal and one event would cover
  // two entries.
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void Client::RemoveListener(ClientListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void Client::Deny(std::string_view op, const std::string& why) {
  if (log_) log_->Write("network: " + std::string(op) + " refused: " + why);
}

// ---------------------------------------------------------------- connection

void Client::SetNickname(std::string nickname) {
  // An empty nickname is accepted. A refused one leaves the previous nickname in place.
  if (!TextOk(nickname, kMaxNicknameBytes, true)) return Deny("nickname", "bad text");
  nickname_ = std::move(nickname);
  // Before the transport is up, storing the name is enough: the Hello sent on connecting carries
  // nickname_.
  if (state_ != ClientState::kDisconnected && state_ != ClientState::kConnecting) {
    SendMessage(net::SetNickname{nickname_});
  }
}

bool Client::Connect(const std::string& host, uint16_t port) {
  if (state_ != ClientState::kDisconnected) {
    Deny("connect", "already connected or connecting");
    return false;
  }
  // The records are checked before anything is changed, so a refusal leaves the stored session
  // data alone.
  for (const auto& e : auth_) {
    if (auth_.size() > kMaxAuthEntries || !TextOk(e.key, kMaxAuthKeyBytes, false) ||
        !TextOk(e.value, kMaxAuthValueBytes, true)) {
      Deny("connect", "authentication record breaks a limit");
      return false;
    }
  }
  // A fresh connection must not inherit a half-done move, a reconnect, or the seat and server list
  // of the session before.
  move_.reset();
  reconnect_.reset();
  seat_token_.clear();
  host_name_ = host;
  host_port_ = port;
  known_servers_.clear();
  // state_ changes after the transport has been opened, so on failure the client stays
  // disconnected and may try again at once. The false result is the whole answer; no callback
  // follows.
  if (!OpenTransport(host, port, "connect")) return false;
  state_ = ClientState::kConnecting;
  return true;
}

// Replaces the socket and starts a handshake, for a first connection as well as for a move. state_
// is left to the caller, and `op` just names the caller in the log.
bool Client::OpenTransport(const std::string& host, uint16_t port, const char* op) {
  EnsureEnetInitialized();
  ENetAddress address{};
  // The name lookup can block the calling thread. It comes before the old socket is closed, so an
  // unknown host leaves that socket as it was.
  if (enet_address_set_host(&address, host.c_str()) != 0) {
    Deny(op, "unknown host " + host);
    return false;
  }
  address.port = port;
  // Destroying a host frees its peers as well, so peer_ has to be cleared along with it.
  if (host_) enet_host_destroy(host_);
  host_ = nullptr;
  peer_ = nullptr;
  auto known =
      std::find_if(known_servers_.begin(), known_servers_.end(),
                   [&](const ServerAddress& s) { return s.host == host && s.port == port; });
  if (known != known_servers_.end()) {
    server_index_ = static_cast<std::size_t>(known - known_servers_.begin());
  } else {
    // A full list loses its second entry, the oldest after the first. With a limit of 3, {A, B, C}
    // plus D becomes {A, C, D}.
    if (known_servers_.size() >= kMaxKnownServers)
      known_servers_.erase(known_servers_.begin() + 1);  // the first one stays
    known_servers_.push_back({host, port});
    server_index_ = known_servers_.size() - 1;
  }
  ENetAddress local{};
  local.host = ENET_HOST_ANY;
  if (!local_address_.empty() && enet_address_set_host_ip(&local, local_address_.c_str()) != 0) {
    Deny(op, "bad local address " + local_address_);
    return false;
  }
  // One peer is enough, as a client talks to one server at a time. A null address lets the system
  // choose, and the two zeros leave bandwidth unlimited.
  host_ = enet_host_create(local_address_.empty() ? nullptr : &local, 1, kChannelCount, 0, 0);
  if (!host_) {
    Deny(op, "no socket");
    return false;
  }
  ++sockets_opened_;
  host_->maximumPacketSize = kEnetMaxPacketSize;
  host_->maximumWaitingData = kEnetMaxWaitingData;
  // This begins the handshake and returns at once; the result shows up later as an event in
  // Service(). The protocol version travels with the connect request.
  peer_ = enet_host_connect(host_, &address, kChannelCount, kProtocolVersion);
  if (!peer_) {
    Deny(op, "no peer");
    return false;
  }
  // With minimum and maximum equal, the time without an acknowledgement alone decides when the
  // peer counts as lost, whatever the number of resends.
  enet_peer_timeout(peer_, kPeerTimeoutLimit, peer_timeout_ms_, peer_timeout_ms_);
  connect_started_ms_ = NowMs();
  return true;
}

void Client::FollowRedirect(Redirect& r) {
  // The count runs on through a chain of redirects, so two servers that point at each other cannot
  // keep the client going round. With a limit of 2, the third redirect would fail.
  int hops = move_ ? move_->hops + 1 : 1;
  // Stored before the checks, because FailMove() reads move_ for its message and callback.
  move_ = Move{r, hops, false};
  if (hops > kMaxRedirects) return FailMove("sent on too many times");
  // The last colon splits the address: "play:7000" gives "play" and 7000. Text that is no number
  // parses as 0 and is refused.
  auto colon = r.address.rfind(':');
  unsigned long port = 0;
  if (colon != std::string::npos) port = std::strtoul(r.address.c_str() + colon + 1, nullptr, 10);
  if (colon == std::string::npos || colon == 0 || port == 0 || port > 65535)
    return FailMove("bad server address " + r.address);
  if (log_) log_->Write("network: room \"" + r.room + "\" is on " + r.address + ", moving there");
  // Leave this server at once: what it still sends belongs to the old session.
  if (peer_) enet_peer_disconnect_now(peer_, 0);
  peer_ = nullptr;
  queue_.clear();
  room_list_.clear();
  user_id_.clear();
  // The new server has not put this client in a lobby, so a join that fails there falls back to
  // kOnMaster.
  before_join_ = ClientState::kOnMaster;
  if (!OpenTransport(r.address.substr(0, colon), static_cast<uint16_t>(port), "move"))
    return FailMove("cannot reach " + r.address);
}

// The connection to the room's server went before the room was joined: true when a new try is
// due later (that server closed it, and tries are left); false: the move fails.
bool Client::RetryMoveLater(const TransportDown& down) {
  // `ended` is set when ENet reported the disconnect. The timeouts in Service() do not set it, so
  // a server that never answered fails the move without another try.
  if (!down.ended || move_->retries >= kMaxMoveRetries) return false;
  // The pause doubles with each try: a first pause of 500 ms would be followed by 1000 and 2000.
  uint32_t pause = kMoveRetryFirstMs << move_->retries;
  ++move_->retries;
  // Spread out a crowd that was turned away together.
  std::uniform_int_distribution<uint32_t> jitter(pause / 2, pause + pause / 2);
  // The wait lies between half and one and a half times the pause, so 1000 ms becomes 500 to 1500.
  move_->retry_at_ms = NowMs() + jitter(move_rng_);
  // No socket exists during the wait. Service() skips its socket part then, and Disconnect()
  // recognises the gap by the null peer_.
  if (host_) enet_host_destroy(host_);
  host_ = nullptr;
  peer_ = nullptr;
  return true;
}

void Client::RetryMove() {
  // Zero means that no try is due, so Service() does not start this one twice. Clearing `welcomed`
  // makes the connect timeout apply again and lets the next Welcome repeat the room request.
  move_->retry_at_ms = 0;
  move_->welcomed = false;
  queue_.clear();
  user_id_.clear();
  // FollowRedirect() ends a move whose address lacks a colon or a valid port, so the parts are
  // taken here without new tests.
  const std::string& address = move_->to.address;
  auto colon = address.rfind(':');
  auto port = static_cast<uint16_t>(std::strtoul(address.c_str() + colon + 1, nullptr, 10));
  if (log_) {
    log_->Write("network: connection to " + address + " closed, trying again (" +
                std::to_string(move_->retries) + " of " + std::to_string(kMaxMoveRetries) + ")");
  }
  if (!OpenTransport(address.substr(0, colon), port, "move"))
    return FailMove("cannot reach " + address);
}

// The move failed: the game hears that its join failed, then that the connection is gone.
void Client::FailMove(const std::string& why) {
  // The copy is needed because resetting move_ destroys the room, address and operation used
  // below.
  Move m = *move_;
  move_.reset();
  // A reset raises no event, so the failure is not reported a second time through the queue.
  if (peer_) enet_peer_reset(peer_);
  peer_ = nullptr;
  // The session is cleared before the callbacks, so listeners already find the client
  // disconnected.
  ResetSession();
  std::string message = "room \"" + m.to.room + "\" is on " + m.to.address + ": " + why;
  if (log_) log_->Write("network: " + message);
  if (m.to.op == Operation::kCreateRoom) {
    Notify(
        [&](ClientListener& l) { l.OnCreateRoomFailed(ErrorCode::kServerUnreachable, message); });
  } else {
    Notify([&](ClientListener& l) { l.OnJoinRoomFailed(ErrorCode::kServerUnreachable, message); });
  }
  Notify([&](ClientListener& l) { l.OnDisconnected(message); });
}

void Client::Disconnect() {
  // With no peer there is nothing that could raise a disconnect event. The queue entry takes its
  // place, and OnDisconnected still comes from Service().
  if (move_ && !peer_ && state_ != ClientState::kDisconnected) {
    move_.reset();  // between two tries of a move: nothing to close
    queue_.emplace_back(TransportDown{"connection closed"});
    return;
  }
  move_.reset();
  if (reconnect_) {  // ended at the next Service(), so no callback comes from inside this call
    reconnect_->cancel = "disconnected";
    return;
  }
  if (!peer_ || state_ == ClientState::kDisconnected) return;
  // Quitting on purpose gives the seat up; only a dropped connection keeps it.
  if (state_ == ClientState::kInRoom && SendMessage(net::LeaveRoom{})) {
    // A plain disconnect empties ENet's outgoing queues, and the leave would be lost with them.
    enet_peer_disconnect_later(peer_, 0);  // after the leave has gone out
  } else {
    enet_peer_disconnect(peer_, 0);
  }
  // Moving out of kInRoom also keeps the TransportDown that follows from starting a reconnect.
  state_ = ClientState::kDisconnecting;
}

bool Client::IsConnected() const {
  // Stays true during a move to another server, even between two tries, because state_ remains
  // kJoiningRoom.
  return state_ != ClientState::kDisconnected && state_ != ClientState::kConnecting &&
         state_ != ClientState::kReconnecting;
}

bool Client::IsConnectedAndReady() const {
  // Stricter than IsConnected(): false while an answer is awaited, as in kJoiningRoom or
  // kLeavingRoom.
  return state_ == ClientState::kOnMaster || state_ == ClientState::kInLobby ||
         state_ == ClientState::kInRoom;
}

bool Client::IsMasterClient() const {
  // A master_actor of 0 means that none is known, so it must not match a player.
  return InRoom() && room_.master_actor != 0 && local_player() &&
         local_player()->actor == room_.master_actor;
}

int Client::native_socket() const {
  return host_ ? static_cast<int>(host_->socket) : -1;
}

bool Client::SendMessage(const Message& m, bool unreliable) {
  // Fails during the handshake and once closing has begun, so callers can rely on false meaning
  // that nothing was queued.
  if (!peer_ || peer_->state != ENET_PEER_STATE_CONNECTED) return false;
  auto bytes = Encode(m);
  if (bytes.size() > kMaxMessageBytes) {
    Deny("send", "message of " + std::to_string(bytes.size()) + " bytes is too large");
    return false;
  }
  // ENet copies the bytes into the packet, so the local buffer may go at the end of the function.
  ENetPacket* packet =
      enet_packet_create(bytes.data(), bytes.size(), unreliable ? 0 : ENET_PACKET_FLAG_RELIABLE);
  if (!packet) return false;
  // On success ENet takes over the packet; on failure it is still ours to free. Unreliable
  // messages use their own channel, so they do not wait behind a reliable one that is being
  // resent.
  if (enet_peer_send(peer_, unreliable ? kPoseChannel : kReliableChannel, packet) != 0) {
    enet_packet_destroy(packet);
    return false;
  }
  return true;
}

void Client::Flush() {
  if (host_) enet_host_flush(host_);
}

void Client::ResetSession() {
  // Drops what belonged to the session, including messages still queued behind the current one.
  // The nickname, the authentication records and the socket stay; the socket is closed by the next
  // OpenTransport() or by the destructor.
  room_ = CurrentRoom{};
  views_.clear();
  room_list_.clear();
  user_id_.clear();
  queue_.clear();
  own_buffered_.clear();
  reconnect_.reset();
  state_ = ClientState::kDisconnected;
}

// ---------------------------------------------------------------- servicing

void Client::Service() {
  if (dispatching_) return;  // called from inside a callback: the outer call carries on
  if (host_) {
    ENetEvent ev;
    // One pass over the socket reads every datagram waiting (and sends their acknowledgements);
    // the events it produced are then taken without asking the socket again for each.
    for (int r = enet_host_service(host_, &ev, 0); r > 0 && host_;
         r = enet_host_check_events(host_, &ev)) {
      switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT: {
          // Each new transport starts with this greeting, on a move as well as on the first
          // connection; the server's Welcome then decides what follows.
          Hello hello{nickname_, auth_};
          SendMessage(hello);
          break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
          std::string why;
          // The packet is freed right after this, so the decoded message must not point into its
          // memory.
          auto m = Decode({ev.packet->data, ev.packet->dataLength}, &why);
          enet_packet_destroy(ev.packet);
          if (!m || IsClientMessage(TypeOf(*m))) {
            if (log_) log_->Write("network: bad message from the server (" + why + ")");
            break;
          }
          queue_.emplace_back(std::move(*m));
          break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
          // An empty user_id_ shows that no Welcome has arrived yet. This affects just the wording
          // of the reason.
          bool was_connecting = state_ == ClientState::kConnecting && user_id_.empty();
          queue_.emplace_back(TransportDown{
              was_connecting ? "could not reach the server" : "connection closed", true});
          // ENet has already reset this peer, so nothing more may be sent through it. The news
          // waits in queue_ behind the messages received earlier, which are therefore still
          // applied first.
          peer_ = nullptr;
          break;
        }
        default:
          break;
      }
    }
    if (peer_ && NowMs() - last_resend_cap_ms_ >= kResendCapCheckMs) {
      last_resend_cap_ms_ = NowMs();
      CapResendInterval(peer_);
    }
    if (peer_ && state_ == ClientState::kConnecting &&
        NowMs() - connect_started_ms_ > connect_timeout_ms_) {
      // A reset gives no event, so the entry that reports the failure is queued by hand.
      enet_peer_reset(peer_);
      peer_ = nullptr;
      queue_.emplace_back(TransportDown{"could not reach the server"});
    }
    // The same limit for reaching a room's server while moving there.
    if (peer_ && move_ && !move_->welcomed && NowMs() - connect_started_ms_ > connect_timeout_ms_) {
      enet_peer_reset(peer_);
      peer_ = nullptr;
      queue_.emplace_back(TransportDown{"could not reach the server"});
    }
  }
  // Stands outside the socket block because host_ is null between two tries.
  if (move_ && move_->retry_at_ms && NowMs() >= move_->retry_at_ms) RetryMove();
  // Set before the reconnect step as well, so a callback from there that calls Service() returns
  // at once.
  dispatching_ = true;
  ServiceReconnect();
  // paused_ is tested before each entry, so a listener can pause from inside a callback; what is
  // left stays queued in order.
  while (!paused_ && !queue_.empty()) {
    // The entry is moved out first, because handling it may clear queue_ through ResetSession().
    Incoming in = std::move(queue_.front());
    queue_.pop_front();
    Dispatch(in);
  }
  dispatching_ = false;
  // Sends what the callbacks have just queued now, instead of at the next call.
  Flush();
}

void Client::Dispatch(Incoming& in) {
  if (auto* local = std::get_if<LocalScene>(&in)) {
    // The room may have been left since LoadScene() queued this entry.
    if (!InRoom()) return;
    SceneRef scene = local->scene;
    Notify([&](ClientListener& l) { l.OnLoadScene(scene); });
    return;
  }
  if (auto* down = std::get_if<TransportDown>(&in)) {
    // The order of these tests matters. A move gets its retry, then its failure; next comes a
    // failed reconnect attempt, then a room worth winning back. What remains is a plain
    // disconnect, which ends the session.
    if (move_ && RetryMoveLater(*down)) return;
    if (move_) return FailMove(down->reason);
    if (reconnect_) return ReconnectAttemptFailed();
    if (state_ == ClientState::kInRoom && reconnect_policy_.enabled)
      return BeginReconnect(down->reason);
    ResetSession();
    std::string reason = down->reason;
    Notify([&](ClientListener& l) { l.OnDisconnected(reason); });
    return;
  }
  Apply(std::get<Message>(in));
}

void Client::Apply(Message& msg) {
  auto player_or_stub = [this](int32_t actor) {
    const Player* p = FindPlayer(actor);
    return p ? *p : Player{actor, "", "", false};
  };
  bool in_room = state_ == ClientState::kInRoom;  // room traffic after LeaveRoom() is ignored
  std::visit(
      [&](auto& m) {
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, Welcome>) {
          // A reconnect sees the Welcome first; true means that it has dealt with it.
          if (ReconnectWelcome(m)) return;
          user_id_ = m.user_id;
          if (move_ && !move_->welcomed) {
            move_->welcomed = true;  // on the room's server: ask again, quietly
            const Redirect& r = move_->to;
            // The request is repeated in its first form: create, join or create, or plain join.
            // state_ is still kJoiningRoom, so to the game this remains one join.
            if (r.op == Operation::kCreateRoom) {
              SendMessage(net::CreateRoom{r.room, r.options});
            } else if (r.create) {
              SendMessage(net::JoinOrCreateRoom{r.room, r.options});
            } else {
              SendMessage(net::JoinRoom{r.room});
            }
            return;
          }
          state_ = ClientState::kOnMaster;
          Notify([](ClientListener& l) { l.OnConnectedToMaster(); });
        } else if constexpr (std::is_same_v<T, LobbyJoined>) {
          // Without this test, an answer arriving after LeaveLobby() would pull the client back
          // into the lobby.
          if (state_ != ClientState::kJoiningLobby && state_ != ClientState::kInLobby) return;
          state_ = ClientState::kInLobby;
          room_list_.clear();
          Notify([](ClientListener& l) { l.OnJoinedLobby(); });
        } else if constexpr (std::is_same_v<T, RoomList>) {
          if (state_ != ClientState::kInLobby) return;
          // A full list replaces the old one; otherwise the entries are changes. Holding {A, B},
          // an update that removes A and adds C leaves {B, C}. Listeners receive the entries of
          // this message, not the merged list.
          if (m.full) room_list_.clear();
          for (const auto& e : m.entries) {
            if (e.removed) {
              room_list_.erase(e.name);
            } else {
              room_list_[e.name] = e;
            }
          }
          Notify([&](ClientListener& l) { l.OnRoomListUpdate(m.entries); });
        } else if constexpr (std::is_same_v<T, Redirect>) {
          // While rejoining, a redirect belongs to the reconnect; otherwise it counts just as the
          // answer to a pending join.
          if (reconnect_ && reconnect_->rejoining) return ReconnectElsewhere(m.address);
          if (state_ != ClientState::kJoiningRoom) return;
          FollowRedirect(m);
        } else if constexpr (std::is_same_v<T, SeatToken>) {
          // Until a reconnect gets to rejoining, a new token is kept aside and seat_token_ keeps
          // its value. In the other cases it replaces seat_token_ directly.
          if (reconnect_ && !reconnect_->rejoining) {
            reconnect_->new_token = m.token;
          } else {
            seat_token_ = m.token;
          }
        } else if constexpr (std::is_same_v<T, PlayerAway>) {
          if (!in_room) return;
          for (auto& p : room_.players) {
            // Notices about the local player and repeats of a known value are skipped, so
            // listeners hear of real changes.
            if (p.actor != m.actor || p.is_local || p.away == m.away) continue;
            p.away = m.away;
            Player copy = p;
            Notify([&](ClientListener& l) { l.OnPlayerAwayChanged(copy); });
          }
        } else if constexpr (std::is_same_v<T, Resumed>) {
          if (reconnect_ && reconnect_->resuming && in_room) ResumeDone();
        } else if constexpr (std::is_same_v<T, JoinedRoom>) {
          calls_received_ = 0;  // the server counts the room's calls to us afresh from here
          if (reconnect_ && reconnect_->resuming) return ResumeJoined(m);
          if (reconnect_ && reconnect_->rejoining) return RejoinJoined(m);
          if (state_ != ClientState::kJoiningRoom) return;
          // The move ends with the join. If move_ stayed set, a later drop would be handled as a
          // failed move instead of a lost room.
          move_.reset();
          state_ = ClientState::kInRoom;
          room_ = CurrentRoom{};
          room_.name = m.name;
          room_.options = m.options;
          room_.master_actor = m.master_actor;
          room_.scene = m.scene;
          for (auto& p : m.players) {
            // The comparison with local_actor marks our own entry; local_player(), and with it
            // RequireRoom(), depends on that flag.
            room_.players.push_back(
                {p.actor, std::move(p.user_id), std::move(p.nickname), p.actor == m.local_actor});
          }
          views_.clear();
          own_buffered_.clear();
          room_list_.clear();
          next_view_n_ = 1;
          if (m.created) Notify([](ClientListener& l) { l.OnCreatedRoom(); });
          Notify([](ClientListener& l) { l.OnJoinedRoom(); });
          // The state is asked again because a listener may have left the room in one of the
          // callbacks above.
          if (sync_scene_ && !room_.scene.empty() && InRoom()) {
            SceneRef scene = room_.scene;
            Notify([&](ClientListener& l) { l.OnLoadScene(scene); });
          }
        } else if constexpr (std::is_same_v<T, OperationFailed>) {
          if (m.op == Operation::kJoinLobby) {
            if (log_) log_->Write("network: joining the lobby failed: " + m.message);
            return;
          }
          if (reconnect_ && reconnect_->resuming) return ReconnectSeatGone();
          if (reconnect_ && reconnect_->rejoining)
            return EndReconnect("could not join the room again: " + m.message);
          // Without this the client would stay in kJoiningRoom and CanJoin() would refuse any
          // further attempt.
          if (state_ == ClientState::kJoiningRoom) state_ = before_join_;
          move_.reset();
          if (m.op == Operation::kCreateRoom) {
            Notify([&](ClientListener& l) { l.OnCreateRoomFailed(m.code, m.message); });
          } else if (m.op == Operation::kJoinRoom) {
            Notify([&](ClientListener& l) { l.OnJoinRoomFailed(m.code, m.message); });
          } else {
            Notify([&](ClientListener& l) { l.OnJoinRandomFailed(m.code, m.message); });
          }
        } else if constexpr (std::is_same_v<T, LeftRoom>) {
          // The room's copy is kept until this answer arrives, although its traffic has been
          // ignored since LeaveRoom().
          if (state_ != ClientState::kLeavingRoom) return;
          room_ = CurrentRoom{};
          views_.clear();
          own_buffered_.clear();
          state_ = ClientState::kOnMaster;
          Notify([](ClientListener& l) { l.OnLeftRoom(); });
          // A listener may already have started another join from OnLeftRoom(), and then the
          // client is no longer on the master server.
          if (state_ == ClientState::kOnMaster)
            Notify([](ClientListener& l) { l.OnConnectedToMaster(); });
        } else if constexpr (std::is_same_v<T, Error>) {
          if (log_) log_->Write("network: server error: " + m.message);
        } else if constexpr (std::is_same_v<T, PlayerEntered>) {
          if (!in_room) return;
          room_.players.push_back({m.player.actor, m.player.user_id, m.player.nickname, false});
          Player p = room_.players.back();
          Notify([&](ClientListener& l) { l.OnPlayerEnteredRoom(p); });
        } else if constexpr (std::is_same_v<T, PlayerLeft>) {
          if (!in_room) return;
          auto& ps = room_.players;
          auto it = std::find_if(ps.begin(), ps.end(), [&](auto& p) { return p.actor == m.actor; });
          if (it == ps.end()) return;
          // The player is copied and removed before the notice, so a listener that counts the
          // players finds the room without them.
          Player gone = *it;
          ps.erase(it);
          Notify([&](ClientListener& l) { l.OnPlayerLeftRoom(gone); });
        } else if constexpr (std::is_same_v<T, PlayerUpdated>) {
          if (!in_room) return;
          for (auto& p : room_.players) {
            if (p.actor != m.actor) continue;
            p.nickname = m.nickname;
            Player copy = p;
            Notify([&](ClientListener& l) { l.OnPlayerNicknameChanged(copy); });
          }
        } else if constexpr (std::is_same_v<T, MasterChanged>) {
          if (!in_room) return;
          room_.master_actor = m.actor;
          Player master = player_or_stub(m.actor);
          Notify([&](ClientListener& l) { l.OnMasterClientSwitched(master); });
        } else if constexpr (std::is_same_v<T, SceneChanged>) {
          if (!in_room) return;
          // The scene is remembered even when sync_scene_ is off; the setting decides just whether
          // listeners are asked to load it.
          room_.scene = m.scene;
          if (sync_scene_) Notify([&](ClientListener& l) { l.OnLoadScene(m.scene); });
        } else if constexpr (std::is_same_v<T, Instantiated>) {
          if (!in_room) return;
          NetworkView v;
          v.view_id = m.view.view_id;
          v.owner = m.owner;
          v.creator = m.creator;
          v.prefab = std::move(m.view.prefab);
          v.position = m.view.position;
          v.rotation = m.view.rotation;
          v.group = m.view.group;
          v.data = std::move(m.view.data);
          // Compared with the owner, not the creator, because a view can change hands after it was
          // made.
          v.is_mine = local_player() && v.owner == local_player()->actor;
          // During a resume the view goes to ResumeView() and is not announced here as a new one.
          if (reconnect_ && reconnect_->resuming) return ResumeView(v);
          auto [it, fresh] = views_.insert_or_assign(v.view_id, std::move(v));
          const NetworkView& view = it->second;
          Notify([&](ClientListener& l) { l.OnInstantiate(view); });
        } else if constexpr (std::is_same_v<T, Destroyed>) {
          if (!in_room) return;
          auto it = views_.find(m.view_id);
          if (it == views_.end()) return;
          // Listeners are told while the view is still in views_, so they can look it up. It is
          // erased by id afterwards, because a callback may have removed it and made the iterator
          // invalid.
          NetworkView view = it->second;
          Notify([&](ClientListener& l) { l.OnDestroyView(view); });
          views_.erase(m.view_id);
          // Recorded calls go with their view; they have no target once it is gone.
          std::erase_if(own_buffered_, [&](auto& c) { return c.view_id == m.view_id; });
        } else if constexpr (std::is_same_v<T, RpcEvent>) {
          ++calls_received_;  // every call the server sent, handled or not (see ResumeRoom)
          if (!in_room) return;
          auto it = views_.find(m.view_id);
          if (it == views_.end()) return;  // this client removed it meanwhile
          // A copy, because the listener may destroy the view while the call is being handled.
          NetworkView view = it->second;
          Player sender = player_or_stub(m.sender);
          Notify([&](ClientListener& l) { l.OnRpc(view, sender, m.method, m.args); });
        } else if constexpr (std::is_same_v<T, OwnershipRequested>) {
          if (!in_room) return;
          auto it = views_.find(m.view_id);
          if (it == views_.end()) return;
          NetworkView view = it->second;
          Player requester = player_or_stub(m.requester);
          Notify([&](ClientListener& l) { l.OnOwnershipRequest(view, requester); });
        } else if constexpr (std::is_same_v<T, OwnershipChanged>) {
          if (!in_room) return;
          auto it = views_.find(m.view_id);
          if (it == views_.end()) return;
          // Owner and is_mine change together and before the notice. Destroy() and SendPose() go
          // by is_mine, so the new owner can use them from the callback.
          it->second.owner = m.new_owner;
          it->second.is_mine = local_player() && m.new_owner == local_player()->actor;
          NetworkView view = it->second;
          Player previous = player_or_stub(m.previous_owner);
          Notify([&](ClientListener& l) { l.OnOwnershipTransferred(view, previous); });
        } else if constexpr (std::is_same_v<T, OwnershipFailed>) {
          if (!in_room) return;
          // The failure is reported even for a view that is no longer known; then just its id is
          // filled in.
          NetworkView view;
          if (auto it = views_.find(m.view_id); it != views_.end()) {
            view = it->second;
          } else {
            view.view_id = m.view_id;
          }
          Player sender = player_or_stub(m.sender);
          Notify([&](ClientListener& l) { l.OnOwnershipTransferFailed(view, sender); });
        } else if constexpr (std::is_same_v<T, PoseEvent>) {
          if (!in_room) return;
          auto it = views_.find(m.pose.view_id);
          if (it == views_.end()) return;
          // The stored view is updated first, so FindView() agrees with what the callback
          // receives.
          it->second.position = m.pose.position;
          it->second.rotation = m.pose.rotation;
          NetworkView view = it->second;
          Player sender = player_or_stub(m.sender);
          Notify([&](ClientListener& l) { l.OnPose(view, sender, m.pose.payload); });
        } else {
          if (log_) log_->Write("network: unexpected message from the server");
        }
      },
      msg);
}

// ---------------------------------------------------------------- lobby and rooms

bool Client::JoinLobby() {
  if (state_ != ClientState::kOnMaster && state_ != ClientState::kInLobby) {
    Deny("join lobby", "not on the master server");
    return false;
  }
  state_ = ClientState::kJoiningLobby;
  return SendMessage(net::JoinLobby{});
}

bool Client::LeaveLobby() {
  if (state_ != ClientState::kInLobby && state_ != ClientState::kJoiningLobby) return false;
  // The state changes without waiting for an answer, so a room list still on its way is ignored.
  state_ = ClientState::kOnMaster;
  room_list_.clear();
  return SendMessage(net::LeaveLobby{});
}

bool Client::CanJoin(const char* op) {
  if (state_ != ClientState::kOnMaster && state_ != ClientState::kInLobby &&
      state_ != ClientState::kJoiningLobby) {
    Deny(op, "not on the master server or in the lobby");
    return false;
  }
  // A join started from kJoiningLobby falls back to kInLobby. The lobby's answer may arrive during
  // the join, where Apply() ignores it, so nothing would report it later.
  before_join_ = state_ == ClientState::kOnMaster ? ClientState::kOnMaster : ClientState::kInLobby;
  return true;
}

bool Client::CreateRoom(const std::string& name, RoomOptions options) {
  if (!TextOk(name, kMaxRoomNameBytes, false)) {
    Deny("create room", "bad room name");
    return false;
  }
  if (!CanJoin("create room")) return false;
  // From here on JoinedRoom, Redirect and a failure are taken as the answer, and CanJoin() refuses
  // a second join until one has come.
  state_ = ClientState::kJoiningRoom;
  return SendMessage(net::CreateRoom{name, options});
}

bool Client::JoinRoom(const std::string& name) {
  if (!TextOk(name, kMaxRoomNameBytes, false)) {
    Deny("join room", "bad room name");
    return false;
  }
  if (!CanJoin("join room")) return false;
  state_ = ClientState::kJoiningRoom;
  return SendMessage(net::JoinRoom{name});
}

bool Client::JoinOrCreateRoom(const std::string& name, RoomOptions options) {
  if (!TextOk(name, kMaxRoomNameBytes, false)) {
    Deny("join or create room", "bad room name");
    return false;
  }
  if (!CanJoin("join or create room")) return false;
  state_ = ClientState::kJoiningRoom;
  return SendMessage(net::JoinOrCreateRoom{name, options});
}

bool Client::JoinRandomRoom() {
  if (!CanJoin("join random room")) return false;
  state_ = ClientState::kJoiningRoom;
  return SendMessage(net::JoinRandomRoom{});
}

bool Client::LeaveRoom() {
  if (reconnect_) {
    // Nothing is sent during a reconnect. The wish is noted for the reconnect to act on, and true
    // means that it was accepted.
    reconnect_->cancel = "left the room";
    return true;
  }
  if (state_ != ClientState::kInRoom) return false;
  state_ = ClientState::kLeavingRoom;
  return SendMessage(net::LeaveRoom{});
}

const Player* Client::FindPlayer(int32_t actor) const {
  for (const auto& p : room_.players)
    if (p.actor == actor) return &p;
  return nullptr;
}

const Player* Client::local_player() const {
  for (const auto& p : room_.players)
    if (p.is_local) return &p;
  return nullptr;
}

const Player* Client::master_client() const {
  return FindPlayer(room_.master_actor);
}

bool Client::RequireRoom(const char* op) {
  // The local player is tested as well, because Instantiate() uses local_player() afterwards
  // without a check of its own.
  if (state_ == ClientState::kInRoom && local_player()) return true;
  Deny(op, "not in a room");
  return false;
}

// ---------------------------------------------------------------- scene

bool Client::LoadScene(const SceneRef& scene) {
  // A build_index of -1 passes and lower ones are refused. The name may be empty as long as the
  // scene as a whole is not.
  if (scene.empty() || scene.build_index < -1 || !TextOk(scene.name, kMaxSceneNameBytes, true)) {
    Deny("load scene", "bad scene");
    return false;
  }
  if (!RequireRoom("load scene")) return false;
  if (!IsMasterClient()) {
    Deny("load scene", "only the master client loads the room's scene");
    return false;
  }
  room_.scene = scene;
  // With sync_scene_ off, nothing is sent and this client alone loads the scene.
  if (sync_scene_) SendMessage(SetScene{scene});
  queue_.emplace_back(LocalScene{scene});  // this client loads it too, between frames
  return true;
}

// ---------------------------------------------------------------- views

int32_t Client::Instantiate(const std::string& prefab, const Vec3& position, const Quat& rotation,
                            uint8_t group, const Values& data) {
  // 0 stands for failure here. It cannot clash with a real id, since the numbering within an
  // actor's block starts at 1.
  if (!RequireRoom("instantiate")) return 0;
  std::string why;
  if (!TextOk(prefab, kMaxPrefabNameBytes, false)) {
    Deny("instantiate", "bad resource name");
    return 0;
  }
  if (!CheckValues(data, kMaxInstantiationData, &why)) {
    Deny("instantiate", why);
    return 0;
  }
  // The data is encoded here just to measure it, as a few long values can pass a limit on their
  // number and still be too large.
  ByteWriter w;
  WriteValues(w, data);
  if (w.size() > kMaxInstantiationDataBytes) {
    Deny("instantiate", "instantiation data too large");
    return 0;
  }
  int32_t actor = local_player()->actor;
  std::size_t created = 0;
  // Counts by creator, so views given away still count against this client and views taken over do
  // not.
  for (const auto& [id, v] : views_) created += (v.creator == actor);
  if (views_.size() >= kMaxViewsPerRoom) {
    Deny("instantiate",
         "the room already holds " + std::to_string(views_.size()) + " network objects");
    return 0;
  }
  if (created >= kMaxViewsPerActor) {
    Deny("instantiate", "this client already has " + std::to_string(created) + " network objects");
    return 0;
  }
  int32_t id = 0;
  for (int32_t tries = 0; tries < kViewIdsPerActor && id == 0; ++tries) {
    // Each actor has its own block of ids, so clients can choose ids without asking the server. If
    // blocks held 1000, actor 3 would use 3001 to 3999: the counter runs from 1 to 999 and starts
    // over (999 % 999 + 1 = 1). Ids still in use are skipped.
    int32_t candidate = actor * kViewIdsPerActor + next_view_n_;
    next_view_n_ = next_view_n_ % (kViewIdsPerActor - 1) + 1;
    if (!views_.count(candidate)) id = candidate;
  }
  if (id == 0) return 0;
  net::Instantiate m{id, prefab, position, rotation, group, data};
  // The local entry is made after the send has worked, so a failed send leaves no view that the
  // others never hear of.
  if (!SendMessage(m)) return 0;
  NetworkView v;
  v.view_id = id;
  v.owner = v.creator = actor;
  v.prefab = prefab;
  v.position = position;
  v.rotation = rotation;
  v.group = group;
  v.data = data;
  v.is_mine = true;
  // No OnInstantiate is raised for this client's own view; the caller works with the returned id.
  views_[id] = std::move(v);
  return id;
}

bool Client::Destroy(int32_t view_id) {
  if (!RequireRoom("destroy")) return false;
  auto it = views_.find(view_id);
  if (it == views_.end() || !it->second.is_mine) {
    Deny("destroy", "view " + std::to_string(view_id) + " is not this client's");
    return false;
  }
  // Removed at once, without OnDestroyView. Remote calls and poses still on their way for it find
  // no view in Apply() and are dropped.
  views_.erase(it);
  std::erase_if(own_buffered_, [&](auto& c) { return c.view_id == view_id; });
  return SendMessage(net::Destroy{view_id});
}

const NetworkView* Client::FindView(int32_t view_id) const {
  auto it = views_.find(view_id);
  return it == views_.end() ? nullptr : &it->second;
}

bool Client::Rpc(int32_t view_id, const std::string& method, RpcTarget target, const Values& args) {
  if (!RequireRoom("remote call")) return false;
  std::string why;
  // The view has to be known here but need not be this client's own.
  if (!views_.count(view_id)) {
    Deny("remote call", "no view " + std::to_string(view_id));
    return false;
  }
  if (method.size() > kMaxMethodNameBytes || !IsIdentifier(method)) {
    Deny("remote call", "bad method name");
    return false;
  }
  if (!CheckValues(args, kMaxArguments, &why)) {
    Deny("remote call " + method, why);
    return false;
  }
  if (!SendMessage(net::Rpc{target, view_id, method, args})) return false;
  // Recorded after the send has succeeded, so own_buffered_ holds no call that was refused.
  if (IsBuffered(target)) RecordBufferedCall(view_id, target, method, args);
  return true;
}

bool Client::RequestOwnership(int32_t view_id) {
  if (!RequireRoom("request ownership")) return false;
  // The id is not looked up here, and true means just that the request was sent. Owner and is_mine
  // stay as they are until OwnershipChanged arrives.
  return SendMessage(net::RequestOwnership{view_id});
}

bool Client::TransferOwnership(int32_t view_id, int32_t new_owner) {
  if (!RequireRoom("transfer ownership")) return false;
  return SendMessage(net::TransferOwnership{view_id, new_owner});
}

bool Client::SendPose(int32_t view_id, const Vec3& position, const Quat& rotation,
                      const std::vector<uint8_t>& payload) {
  if (!RequireRoom("pose")) return false;
  auto it = views_.find(view_id);
  // These refusals are not logged, unlike those of the other calls; the caller sees just false.
  if (it == views_.end() || !it->second.is_mine || payload.size() > kMaxPosePayloadBytes)
    return false;
  // The local copy takes the new pose whether or not the message arrives.
  it->second.position = position;
  it->second.rotation = rotation;
  // Sent unreliably: a lost pose is not resent, and the next one takes its place.
  return SendMessage(net::Pose{view_id, position, rotation, payload}, true);
}

}  // namespace carcity::net
