#pragma once
// The multiplayer client the game's components use. It is single-threaded: the game calls
// Service() once between frames on its main thread; Service() pumps ENet and delivers every
// callback and remote call to the listeners in the order the server sent them. Nothing is ever
// delivered from another thread or from inside another operation.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/log.h"
#include "platform/net/client_model.h"
#include "platform/net/protocol.h"

struct _ENetHost;
struct _ENetPeer;

namespace carcity::net {

class Client {
 public:
  explicit Client(Log* log = nullptr);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Listeners are called in the order they were added. Adding or removing one from inside a
  // callback is allowed; a removed listener gets no further calls.
  void AddListener(ClientListener* listener);
  void RemoveListener(ClientListener* listener);

  // ---- Connection ----
  void SetNickname(std::string nickname);  // also tells the room when in one
  const std::string& nickname() const { return nickname_; }
  void SetAuthValues(std::vector<AuthEntry> auth) { auth_ = std::move(auth); }
  void SetAutomaticallySyncScene(bool on) { sync_scene_ = on; }
  bool automatically_sync_scene() const { return sync_scene_; }
  // Starts connecting to the master server; OnConnectedToMaster or OnDisconnected follows.
  bool Connect(const std::string& host, uint16_t port);
  // The local address to send from (default: any). Load tests spread clients over 127.0.0.x.
  void SetLocalAddress(std::string address) { local_address_ = std::move(address); }
  void Disconnect();
  // How long Connect() waits for the server before reporting OnDisconnected.
  void SetConnectTimeout(uint32_t ms) { connect_timeout_ms_ = ms; }
  // A connection that acknowledges nothing for this long has dropped.
  void SetPeerTimeout(uint32_t ms) { peer_timeout_ms_ = ms; }

  // ---- Reconnecting (client_reconnect.cpp) ----
  // When the connection drops in a room the client reconnects by itself (on by default): it
  // retries after first_delay_ms, doubling up to max_delay_ms, and gives up after give_up_ms
  // (then OnLeftRoom and OnDisconnected).
  struct ReconnectPolicy {
    bool enabled = true;
    uint32_t first_delay_ms = 250;
    uint32_t max_delay_ms = 4000;
    uint32_t give_up_ms = 90000;
  };
  void SetReconnectPolicy(ReconnectPolicy policy) { reconnect_policy_ = policy; }
  bool reconnecting() const { return state_ == ClientState::kReconnecting; }
  // Ends the connection at once without leaving the room, as a lost link would (the server
  // keeps the seat); for tests and tools.
  void DropConnection();

  // Pumps the network and delivers what arrived. Call once per frame, between frames.
  void Service();
  // While paused (e.g. during a scene load) messages are received but kept, in order.
  void SetDispatchPaused(bool paused) { paused_ = paused; }
  bool dispatch_paused() const { return paused_; }
  // Sends what the operations of this frame queued without waiting for the next Service().
  void Flush();

  ClientState state() const { return state_; }
  bool IsConnected() const;          // the transport is up
  bool IsConnectedAndReady() const;  // on the master server, in the lobby or in a room
  bool InLobby() const { return state_ == ClientState::kInLobby; }
  bool InRoom() const { return state_ == ClientState::kInRoom; }
  bool IsMasterClient() const;
  const std::string& user_id() const { return user_id_; }

  // ---- Lobby and rooms ----
  bool JoinLobby();
  bool LeaveLobby();
  const std::map<std::string, RoomListEntry>& room_list() const { return room_list_; }
  bool CreateRoom(const std::string& name, RoomOptions options = {});
  bool JoinRoom(const std::string& name);
  bool JoinOrCreateRoom(const std::string& name, RoomOptions options = {});
  bool JoinRandomRoom();
  bool LeaveRoom();
  // The current room; empty name and no players when not in one.
  const CurrentRoom& room() const { return room_; }
  const Player* local_player() const;
  const Player* master_client() const;
  const Player* FindPlayer(int32_t actor) const;

  // ---- Scene ----
  // The master client's scene load, shared with the room when scene sync is on. Every client in
  // the room, this one included, then gets OnLoadScene.
  bool LoadScene(const SceneRef& scene);

  // ---- Network views ----
  // Creates a network view on every client in the room (and on later joiners), owned by this
  // client. Returns its view id, or 0 when not in a room or the arguments break a limit. The
  // caller builds its own copy; the other clients get OnInstantiate.
  int32_t Instantiate(const std::string& prefab, const Vec3& position,
                      const Quat& rotation = kIdentityQuat, uint8_t group = 0,
                      const Values& data = {});
  // Removes one of this client's views everywhere. The caller removes its own copy.
  bool Destroy(int32_t view_id);
  const NetworkView* FindView(int32_t view_id) const;
  const std::map<int32_t, NetworkView>& views() const { return views_; }

  // Remote call by method name on a view. "All" targets include this client: its copy arrives
  // through the server like everybody else's, in the room's order.
  bool Rpc(int32_t view_id, const std::string& method, RpcTarget target, const Values& args = {});
  bool RequestOwnership(int32_t view_id);
  bool TransferOwnership(int32_t view_id, int32_t new_owner);
  // Unreliable, sequenced pose of one of this client's views, relayed to the others.
  bool SendPose(int32_t view_id, const Vec3& position, const Quat& rotation,
                const std::vector<uint8_t>& payload = {});

