/*
 * Opens the connection to the room server and, once on the master, asks for the lobby. Start
 * registers the listener before connecting, so the callback that leads to the lobby cannot arrive
 * unheard. ConnectToServer can be called repeatedly: it returns while a connection is ready or
 * being made.
 */
#include "online/connect_to_tarn_server.h"

#include "platform/core/world.h"
#include "platform/net/world_link.h"

namespace carcity {

CARCITY_METHODS(ConnectToTarnServer, .Add("ConnectToServer", &ConnectToTarnServer::ConnectToServer))

void ConnectToRoomServer(World& world) {
  NetworkService& net = Network(world);
  net::Client& client = net.client();
  std::string nickname = "New Player " + std::to_string(world.random().Range(0, 99999));
  client.SetAuthValues({});
  client.SetAutomaticallySyncScene(true);
  net.Connect(nickname);
}

void ConnectToTarnServer::Start() {
  Network(world()).client().AddListener(this);
  listening_ = true;
  ConnectToServer();
}

void ConnectToTarnServer::OnDestroy() {
  // The flag keeps OnDestroy from removing a listener that was never added, as when Start has not
  // run.
  if (listening_) Network(world()).client().RemoveListener(this);
  listening_ = false;
}

void ConnectToTarnServer::ConnectToServer() {
  net::Client& client = Network(world()).client();
  if (client.IsConnectedAndReady() || client.state() == net::ClientState::kConnecting) return;
  ConnectToRoomServer(world());
}

void ConnectToTarnServer::OnConnectedToMaster() {
  net::Client& client = Network(world()).client();
  // Another listener, such as the room screen, may already have asked for the lobby in the same
  // callback.
  if (client.state() == net::ClientState::kOnMaster) client.JoinLobby();
}

}  // namespace carcity
