#pragma once
// Connects to the room server as soon as a scene carrying it starts, so that the connection is
// ready before the player reaches the room screen, and joins the lobby once connected.
#include "platform/core/component.h"
#include "platform/net/client_model.h"

namespace carcity {

// The connect procedure shared by this and the room screen: a "New Player N" nickname, an empty
// authentication record, the room's scene followed by every client, then the server named by
// the World's NetworkService (serverHost, serverPort).
void ConnectToRoomServer(World& world);

class ConnectToTarnServer : public Component, public net::ClientListener {
  CARCITY_COMPONENT(ConnectToTarnServer)

 public:
  void Start() override;
  void OnDestroy() override;
  void ConnectToServer();

  void OnConnectedToMaster() override;

 private:
  bool listening_ = false;
};

}  // namespace carcity
