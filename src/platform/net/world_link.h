#pragma once
// The multiplayer client inside a World: the client is serviced at the start of every frame on
// the main thread, templates instantiated over the network are built from the World's resources,
// remote calls reach the components of the view's object, and a master client's scene load is
// followed by every client (messages wait while the scene switches).
#include <map>
#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/net/client.h"

namespace carcity {

class NetworkService;

// Marks an object as one network view of the room.
class NetworkView : public Component {
  CARCITY_COMPONENT_NO_METHODS(NetworkView)
 public:
  int32_t viewID = 0;
  int32_t ownerActor = 0;
  std::string prefab;
  net::Values instantiationData;

  // Owned by this client.
  bool isMine() const;
  // A remote call on this view's copies, by method name.
  bool RPC(const std::string& method, net::RpcTarget target, const net::Values& args = {});
  void RequestOwnership();
  void TransferOwnership(int32_t actor);

  // Set by the service; null for an object that is not networked yet.
  NetworkService* service = nullptr;
};

// A component that takes remote calls with several arguments (or of its own kind) implements
// this; true when it handled the call. Calls with at most one argument also reach the
// component's by-name methods.
class RpcReceiver {
 public:
  virtual ~RpcReceiver() = default;
  virtual bool OnRpc(std::string_view method, const net::Values& args,
                     const net::Player& sender) = 0;
};

class NetworkService : public System, public net::ClientListener {
 public:
  explicit NetworkService(World& world);
  ~NetworkService() override;

  net::Client& client() { return client_; }
  // Where the room server is (the embedded one unless the player named another).
  std::string serverHost = "127.0.0.1";
  uint16_t serverPort = 5055;
  bool Connect(const std::string& nickname);

  // Builds `prefab` here and on every client in the room, owned by this client. Null (and a log
  // line) when not in a room or there is no such template.
  GameObject* Instantiate(const std::string& prefab, Vector3 position, Quaternion rotation,
                          const net::Values& data = {});
  // Removes one of this client's networked objects everywhere.
  void Destroy(GameObject* go);
  // The master client's scene load, followed by the room; outside a room a plain load.
  bool LoadLevel(const std::string& scene);
  GameObject* FindObject(int32_t viewId) const;
  // "reconnecting" while the connection is being restored, else empty; for the game's HUD.
  const std::string& statusText() const { return statusText_; }

  // System
  void BeginFrame(World& world) override;
  void EndFrame(World& world) override;

  // ClientListener
  void OnInstantiate(const net::NetworkView& view) override;
  void OnDestroyView(const net::NetworkView& view) override;
  void OnRpc(const net::NetworkView& view, const net::Player& sender, std::string_view method,
             const net::Values& args) override;
  void OnLoadScene(const net::SceneRef& scene) override;
  void OnLeftRoom() override;
  void OnOwnershipTransferred(const net::NetworkView& view, const net::Player& previous) override;
  // A dropped connection: every object stays while the client gets back into the room.
  void OnReconnecting(std::string_view reason) override;
  void OnReconnected(bool resumed) override;
  // Joined afresh after a server restart: our objects keep going under their new view ids.
  void OnViewRenumbered(int32_t old_view_id, const net::NetworkView& view) override;
  // Hands the pose to the object's PoseSync.
  void OnPose(const net::NetworkView& view, const net::Player& sender,
              const std::vector<uint8_t>& payload) override;

 private:
  GameObject* Build(const net::NetworkView& view);
  World& world_;
  net::Client client_;
  std::map<int32_t, Ref<GameObject>> objects_;
  bool resumeAfterLoad_ = false;
  std::string statusText_;
};

// The World's network service, installed on first use.
NetworkService& Network(World& world);

// Value conversions between the wire and the engine's math types.
inline net::Vec3 ToNet(Vector3 v) {
  return {v.x, v.y, v.z};
}
inline net::Quat ToNet(Quaternion q) {
  return {q.x, q.y, q.z, q.w};
}
inline Vector3 FromNet(const net::Vec3& v) {
  return {v[0], v[1], v[2]};
}
inline Quaternion FromNet(const net::Quat& q) {
  return {q[0], q[1], q[2], q[3]};
}

}  // namespace carcity
