/*
 * Runs the simulation: it owns the game objects, drives their components through the stages of a
 * frame, and switches scenes. components_ and componentSteps_ are parallel arrays, so they must be
 * appended to and compacted together; a removed component leaves a null slot until compaction.
 * Ordinary destruction first marks objects, and the end of the frame runs their hooks and frees
 * them. Hooks may create or destroy objects at nearly any point, which is why loops go by index,
 * references are held as Ref, and flags are set before the hook they guard is called.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <unordered_set>

namespace carcity {

namespace {
constexpr double kTimeEpsilon = 1e-5;  // absorbs float dt sums when comparing wake times
}

// The per-type lists hold plain pointers, so entries have to be dropped whenever components are
// removed. The predicate is applied to each list in byType_.
template <class Pred>
void World::DropFromTypeLists(Pred gone) {
  for (auto& [type, entry] : byType_) std::erase_if(entry.list, gone);
}

World::World(uint64_t seed) : random_(seed) {
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  active_ = std::make_unique<Scene>("Untitled", -1);
}

World::~World() {
  // Objects go first (their OnDestroy may still use the World), then routines.
  std::vector<Ref<GameObject>> roots;  // an OnDestroy may take others of them along
  // This takes in the roots of both scenes, since objects_ is one list for the whole World. A Ref
  // that has become empty means an earlier root's hook already removed that object.
  for (GameObject* go : RootObjects()) roots.emplace_back(go);
  for (const Ref<GameObject>& go : roots)
    if (go) DestroyNow(go.get());
  for (auto& e : routines_)
    if (e.handle) e.handle.destroy();
}

void World::LogException(const Component* c, const char* what, const char* msg) {
  std::string line = "Exception in ";
  line += c ? std::string(c->typeName()) : std::string("World");
  line += " ";
  line += what;
  if (c && c->gameObject()) line += " on " + c->gameObject()->name;
  line += ": ";
  line += msg;
  log_.Write(line);
}

// ---------------------------------------------------------------- objects

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
  auto go = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* raw = go.get();
  // A child joins its parent's scene. Without a parent, the scene under construction wins over the
  // active one.
  raw->scene_ = parent ? parent->gameObject()->scene_ : (building_ ? building_ : active_.get());
  objects_.push_back(std::move(go));
  if (parent) raw->transform()->SetParent(parent, false);
  return raw;
}

// Outside a batch, a component on an active object gets its Awake and OnEnable before this
// returns. Inside one it waits for EndBatch, so a builder can finish setting up the object first.
void World::ComponentAttached(Component* c) {
  components_.push_back(c);
  componentSteps_.push_back(c->steps_);
  if (c->steps_ & kFoundFromChildren) ++structureGen_;
  if (batchDepth_ > 0)
    pendingAwake_.push_back(c);
  else if (c->gameObject()->activeInHierarchy())
    ActivateComponent(c);
}

void World::EndBatch() {
  // Batches nest, and only the outermost end does the work. From here the depth is 0, so objects
  // made by the hooks below are activated directly instead of being queued.
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  // Refs: an Awake may destroy objects that are still waiting for theirs.
  std::vector<Ref<Component>> pending(pendingAwake_.begin(), pendingAwake_.end());
  // Emptied before any hook runs, so that a batch opened inside an Awake starts with its own list.
  pendingAwake_.clear();
  // Awake for all first, then OnEnable, as a loaded scene does.
  for (const Ref<Component>& ref : pending) {
    Component* c = ref.get();
    if (!c || c->destroyed_ || c->awoken_ || !c->gameObject()->activeInHierarchy()) continue;
    c->awoken_ = true;
    Guard(c, "Awake", [&] { c->Awake(); });
  }
  for (const Ref<Component>& ref : pending)
    if (Component* c = ref.get();
        c && !c->destroyed_ && c->awoken_ && c->gameObject()->activeInHierarchy())
      ActivateComponent(c);
}

// Both flags are set before their hook is called, so a hook that leads back here does not run
// twice. Awake happens once per component even if it is disabled, while OnEnable also needs
// enabled() and can come again after DeactivateComponent clears its flag.
void World::ActivateComponent(Component* c) {
  if (batchDepth_ > 0 && !c->awoken_) {
    pendingAwake_.push_back(c);
    return;
  }
  if (!c->awoken_) {
    c->awoken_ = true;
    Guard(c, "Awake", [&] { c->Awake(); });
  }
  if (c->enabled() && !c->onEnableCalled_ && !c->destroyed_) {
    c->onEnableCalled_ = true;
    Guard(c, "OnEnable", [&] { c->OnEnable(); });
  }
}

// OnDisable is paired with an earlier OnEnable: a component that never got the one does not get
// the other. Its routines are stopped either way.
void World::DeactivateComponent(Component* c) {
  if (c->onEnableCalled_) {
    c->onEnableCalled_ = false;
    Guard(c, "OnDisable", [&] { c->OnDisable(); });
  }
  StopRoutinesOf(c);
}

GameObject* World::Instantiate(const Prefab& prefab, Transform* parent) {
  return Build(prefab, parent, nullptr);
}

GameObject* World::Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                               Transform* parent) {
  const std::pair<Vector3, Quaternion> pose{position, rotation};
  return Build(prefab, parent, &pose);
}

GameObject* World::Build(const Prefab& prefab, Transform* parent,
                         const std::pair<Vector3, Quaternion>* pose) {
  // The batch holds back Awake until parent and pose are set, so an Awake that reads its position
  // sees the final one. A builder that throws a std::exception is logged and the result is
  // nullptr, but the batch is still closed.
  BeginBatch();
  GameObject* go = nullptr;
  try {
    go = prefab.build(*this);
  } catch (const std::exception& e) {
    LogException(nullptr, ("building " + prefab.name).c_str(), e.what());
  }
  if (go) {
    // With false the prefab's local values are kept relative to the new parent. The pose comes
    // afterwards because it is given in world space and would otherwise be shifted by the
    // parenting.
    if (parent) go->transform()->SetParent(parent, false);
    if (pose) go->transform()->SetPositionAndRotation(pose->first, pose->second);
  }
  EndBatch();
  return go;
}

GameObject* World::Instantiate(std::string_view path, Vector3 position, Quaternion rotation,
                               Transform* parent) {
  auto prefab = resources_.LoadPrefab(path);
  if (!prefab) {
    log_.Write("No template named " + std::string(path));
    return nullptr;
  }
  return Instantiate(*prefab, position, rotation, parent);
}

// Lists a hierarchy with parents ahead of their children; the callers do the actual marking.
static void MarkSubtree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* c : go->transform()->children()) MarkSubtree(c->gameObject(), out);
}

// Without a delay the whole subtree is flagged at once, but its hooks and its removal wait for
// DestroyMarked. A delay counts in scaled time, so it stands still while timeScale is 0, and the
// Ref lets the entry lapse if the object goes earlier.
void World::Destroy(GameObject* go, float delay) {
  if (!go || go->destroyed_) return;
  if (delay > 0) {
    delayedDestroy_.emplace_back(time_.time + delay, Ref<GameObject>(go));
    return;
  }
  std::vector<GameObject*> sub;
  MarkSubtree(go, sub);
  for (GameObject* g : sub) g->destroyed_ = true;
  destroyPending_ = true;
}

// Unlike for a GameObject, OnDisable and OnDestroy run right away here and just the memory waits
// for DestroyMarked. The Transform is refused, as the hierarchy code relies on every object having
// one.
void World::Destroy(Component* c) {
  if (!c || c->destroyed_ || c == c->gameObject()->transform()) return;
  DeactivateComponent(c);
  if (c->awoken_) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
  c->destroyed_ = true;
  if (c->steps_ & kFoundFromChildren) ++structureGen_;
  CancelInvokes(c, {});
  destroyPending_ = true;
}

void World::DestroyImmediate(GameObject* go) {
  if (go) DestroyNow(go);
}

void World::DestroyNow(GameObject* go) {
  // An OnDestroy or OnDisable that destroys its own object (or a parent) again finds it dying.
  if (go->dying_) return;
  std::vector<GameObject*> sub;
  MarkSubtree(go, sub);
  // The whole subtree is flagged before the first hook, so a hook that destroys any object in it
  // returns at the check above instead of freeing it under this loop.
  for (GameObject* g : sub) g->dying_ = true;
  for (GameObject* g : sub) {
    g->destroyed_ = true;
    // The size is read again on each turn, so components that a hook adds to this object are torn
    // down as well.
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      if (c->destroyed_) continue;
      DeactivateComponent(c);
      if (c->awoken_) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
      c->destroyed_ = true;
      if (c->steps_ & kFoundFromChildren) ++structureGen_;
      CancelInvokes(c, {});
    }
  }
  go->transform()->SetParent(nullptr, false);
  // One pass over each list, however large the hierarchy.
  std::unordered_set<const void*> doomed;
  for (GameObject* g : sub) {
    doomed.insert(g);
    for (auto& c : g->components_) doomed.insert(c.get());
  }
  // Slots are set to null and not erased, because this can run inside one of Frame's loops over
  // the same indices. CompactComponents closes the gaps later.
  for (Component*& c : components_)
    if (c && doomed.count(c)) c = nullptr;
  std::erase_if(pendingAwake_, [&](Component* c) { return doomed.count(c) != 0; });
  DropFromTypeLists([&](const Component* c) { return doomed.count(c) != 0; });
  // Children before parents, so no object outlives its parent's removal.
  std::vector<std::unique_ptr<GameObject>> dying;
  for (auto& p : objects_)
    if (doomed.count(p.get())) dying.push_back(std::move(p));
  std::erase_if(objects_, [](auto& p) { return !p; });
  while (!dying.empty()) dying.pop_back();
}

void World::DestroyMarked() {
  // Delayed objects whose time has come are only marked here, and the sweep below then removes
  // them in the same call.
  for (auto& [when, ref] : delayedDestroy_)
    if (ref && time_.time + kTimeEpsilon >= when) Destroy(ref.get());
  std::erase_if(delayedDestroy_, [&](auto& d) { return !d.second || d.second->destroyed(); });

  if (!destroyPending_) return;
  // Cleared before the hooks run, so anything they mark sets it again and is picked up by the next
  // call.
  destroyPending_ = false;
  std::vector<Ref<GameObject>> roots;  // an OnDestroy may take others of them along
  for (auto& go : objects_) {
    if (!go->destroyed_) continue;
    // Only the top of each marked subtree is collected, since DestroyNow takes the descendants
    // along.
    Transform* p = go->transform()->parent();
    if (!p || !p->gameObject()->destroyed_) roots.emplace_back(go.get());
  }
  for (const Ref<GameObject>& go : roots)
    if (go) DestroyNow(go.get());
  // Components destroyed on their own (World::Destroy(Component*)).
  std::unordered_set<const void*> gone;
  for (auto& go : objects_) {
    auto& cs = go->components_;
    for (auto& c : cs)
      if (c->destroyed_) {
        std::replace(components_.begin(), components_.end(), c.get(),
                     static_cast<Component*>(nullptr));
        gone.insert(c.get());
      }
    std::erase_if(cs, [](auto& c) { return c->destroyed_; });
  }
  // By now these components are freed. The set serves to compare addresses, and the pointers must
  // not be followed.
  if (!gone.empty()) DropFromTypeLists([&](const Component* c) { return gone.count(c) != 0; });
  CompactComponents();
}

// Moves the live entries down in both arrays, keeping their order. For [A, null, B] the table kept
// is 0, 1, 1, 2, so a type scan that had stopped at 2, just before B, continues at 1, where B now
// sits. Without this a scan would skip components that moved below its mark.
void World::CompactComponents() {
  if (std::find(components_.begin(), components_.end(), nullptr) == components_.end()) return;
  // Where each type list's scan stopped, counted again without the removed entries.
  std::vector<size_t> kept(components_.size() + 1);
  size_t out = 0;
  for (size_t i = 0; i < components_.size(); ++i) {
    kept[i] = out;
    if (!components_[i]) continue;
    components_[out] = components_[i];
    componentSteps_[out] = componentSteps_[i];
    ++out;
  }
  kept[components_.size()] = out;
  for (auto& [type, entry] : byType_)
    entry.scanned = kept[std::min(entry.scanned, components_.size())];
  components_.resize(out);
  componentSteps_.resize(out);
}

// The move applies to the whole tree from its root, because SwitchScene picks what to destroy by
// looking at the roots and takes everything beneath them.
void World::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  Transform* root = go->transform()->root();
  std::vector<GameObject*> sub;
  MarkSubtree(root->gameObject(), sub);
  for (GameObject* g : sub) g->scene_ = persistent_.get();
}

std::vector<GameObject*> World::RootObjects() const {
  std::vector<GameObject*> out;
  for (auto& go : objects_)
    if (!go->transform()->parent()) out.push_back(go.get());
  return out;
}

// ---------------------------------------------------------------- finding

GameObject* World::Find(std::string_view path) const {
  // A plain name matches any active object at any depth. With a slash, as in "Car/Wheel", the
  // first part must name a root and the rest is looked up below it; if that fails, the search goes
  // on to other roots of the same name.
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto& go : objects_) {
    if (go->destroyed_ || !go->activeInHierarchy()) continue;
    if (slash == std::string_view::npos) {
      if (go->name == first) return go.get();
    } else if (!go->transform()->parent() && go->name == first) {
      if (Transform* t = go->transform()->Find(path.substr(slash + 1));
          t && t->gameObject()->activeInHierarchy())
        return t->gameObject();
    }
  }
  return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  for (auto& go : objects_)
    if (!go->destroyed_ && go->tag == tag && go->activeInHierarchy()) return go.get();
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& go : objects_)
    if (!go->destroyed_ && go->tag == tag && go->activeInHierarchy()) out.push_back(go.get());
  return out;
}

Component* World::FindComponentByTypeName(std::string_view typeName) const {
  for (Component* c : components_)
    if (c && c->typeName() == typeName && c->isActiveAndEnabled()) return c;
  return nullptr;
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
  registry_[buildIndex] = SceneEntry{std::move(name), std::move(builder)};
}

int World::IndexOfScene(std::string_view name) const {
  for (auto& [i, e] : registry_)
    if (e.name == name) return i;
  return -1;
}

std::string World::SceneNameByIndex(int buildIndex) const {
  auto it = registry_.find(buildIndex);
  return it == registry_.end() ? std::string() : it->second.name;
}

bool World::Queue(int buildIndex, std::shared_ptr<AsyncOperation> op) {
  if (!registry_.count(buildIndex)) {
    log_.Write("Scene with build index " + std::to_string(buildIndex) + " is not in the build");
    return false;
  }
  // There is one slot, so a later request made before the switch replaces the earlier one. The
  // switch itself waits for the end of Frame.
  pending_ = PendingLoad{buildIndex, std::move(op)};
  return true;
}

bool World::LoadScene(std::string_view name) {
  int i = IndexOfScene(name);
  if (i < 0) {
    log_.Write("Scene '" + std::string(name) + "' is not in the build");
    return false;
  }
  return Queue(i, nullptr);
}

bool World::LoadScene(int buildIndex) { return Queue(buildIndex, nullptr); }

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(std::string_view name) {
  int i = IndexOfScene(name);
  if (i < 0) {
    log_.Write("Scene '" + std::string(name) + "' is not in the build");
    return nullptr;
  }
  return LoadSceneAsync(i);
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  if (!Queue(buildIndex, op)) return nullptr;
  return op;
}

bool World::LoadSceneNow(std::string_view name) {
  int i = IndexOfScene(name);
  if (i < 0) {
    log_.Write("Scene '" + std::string(name) + "' is not in the build");
    return false;
  }
  SwitchScene(i);
  return true;
}

void World::SwitchScene(int buildIndex) {
  auto& entry = registry_.at(buildIndex);
  auto next = std::make_unique<Scene>(entry.name, buildIndex);
  if (active_) {
    // Systems are told while the old scene's objects still exist.
    for (System* s : systems_) s->SceneUnloading(*this, *active_);
    // Objects made by OnDisable/OnDestroy on the way out belong to the old scene too: go round
    // again for them (a few times; whatever is still made after that moves to the next scene).
    for (int pass = 0; pass < 4; ++pass) {
      std::vector<Ref<GameObject>> doomed;
      for (auto& go : objects_)
        if (go->scene_ == active_.get() && !go->transform()->parent())
          doomed.emplace_back(go.get());
      if (doomed.empty()) break;
      for (const Ref<GameObject>& go : doomed)
        if (go) DestroyNow(go.get());
    }
    // The leftovers must be moved before active_ is replaced below, since that frees the old Scene
    // their scene_ still points to.
    for (auto& go : objects_)
      if (go->scene_ == active_.get()) go->scene_ = next.get();
    CompactComponents();
  }
  active_ = std::move(next);
  // While this is set, parentless objects from the builder go to the new scene. It is cleared
  // before EndBatch, so the Awakes run with the scene complete.
  building_ = active_.get();
  BeginBatch();
  try {
    entry.builder(*this, *active_);
  } catch (const std::exception& e) {
    LogException(nullptr, ("building scene " + entry.name).c_str(), e.what());
  }
  building_ = nullptr;
  EndBatch();
}

// ---------------------------------------------------------------- routines and invokes

RoutineId World::StartRoutine(Component* owner, Routine r) {
  // release() hands over the coroutine, so each path from here must either destroy the handle or
  // store it in routines_.
  Routine::Handle h = r.release();
  if (!h) return {};
  if (!owner->gameObject()->activeInHierarchy() || owner->destroyed_) {
    log_.Write("Routine could not be started on " + owner->gameObject()->name +
               ": the object is inactive");
    h.destroy();
    return {};
  }
  RoutineEntry e{nextRoutineId_++, Ref<Component>(owner), h, 0, time_.frameCount};
  routines_.push_back(std::move(e));
  // Copied first, because resuming may start further routines and move the vector's contents.
  RoutineId id{routines_.back().id};
  // Runs at once up to its first wait, like a plain call.
  Resume(routines_.back());
  return id;
}

void World::Resume(RoutineEntry& entry) {
  Routine::Handle h = entry.handle;
  uint64_t id = entry.id;
  Ref<Component> owner = entry.owner;  // the routine may destroy its own object
  h.resume();  // may push new routines and invalidate `entry`
  // The promise lives in the coroutine's own frame, not in routines_, so this reference survives a
  // reallocation of the vector.
  auto& p = h.promise();
  if (p.error) {
    try {
      std::rethrow_exception(p.error);
    } catch (const std::exception& e) {
      LogException(owner.get(), "routine", e.what());
    } catch (...) {
      LogException(owner.get(), "routine", "unknown exception");
    }
    p.error = nullptr;
  }
  // The entry is looked up again by id for the same reason. The wake time starts from the present
  // clock: a wait of 2 seconds begun at time 10 is due at 12.
  for (auto& e : routines_) {
    if (e.id != id) continue;
    e.startedFrame = time_.frameCount;
    if (p.kind == WaitKind::Seconds) e.wakeTime = time_.time + p.amount;
    if (p.kind == WaitKind::RealSeconds) e.wakeTime = time_.unscaledTime + p.amount;
    break;
  }
}

// Entries added during the pass lie beyond n and are not visited. Finished or ownerless routines
// lose their handle but keep their slot until the final erase, so the indices hold throughout.
void World::ResumeRoutines(WaitKind phase) {
  size_t n = routines_.size();
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    RoutineEntry& e = routines_[i];
    if (!e.handle) continue;
    Component* owner = e.owner.get();
    if (!owner || owner->destroyed_ || !owner->gameObject()->activeInHierarchy()) {
      e.handle.destroy();
      e.handle = {};
      continue;
    }
    auto& p = e.handle.promise();
    bool due = false;
    switch (p.kind) {
      case WaitKind::NextFrame:
        // A routine started in Update of frame 7 has already run to its first wait, so the frame
        // test stops this phase from resuming it again in frame 7; it goes on in frame 8.
        due = phase == WaitKind::NextFrame && e.startedFrame < time_.frameCount;
        break;
      case WaitKind::Seconds:
        due = phase == WaitKind::NextFrame && time_.time + kTimeEpsilon >= e.wakeTime &&
              e.startedFrame < time_.frameCount;
        break;
      case WaitKind::RealSeconds:
        due = phase == WaitKind::NextFrame &&
              time_.unscaledTime + kTimeEpsilon >= e.wakeTime && e.startedFrame < time_.frameCount;
        break;
      case WaitKind::Until:
        if (phase == WaitKind::NextFrame && p.until) {
          // The predicate is the routine's own code: what it throws ends that routine only.
          bool threw = true;
          Guard(owner, "routine", [&] {
            due = p.until();
            threw = false;
          });
          if (threw) {
            // Indexed afresh instead of through e, because the predicate may have started routines
            // and moved the vector.
            routines_[i].handle.destroy();
            routines_[i].handle = {};
            continue;
          }
        } else {
          // A wait without a predicate is over as soon as the NextFrame phase comes round.
          due = phase == WaitKind::NextFrame;
        }
        break;
      case WaitKind::FixedStep:
        // There is no frame test here, so a routine can advance several times in one frame that
        // catches up on fixed steps.
        due = phase == WaitKind::FixedStep;
        break;
      case WaitKind::EndOfFrame:
        due = phase == WaitKind::EndOfFrame;
        break;
      default:
        break;
    }
    if (due) Resume(routines_[i]);
  }
  std::erase_if(routines_, [](RoutineEntry& e) {
    if (e.handle && e.handle.done()) {
      e.handle.destroy();
      e.handle = {};
    }
    return !e.handle;
  });
}

// Stopping just clears the owner. The next ResumeRoutines pass, whatever its phase, sees no owner
// and destroys the coroutine, so one that is running is not destroyed from within its own call.
void World::StopRoutine(RoutineId id) {
  for (auto& e : routines_)
    if (e.id == id.id && e.handle) {
      // A routine that stops itself is left to finish suspending; it never resumes again.
      e.owner = Ref<Component>();
    }
}

void World::StopRoutinesOf(const Component* owner) {
  for (auto& e : routines_)
    if (e.handle && e.owner.get() == owner) e.owner = Ref<Component>();
}

void World::AddInvoke(Component* owner, std::string method, float delay, float rate) {
  // An unknown method is reported now and never queued. A negative delay counts as 0, and a rate
  // of 0 or less makes the call a single one.
  if (!owner->methods().Has(method)) {
    log_.Write("Trying to Invoke method: " + std::string(owner->typeName()) + "." + method +
               " couldn't be called.");
    return;
  }
  invokes_.push_back(InvokeEntry{Ref<Component>(owner), std::move(method),
                                 time_.time + std::max(0.f, delay), rate});
}

// An empty method name matches all of the owner's calls. Entries are only flagged, which leaves
// the indices valid when a method cancels calls while RunInvokes is looping.
void World::CancelInvokes(const Component* owner, std::string_view method) {
  for (auto& e : invokes_)
    if (e.owner.get() == owner && (method.empty() || e.method == method)) e.cancelled = true;
}

bool World::IsInvoking(const Component* owner, std::string_view method) const {
  for (auto& e : invokes_)
    if (!e.cancelled && e.owner.get() == owner && (method.empty() || e.method == method))
      return true;
  return false;
}

void World::RunInvokes() {
  // Calls queued by the methods run here wait for the next pass, even with no delay.
  size_t n = invokes_.size();
  for (size_t i = 0; i < n && i < invokes_.size(); ++i) {
    if (invokes_[i].cancelled) continue;
    Component* c = invokes_[i].owner.get();
    if (!c || c->destroyed_) {
      invokes_[i].cancelled = true;
      continue;
    }
    if (time_.time + kTimeEpsilon < invokes_[i].due) continue;
    // Inactive objects keep their invokes but skip the call, as the engine does.
    std::string method = invokes_[i].method;
    // Adding to due instead of to the current time keeps the rhythm: a call due at 2.0 with rate
    // 0.5 that runs at 2.1 is next due at 2.5, not 2.6. Each entry fires at most once per pass.
    // The update precedes the call, so the method can still cancel its own repeat.
    if (invokes_[i].rate > 0)
      invokes_[i].due += invokes_[i].rate;
    else
      invokes_[i].cancelled = true;
    if (c->gameObject()->activeInHierarchy()) c->CallMethod(method);
  }
  std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

// ---------------------------------------------------------------- the frame

void World::Frame(float dt) {
  // Advances two clocks. With timeScale 0 the scaled one stands still, so fixed steps and scaled
  // waits stop, while Update still runs with deltaTime 0 and real-time waits go on.
  if (dt < 0) dt = 0;
  ++time_.frameCount;
  time_.unscaledDeltaTime = dt;
  time_.unscaledTime += dt;
  float sdt = dt * time_.timeScale;
  time_.deltaTime = sdt;
  time_.time += sdt;

  // By index: servicing the network builds the objects that arrived, and their first body or
  // animator installs a system of its own here.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeginFrame(*this);

  // 1. fixed steps for the accumulated scaled time, at most maximumDeltaTime worth per frame
  if (time_.fixedDeltaTime > 0) {
    // Limits the catch-up work. With a step of 0.02 and a maximum of 0.1, a frame that is 0.5
    // behind runs five steps, then fixedTime jumps to the current time and the rest is skipped.
    double budget = time_.maximumDeltaTime;
    while (time_.fixedTime + time_.fixedDeltaTime <= time_.time + kTimeEpsilon) {
      if (budget < time_.fixedDeltaTime - kTimeEpsilon) {
        time_.fixedTime = time_.time;  // fell too far behind: drop the backlog
        break;
      }
      budget -= time_.fixedDeltaTime;
      time_.fixedTime += time_.fixedDeltaTime;
      time_.inFixedStep = true;
      // deltaTime shows the step length during fixed steps, so code shared with Update can use it
      // in both; the frame's value is put back after the loop.
      time_.deltaTime = time_.fixedDeltaTime;
      for (size_t i = 0; i < components_.size(); ++i) {
        // The step bits are tested before the pointer is touched, which passes over components
        // without this hook cheaply. The started_ test below means a new component gets no
        // FixedUpdate until a Start stage has reached it.
        if (!(componentSteps_[i] & kStepFixedUpdate)) continue;
        Component* c = components_[i];
        if (c && c->started_ && c->isActiveAndEnabled())
          Guard(c, "FixedUpdate", [&] { c->FixedUpdate(); });
      }
      for (System* s : systems_) s->PhysicsStep(*this, time_.fixedDeltaTime);
      ResumeRoutines(WaitKind::FixedStep);
      time_.inFixedStep = false;
    }
    time_.deltaTime = sdt;
  }

  // 2. input and UI events
  for (System* s : systems_) s->UiEvents(*this);

  // 3. Start, then Update
  for (size_t i = 0; i < components_.size(); ++i) {
    // Components added by a Start are appended and still reached in this pass, so they can be
    // updated in the same frame. One that is inactive or disabled stays unmarked and is looked at
    // again next frame.
    if (componentSteps_[i] & kStarted) continue;
    Component* c = components_[i];
    if (c && !c->started_ && c->awoken_ && c->isActiveAndEnabled()) {
      c->started_ = true;
      componentSteps_[i] |= kStarted;
      if (componentSteps_[i] & kStepStart) Guard(c, "Start", [&] { c->Start(); });
    }
  }
  for (size_t i = 0; i < components_.size(); ++i) {
    if (!(componentSteps_[i] & kStepUpdate)) continue;
    Component* c = components_[i];
    if (c && c->started_ && c->isActiveAndEnabled()) Guard(c, "Update", [&] { c->Update(); });
  }

  // 4. routines waiting for a frame or for time; delayed calls
  ResumeRoutines(WaitKind::NextFrame);
  RunInvokes();

  // 5. animation
  for (System* s : systems_) s->Animate(*this);

  // 6. LateUpdate
  for (size_t i = 0; i < components_.size(); ++i) {
    if (!(componentSteps_[i] & kStepLateUpdate)) continue;
    Component* c = components_[i];
    if (c && c->started_ && c->isActiveAndEnabled()) Guard(c, "LateUpdate", [&] { c->LateUpdate(); });
  }

  // 7. rendering
  for (System* s : systems_) s->Render(*this);

  // 8. end of frame
  ResumeRoutines(WaitKind::EndOfFrame);

  // 9. destruction, then a pending scene switch
  DestroyMarked();
  // Done after the component loops, as the switch destroys objects and compacts the arrays they
  // index. The request is cleared before SwitchScene, so a load asked for by the new scene's Awake
  // is kept for a later frame.
  if (pending_) {
    if (!pending_->op) {
      int i = pending_->buildIndex;
      pending_.reset();
      SwitchScene(i);
    } else {
      auto& op = *pending_->op;
      bool ready;
      if (auto prep = preparations_.find(pending_->buildIndex); prep != preparations_.end() && prep->second) {
        float share = 1;
        Guard(nullptr, "scene preparation", [&] { share = prep->second(*this); });
        ready = !(share < 1);  // NaN or a throw counts as done, so a load never hangs
        // Progress never falls and stays at 0.9 or below until activation: a share of 0.5 shows as
        // 0.45.
        op.progress = std::max(op.progress, std::min(0.9f, 0.9f * std::clamp(share, 0.f, 1.f)));
        if (ready) op.progress = 0.9f;
      } else {
        // Without a preparation step, progress starting at 0 goes 0.3, 0.6, 0.9, so the scene is
        // ready on the third frame.
        op.progress = std::min(0.9f, op.progress + 0.3f);
        ready = op.progress >= 0.9f;
      }
      if (ready && op.allowSceneActivation) {
        // op refers into pending_, so this copy keeps the operation alive past the reset. isDone
        // is set after SwitchScene returns, when the new scene's objects have had their Awake.
        auto keep = pending_->op;
        int i = pending_->buildIndex;
        pending_.reset();
        SwitchScene(i);
        keep->progress = 1.f;
        keep->isDone = true;
      }
    }
  }
  for (System* s : systems_) s->EndFrame(*this);
}

// Takes the system out of the calling order without deleting it.
void World::RemoveSystem(System* s) { std::erase(systems_, s); }

}  // namespace carcity
