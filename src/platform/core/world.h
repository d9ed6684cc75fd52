#pragma once
// One running game: scenes, objects, time, routines, delayed calls, random, log, resources, the
// game's single instances and the backends (as services). No process-wide mutable state.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/prefab.h"
#include "platform/core/random.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace carcity {

// Engine systems hook into the fixed points of the frame (input, physics, UI, animation,
// rendering, networking). Registered systems run in registration order at each point.
class System {
 public:
  virtual ~System() = default;
  virtual void BeginFrame(World&) {}         // before anything: sample input, service network
  virtual void PhysicsStep(World&, float) {} // after FixedUpdate, once per fixed step
  virtual void UiEvents(World&) {}           // input and UI events of the frame
  virtual void Animate(World&) {}            // after Update and routines
  virtual void Render(World&) {}             // after LateUpdate (windowed only)
  virtual void EndFrame(World&) {}           // after end-of-frame routines and destruction
  virtual void SceneUnloading(World&, Scene&) {}
};

class World {
 public:
  explicit World(uint64_t seed = 0x5eed);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- the frame
  void Frame(float dt);  // runs one frame of dt unscaled seconds
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  Log& log() { return log_; }
  Resources& resources() { return resources_; }
  std::string dataFolder;  // where stored files live; set by the application
  bool headless = true;
  bool quitRequested = false;
  void Quit() { quitRequested = true; }