  // The socket, for programs that wait on many clients at once (-1 when not connected). A move
  // to a room's server or a reconnection opens a new socket (which may reuse the old number):
  // sockets_opened() counts them, so such a program knows when to watch the new one.
  int native_socket() const;
  uint32_t sockets_opened() const { return sockets_opened_; }
  // Bytes of UDP payload sent and received on the current connection (ENet's headers included).
  struct Traffic {
    uint64_t sent = 0, received = 0;
  };
  Traffic traffic() const;

 private:
  struct TransportDown {
    std::string reason;
    bool ended = false;  // the connection was closed (not: no answer in time)
  };
  struct LocalScene {  // this client's own LoadScene
    SceneRef scene;
  };
  using Incoming = std::variant<Message, TransportDown, LocalScene>;
  // A join answered with a Redirect: the client moves to the room's server by itself and repeats
  // the operation there; the game sees only the outcome (one joined-room or failure callback).
  // A move whose connection the room's server ends (it turns a crowd of newcomers away for a
  // moment) is tried again after a growing pause, a few times within about three seconds.
  struct Move {
    Redirect to;
    int hops = 0;
    bool welcomed = false;
    int retries = 0;
    uint64_t retry_at_ms = 0;  // 0: no retry waiting
  };
  static constexpr int kMaxRedirects = 3;
  static constexpr int kMaxMoveRetries = 5;
  static constexpr uint32_t kMoveRetryFirstMs = 100;  // doubled each time, +-50% at random
  bool OpenTransport(const std::string& host, uint16_t port, const char* op);
  void FollowRedirect(Redirect& r);
  void FailMove(const std::string& why);
  bool RetryMoveLater(const TransportDown& down);
  void RetryMove();

  // Reconnecting (client_reconnect.cpp).
  struct OwnBufferedCall {
    int32_t view_id;
    RpcTarget target;
    std::string method;
    Values args;
  };
  struct Reconnect {
    std::size_t server = 0;  // in known_servers_: where the next attempt goes
    uint64_t started_ms = 0;
    uint64_t next_try_ms = 0;
    uint32_t delay_ms = 0;
    bool connecting = false;             // a transport is being opened
    bool resuming = false;               // ResumeRoom sent, or its views arriving
    bool rejoining = false;              // JoinOrCreateRoom sent after the seat was gone
    std::string new_user_id, new_token;  // of this connection, used if the seat is gone
    std::vector<int32_t> seen_views;     // listed by the server while resuming
    bool welcomed = false;
    std::string cancel;  // the game left the room or disconnected meanwhile
  };
  void BeginReconnect(const std::string& reason);
  void ServiceReconnect();
  void ReconnectAttemptFailed();
  void EndReconnect(const std::string& why);
  bool ReconnectWelcome(const Welcome& m);
  void ReconnectSeatGone();
  void ReconnectElsewhere(const std::string& address);
  void ResumeJoined(JoinedRoom& m);
  void ResumeView(NetworkView& v);
  void ResumeDone();
  void RejoinJoined(JoinedRoom& m);
  void RecordBufferedCall(int32_t view_id, RpcTarget target, const std::string& method,
                          const Values& args);

  bool SendMessage(const Message& m, bool unreliable = false);
  static constexpr uint32_t kLeaveWaitMs = 250;
  void AwaitAcknowledgements();
  void Dispatch(Incoming& in);
  void Apply(Message& m);
  void ResetSession();
  void Deny(std::string_view op, const std::string& why);
  template <typename F>
  void Notify(F&& f);
  bool CanJoin(const char* op);
  bool RequireRoom(const char* op);

  Log* log_;
  std::vector<ClientListener*> listeners_;
  _ENetHost* host_ = nullptr;
  _ENetPeer* peer_ = nullptr;
  std::deque<Incoming> queue_;
  bool paused_ = false;
  bool dispatching_ = false;

  ClientState state_ = ClientState::kDisconnected;
  ClientState before_join_ = ClientState::kOnMaster;
  std::string nickname_;
  std::vector<AuthEntry> auth_;
  std::string local_address_;
  bool sync_scene_ = false;
  std::string user_id_;
  std::map<std::string, RoomListEntry> room_list_;
  CurrentRoom room_;
  std::map<int32_t, NetworkView> views_;
  int32_t next_view_n_ = 1;
  std::optional<Move> move_;
  std::minstd_rand move_rng_{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this) >> 4)};
  uint32_t connect_timeout_ms_;
  uint64_t connect_started_ms_ = 0;
  uint64_t last_resend_cap_ms_ = 0;
  uint32_t peer_timeout_ms_;
  std::string host_name_;
  uint16_t host_port_ = 0;
  // The servers this client has been on since Connect(): the first, and those redirects sent it
  // to. A reconnection starts at the one it was last on and goes round the others, so a player
  // whose server died gets back through another server of the cluster.
  struct ServerAddress {
    std::string host;
    uint16_t port = 0;
  };
  static constexpr std::size_t kMaxKnownServers = 16;
  std::vector<ServerAddress> known_servers_;
  std::size_t server_index_ = 0;  // in known_servers_: the server of the current transport
  uint32_t sockets_opened_ = 0;
  uint32_t calls_received_ = 0;  // remote calls received since the last JoinedRoom
  std::string seat_token_;       // from the welcome; proves our seat on a resume; never logged
  ReconnectPolicy reconnect_policy_;
  std::optional<Reconnect> reconnect_;
  std::vector<OwnBufferedCall> own_buffered_;  // this client's buffered calls, in order
  bool own_buffered_full_logged_ = false;
};

template <typename F>
void Client::Notify(F&& f) {
  auto snapshot = listeners_;
  for (ClientListener* l : snapshot) {
    if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) f(*l);
  }
}

}  // namespace carcity::net
