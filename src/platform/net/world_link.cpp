/*
 * Keeps a map from view id to game object in step with the room and turns client callbacks into
 * engine calls. BeginFrame services the client; the callbacks look their object up in objects_ and
 * act on it. Build adds the entries, OnViewRenumbered moves them to a new id, and Destroy,
 * OnDestroyView and OnLeftRoom drop them. A scene load spans two steps: OnLoadScene pauses
 * dispatch and EndFrame resumes it.
 */
#include "platform/net/world_link.h"

#include "platform/net/pose_sync.h"

namespace carcity {

namespace {

// A call with at most one plain argument, as a by-name method takes it.
bool ToMethodArg(const net::Values& args, MethodArg& out) {
  if (args.empty()) {
    out = {};
    return true;
  }
  // Two or more arguments, or a single vector, quaternion or array, give false; OnRpc then offers
  // the call to RpcReceiver components only.
  if (args.size() != 1) return false;
  const net::Value& v = args[0];
  if (auto* i = std::get_if<int32_t>(&v))
    out = static_cast<int>(*i);
  else if (auto* f = std::get_if<float>(&v))
    out = *f;
  else if (auto* b = std::get_if<bool>(&v))
    out = *b;
  else if (auto* s = std::get_if<std::string>(&v))
    out = *s;
  else
    return false;
  return true;
}

}  // namespace

bool NetworkView::isMine() const {
  if (!service) return true;  // not networked: a local object is ours
  const net::Player* me = service->client().local_player();
  // Without a local player a networked object counts as not ours.
  return me && me->actor == ownerActor;
}

bool NetworkView::RPC(const std::string& method, net::RpcTarget target, const net::Values& args) {
  if (!service || viewID == 0) {
    world().log().Write("RPC " + method + " on " + name() + ": the object is not networked");
    return false;
  }
  return service->client().Rpc(viewID, method, target, args);
}

void NetworkView::RequestOwnership() {
  if (service) service->client().RequestOwnership(viewID);
}

void NetworkView::TransferOwnership(int32_t actor) {
  if (service) service->client().TransferOwnership(viewID, actor);
}

NetworkService::NetworkService(World& world) : world_(world), client_(&world.log()) {
  client_.AddListener(this);
}

NetworkService::~NetworkService() {
  client_.RemoveListener(this);
}

// serverHost and serverPort are read here, so they must be set before the call.
bool NetworkService::Connect(const std::string& nickname) {
  client_.SetNickname(nickname);
  return client_.Connect(serverHost, serverPort);
}

void NetworkService::BeginFrame(World&) {
  client_.Service();
}

void NetworkService::EndFrame(World&) {
  // The scene asked for by the room has been switched to (at the end of this frame): what
  // arrived meanwhile, such as objects for the new scene, is delivered from the next frame on.
  if (resumeAfterLoad_) {
    // The flag is set by OnLoadScene alone, so a pause made elsewhere through client() is not
    // lifted here.
    resumeAfterLoad_ = false;
    client_.SetDispatchPaused(false);
  }
}

// Returns null when the template is missing or the World creates nothing. No map entry is made
// then, so later messages for that view find no object.
GameObject* NetworkService::Build(const net::NetworkView& view) {
  auto prefab = world_.resources().LoadPrefab(view.prefab);
  if (!prefab) {
    world_.log().Write("Network object " + std::to_string(view.view_id) + ": no template named " +
                       view.prefab);
    return nullptr;
  }
  GameObject* go = world_.Instantiate(*prefab, FromNet(view.position), FromNet(view.rotation));
  if (!go) return nullptr;
  auto* nv = go->GetComponent<NetworkView>();
  // A template may carry its own NetworkView; it is reused, so the object does not get a second
  // one.
  if (!nv) nv = go->AddComponent<NetworkView>();
  nv->viewID = view.view_id;
  nv->ownerActor = view.owner;
  nv->prefab = view.prefab;
  nv->instantiationData = view.data;
  nv->service = this;
  objects_[view.view_id] = go;
  return go;
}

GameObject* NetworkService::Instantiate(const std::string& prefab, Vector3 position,
                                        Quaternion rotation, const net::Values& data) {
  // Checked before the client is asked, so an unknown name fails without a view id being
  // requested.
  if (!world_.resources().LoadPrefab(prefab)) {
    world_.log().Write("Network instantiate: no template named " + prefab);
    return nullptr;
  }
  int32_t id = client_.Instantiate(prefab, ToNet(position), ToNet(rotation), 0, data);
  if (id == 0) return nullptr;  // the client logged why
  const net::NetworkView* view = client_.FindView(id);
  net::NetworkView local;
  if (view) {
    local = *view;
  } else {
    // The client gave an id but has no view under it, so an equivalent one is put together from
    // the arguments. The owner is filled in only when there is a local player.
    local.view_id = id;
    local.prefab = prefab;
    local.position = ToNet(position);
    local.rotation = ToNet(rotation);
    local.data = data;
    if (const net::Player* me = client_.local_player()) local.owner = local.creator = me->actor;
  }
  return Build(local);
}

// An object with no NetworkView, or with view id 0, is removed from the local World only.
void NetworkService::Destroy(GameObject* go) {
  if (!go) return;
  auto* nv = go->GetComponent<NetworkView>();
  if (nv && nv->viewID != 0) {
    client_.Destroy(nv->viewID);
    // Dropped at once, so a later OnDestroyView for this id finds nothing to destroy.
    objects_.erase(nv->viewID);
  }
  world_.Destroy(go);
}

bool NetworkService::LoadLevel(const std::string& scene) {
  // Tested before InRoom(): if that were false during a reconnect, the last line would load the
  // scene on this client alone.
  if (client_.reconnecting()) {
    world_.log().Write("LoadLevel " + scene + ": not while reconnecting to the room");
    return false;
  }
  if (client_.InRoom()) {
    if (!client_.IsMasterClient()) {
      world_.log().Write("LoadLevel " + scene + ": only the master client loads the room's scene");
      return false;
    }
    net::SceneRef ref;
    ref.name = scene;
    // Only hands the request to the client; the World's own switch to a room scene is made in
    // OnLoadScene.
    return client_.LoadScene(ref);
  }
  return world_.LoadScene(scene);
}

// Null both for an unknown id and for an entry whose object is gone, so callers need one check.
GameObject* NetworkService::FindObject(int32_t viewId) const {
  auto it = objects_.find(viewId);
  return it == objects_.end() ? nullptr : it->second.get();
}

void NetworkService::OnInstantiate(const net::NetworkView& view) {
  if (FindObject(view.view_id)) return;  // our own, already built
  Build(view);
}

void NetworkService::OnDestroyView(const net::NetworkView& view) {
  if (GameObject* go = FindObject(view.view_id)) world_.Destroy(go);
  // Erased even when the object was already gone, so no empty entry stays behind.
  objects_.erase(view.view_id);
}

void NetworkService::OnRpc(const net::NetworkView& view, const net::Player& sender,
                           std::string_view method, const net::Values& args) {
  GameObject* go = FindObject(view.view_id);
  if (!go) {
    world_.log().Write("RPC " + std::string(method) + " for view " + std::to_string(view.view_id) +
                       ", which is not here");
    return;
  }
  bool handled = false;
  MethodArg arg;
  // Converted once for all components; `plain` tells whether by-name methods can take the call at
  // all.
  bool plain = ToMethodArg(args, arg);
  // Components are looked up each time: a call may add or remove some.
  for (size_t i = 0; i < go->components().size(); ++i) {
    Component* c = go->components()[i].get();
    if (c->destroyed_) continue;
    if (auto* r = dynamic_cast<RpcReceiver*>(c)) {
      bool took = false;
      world_.Guard(c, "a remote call", [&] { took = r->OnRpc(method, args, sender); });
      if (took) {
        handled = true;
        // A component that took the call as a receiver does not get it again by name. One whose
        // OnRpc returned false still does, if it has such a method. Either way the loop goes on,
        // so several components can handle the same call.
        continue;
      }
    }
    if (plain && c->methods().Has(method)) {
      c->CallMethod(method, arg);
      handled = true;
    }
  }
  if (!handled)
    world_.log().Write("RPC method '" + std::string(method) + "' not found on " + go->name);
}

void NetworkService::OnLoadScene(const net::SceneRef& scene) {
  // An index of 0 or more wins over the name: index 3 loads scene 3 whatever the name says, and -1
  // loads by name.
  bool ok =
      scene.build_index >= 0 ? world_.LoadScene(scene.build_index) : world_.LoadScene(scene.name);
  // A refused load leaves dispatch running, as the current scene stays and there is no switch to
  // wait for.
  if (!ok) return;
  // Hold what follows until the new scene stands.
  client_.SetDispatchPaused(true);
  resumeAfterLoad_ = true;
}

// Destroys every object still in the map, this client's own included, and clears a "reconnecting"
// text that may still be showing.
void NetworkService::OnLeftRoom() {
  statusText_.clear();
  for (auto& [id, ref] : objects_)
    if (GameObject* go = ref.get()) world_.Destroy(go);
  objects_.clear();
}

// The view already holds the new owner; copying it into the component is what changes the answer
// of isMine().
void NetworkService::OnOwnershipTransferred(const net::NetworkView& view, const net::Player&) {
  if (GameObject* go = FindObject(view.view_id))
    if (auto* nv = go->GetComponent<NetworkView>()) nv->ownerActor = view.owner;
}

void NetworkService::OnReconnecting(std::string_view) {
  statusText_ = "reconnecting";
}

void NetworkService::OnReconnected(bool) {
  statusText_.clear();
}

void NetworkService::OnViewRenumbered(int32_t old_view_id, const net::NetworkView& view) {
  // Taking the node out allows its key to be changed in place: an object under id 5 is found under
  // 9 afterwards, with the same Ref. An id not in the map is ignored.
  auto node = objects_.extract(old_view_id);
  if (node.empty()) return;
  // Fetched before the node is moved from, as it must not be read after the insert.
  GameObject* go = node.mapped().get();
  node.key() = view.view_id;
  objects_.insert(std::move(node));
  if (!go) return;
  if (auto* nv = go->GetComponent<NetworkView>()) {
    nv->viewID = view.view_id;
    nv->ownerActor = view.owner;
  }
}

// The position and rotation come from the view, and the payload is passed on unread. An object
// without a PoseSync ignores the pose.
void NetworkService::OnPose(const net::NetworkView& view, const net::Player&,
                            const std::vector<uint8_t>& payload) {
  GameObject* go = FindObject(view.view_id);
  if (!go) return;
  if (auto* sync = go->GetComponent<PoseSync>())
    sync->OnPoseReceived(FromNet(view.position), FromNet(view.rotation), payload);
}

NetworkService& Network(World& world) {
  if (auto* s = world.service<NetworkService>()) return *s;
  auto s = std::make_shared<NetworkService>(world);
  // AddSystem gets a plain pointer, which does not keep the service alive; shared ownership goes
  // to SetService on the next line.
  world.AddSystem(s.get());
  return *world.SetService<NetworkService>(s);
}

}  // namespace carcity