  // ---- objects
  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
  GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                          Transform* parent = nullptr);
  GameObject* Instantiate(std::string_view resourcePath, Vector3 position, Quaternion rotation,
                          Transform* parent = nullptr);
  void Destroy(GameObject* go, float delay = 0);  // at the end of the frame (or after delay)
  void Destroy(Component* c);
  void DestroyImmediate(GameObject* go);
  void DontDestroyOnLoad(GameObject* go);

  // Creation batches: inside one, Awake/OnEnable wait until the batch ends, so builder code can
  // fill in fields and references first. Scene builds and Instantiate are batches.
  void BeginBatch() { ++batchDepth_; }
  void EndBatch();

  // ---- finding (active objects only, in creation order)
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : OfType<T>())
      if (!c->destroyed_ && !c->gameObject()->destroyed() &&
          (includeInactive || c->gameObject()->activeInHierarchy()))
        return dynamic_cast<T*>(c);
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : OfType<T>())
      if (!c->destroyed_ && !c->gameObject()->destroyed() &&
          (includeInactive || c->gameObject()->activeInHierarchy()))
        out.push_back(dynamic_cast<T*>(c));
    return out;
  }
  // First active and enabled component whose class is named `typeName`.
  Component* FindComponentByTypeName(std::string_view typeName) const;
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  std::vector<GameObject*> RootObjects() const;

  // ---- scenes
  void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
  // Switches at the end of the frame; false when no such scene is registered (one log line).
  bool LoadScene(std::string_view name);
  bool LoadScene(int buildIndex);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  // Loads now, outside a frame (start-up and tests).
  bool LoadSceneNow(std::string_view name);
  // Work a scene does before it is built, one slice per frame of an asynchronous load: `step`
  // returns the share done (0..1) and the load's progress follows it (up to 0.9, the switch).
  // A plain load skips it; the scene's builder then does the work itself.
  using ScenePreparation = std::function<float(World&)>;
  void SetScenePreparation(int buildIndex, ScenePreparation step) { preparations_[buildIndex] = std::move(step); }
  Scene* activeScene() const { return active_.get(); }
  Scene* persistentScene() const { return persistent_.get(); }
  int sceneCountInBuild() const { return static_cast<int>(registry_.size()); }
  std::string SceneNameByIndex(int buildIndex) const;

  // ---- systems and services
  void AddSystem(System* s) { systems_.push_back(s); }
  void RemoveSystem(System* s);
  // A service is a backend or store owned by the World, one per type.
  template <class T>
  T* service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : std::any_cast<std::shared_ptr<T>>(it->second).get();
  }
  template <class T>
  T* SetService(std::shared_ptr<T> s) {
    T* raw = s.get();
    services_[std::type_index(typeid(T))] = std::move(s);
    return raw;
  }
  // The game's single instances (profile store, music player, ...): one registered per class.
  template <class T>
  T* single() const {
    auto it = singles_.find(std::type_index(typeid(T)));
    if (it == singles_.end()) return nullptr;
    return static_cast<T*>(it->second.get());
  }
  template <class T>
  void SetSingle(T* instance) { singles_[std::type_index(typeid(T))] = Ref<Component>(instance); }

  // ---- routines and delayed calls (used through Component)
  RoutineId StartRoutine(Component* owner, Routine r);
  void StopRoutine(RoutineId id);
  void StopRoutinesOf(const Component* owner);
  void AddInvoke(Component* owner, std::string method, float delay, float rate);
  void CancelInvokes(const Component* owner, std::string_view method);  // empty name: all
  bool IsInvoking(const Component* owner, std::string_view method) const;
  size_t routineCount() const { return routines_.size(); }

  // Bumped by every activation change and re-parenting; objects cache activeInHierarchy by it.
  uint64_t hierarchyGeneration() const { return hierarchyGen_; }
  void HierarchyChanged() { ++hierarchyGen_; }
  // Bumped when an object changes parent and when a component whose class is looked for from
  // below (kFoundFromChildren: a Rigidbody) comes or goes: lookups along the hierarchy (a
  // collider's body) are cached by it.
  uint64_t structureGeneration() const { return structureGen_; }
  void StructureChanged() { ++structureGen_; }
  // Counts changes to any Transform's local values or parent: equal counts, no world pose moved.
  uint64_t transformGeneration() const { return transformGen_; }
  void TransformChanged() { ++transformGen_; }

  // Internal: object and component bookkeeping.
  void ComponentAttached(Component* c);
  void ActivateComponent(Component* c);
  void DeactivateComponent(Component* c);
  // Runs fn and logs (without rethrowing) what it throws, naming `what`.
  template <class Fn>
  void Guard(const Component* c, const char* what, Fn&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      LogException(c, what, e.what());
    } catch (...) {
      LogException(c, what, "unknown exception");
    }
  }

 private:
  struct RoutineEntry {
    uint64_t id;
    Ref<Component> owner;
    Routine::Handle handle;
    double wakeTime = 0;  // for Seconds (scaled) and RealSeconds (unscaled)
    long startedFrame = 0;
  };
  struct InvokeEntry {
    Ref<Component> owner;
    std::string method;
    double due;
    float rate;  // <= 0: once
    bool cancelled = false;
  };
  struct SceneEntry {
    std::string name;
    SceneBuilder builder;
  };
  struct PendingLoad {
    int buildIndex;
    std::shared_ptr<AsyncOperation> op;  // null for a plain load
  };

  void LogException(const Component* c, const char* what, const char* msg);
  // Builds a template in one creation batch, then parents and places its root.
  GameObject* Build(const Prefab& prefab, Transform* parent, const std::pair<Vector3, Quaternion>* pose);
  // Every live component of type T, in creation order. Kept up to date as components come (only
  // the new ones are looked at) and go (taken out by DestroyNow and DestroyMarked).
  template <class T>
  const std::vector<Component*>& OfType() const {
    TypeList& entry = byType_[std::type_index(typeid(T))];
    for (; entry.scanned < components_.size(); ++entry.scanned)
      if (Component* c = components_[entry.scanned]; c && dynamic_cast<T*>(c))
        entry.list.push_back(c);
    return entry.list;
  }
  template <class Pred>
  void DropFromTypeLists(Pred gone);
  void ResumeRoutines(WaitKind phase);
  void Resume(RoutineEntry& e);
  void RunInvokes();
  void RunStarts();
  void DestroyMarked();
  void DestroyNow(GameObject* go);
  void SwitchScene(int buildIndex);
  bool Queue(int buildIndex, std::shared_ptr<AsyncOperation> op);
  int IndexOfScene(std::string_view name) const;

  Time time_;
  Random random_;
  Log log_;
  Resources resources_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;  // every live component, in creation order
  // Beside each of components_: its class's ComponentSteps, and kStarted once it has started.
  static constexpr uint8_t kStarted = 0x80;
  std::vector<uint8_t> componentSteps_;
  void CompactComponents();  // drops the removed (null) entries of both lists
  std::vector<Component*> pendingAwake_;
  std::vector<Component*> toStart_;
  std::vector<std::pair<double, Ref<GameObject>>> delayedDestroy_;
  bool destroyPending_ = false;
  uint64_t hierarchyGen_ = 1;
  uint64_t transformGen_ = 1;
  uint64_t structureGen_ = 1;
  struct TypeList {
    size_t scanned = 0;  // components_[0, scanned) have been looked at
    std::vector<Component*> list;
  };
  mutable std::map<std::type_index, TypeList> byType_;
  int batchDepth_ = 0;

  std::map<int, SceneEntry> registry_;
  std::map<int, ScenePreparation> preparations_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::optional<PendingLoad> pending_;
  Scene* building_ = nullptr;

  std::vector<RoutineEntry> routines_;
  uint64_t nextRoutineId_ = 1;
  std::vector<InvokeEntry> invokes_;

  std::vector<System*> systems_;
  std::map<std::type_index, std::any> services_;
  std::map<std::type_index, Ref<Component>> singles_;
};

}  // namespace carcity
