// Lifetimes at the edges: callbacks and routines that destroy, re-parent or switch off objects
// while the World is walking them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace carcity {
namespace {

// Records its callbacks into a shared list and runs an optional hook in each of them.
class Probe : public Component {
  CARCITY_COMPONENT_NO_METHODS(Probe)
 public:
  // Not owned. A list given here must outlive the World, whose teardown still calls OnDisable and
  // OnDestroy. While it is null the callbacks run unrecorded.
  std::vector<std::string>* out = nullptr;
  std::string id = "p";
  // Hooks run after their callback is noted, so whatever a hook sets off appears later in the list
  // than the callback itself.
  std::function<void(Probe&)> onAwake, onEnable, onDestroy;
  int ticks = 0;

  void Note(const std::string& what) {
    if (out) out->push_back(id + ":" + what);
  }
  void Awake() override {
    Note("Awake");
    if (onAwake) onAwake(*this);
  }
  void OnEnable() override {
    Note("OnEnable");
    if (onEnable) onEnable(*this);
  }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override {
    Note("OnDestroy");
    if (onDestroy) onDestroy(*this);
  }

  // Counts before it first waits, so starting it already gives one tick and each further turn adds
  // one.
  Routine Tick() {
    while (true) {
      ++ticks;
      co_await NextFrame{};
    }
  }
  // The predicate is taken by value, so the suspended routine owns its copy and whatever that
  // captures until it ends. A tick means the wait came to a normal end.
  Routine WaitFor(std::function<bool()> pred) {
    co_await WaitUntil{pred};
    ++ticks;
  }
  // Fails at a moment when its own component is already destroyed, so nothing after the first line
  // may touch a member. The unreachable co_return is what makes this a coroutine; without it the
  // body would run as a plain function call, before StartCoroutine is entered.
  Routine DestroySelfThenFail() {
    world().DestroyImmediate(gameObject());
    throw std::runtime_error("failed after destroying itself");
    co_return;
  }
};

TEST(WorldLifetime, ReparentingSwitchesObjectsOnAndOffLikeSetActive) {
  std::vector<std::string> log;
  World w;
  auto* hidden = w.CreateGameObject("hidden");
  hidden->SetActive(false);
  auto* go = w.CreateGameObject("go", hidden->transform());
  auto* p = go->AddComponent<Probe>();
  // Setting the list after AddComponent is early enough here, since Awake is still to come while
  // the parent is off.
  p->out = &log;
  EXPECT_TRUE(log.empty()) << "nothing wakes under an inactive parent";

  go->transform()->SetParent(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"p:Awake", "p:OnEnable"}))
      << "out from under the inactive parent is the first activation";
  w.Frame(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"p:Awake", "p:OnEnable", "p:Start", "p:Update"}));

  log.clear();
  p->StartCoroutine(p->Tick());
  // StartCoroutine runs the routine up to its first wait at once.
  EXPECT_EQ(p->ticks, 1);
  go->transform()->SetParent(hidden->transform());
  EXPECT_EQ(log, (std::vector<std::string>{"p:OnDisable"}));
  // No frame passes between off and on. A check made only at the routine's next turn would find
  // the object active and carry on, so the routine has to be ended at the moment of deactivation.
  go->transform()->SetParent(nullptr);  // back before its routine's next turn
  EXPECT_EQ(log, (std::vector<std::string>{"p:OnDisable", "p:OnEnable"}));
  for (int i = 0; i < 3; ++i) w.Frame(0.02f);
  EXPECT_EQ(p->ticks, 1) << "the routine stopped when the object went inactive";
}

TEST(WorldLifetime, SwitchingOffInOnEnableKeepsTheRestOfTheObjectAsleep) {
  std::vector<std::string> log;
  World w;
  auto* go = w.CreateGameObject("go");
  // Switched off first so that ids, lists and hooks are in place before any Awake.
  go->SetActive(false);
  auto* a = go->AddComponent<Probe>();
  a->id = "a";
  a->out = &log;
  // Turns the object off while SetActive(true) is still going through its components.
  a->onEnable = [](Probe& self) { self.gameObject()->SetActive(false); };
  auto* b = go->AddComponent<Probe>();
  b->id = "b";
  b->out = &log;

  go->SetActive(true);
  EXPECT_FALSE(go->activeInHierarchy());
  EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:OnDisable"}))
      << "b must not wake on an object that is already off again";

  log.clear();
  a->onEnable = nullptr;
  go->SetActive(true);
  // a has been awake since the first attempt and is just enabled again; b gets its Awake now, as
  // this is the first activation that reaches it.
  EXPECT_EQ(log, (std::vector<std::string>{"a:OnEnable", "b:Awake", "b:OnEnable"}));
}

TEST(WorldLifetime, ThrowingWaitUntilPredicateEndsOnlyItsRoutine) {
  World w;
  auto* p = w.CreateGameObject("p")->AddComponent<Probe>();
  auto* other = w.CreateGameObject("other")->AddComponent<Probe>();
  Ref<Probe> gone;  // never set: reading it throws, as after its object was destroyed
  p->StartCoroutine(p->WaitFor([gone] { return gone->ticks > 0; }));
  auto ready = std::make_shared<bool>(false);  // the waiting routine keeps one
  other->StartCoroutine(other->WaitFor([ready] { return *ready; }));
  // The waiting routine's copies come on top of the local one. How many there are is left open.
  EXPECT_GT(ready.use_count(), 1);
  *ready = true;
  EXPECT_NO_THROW(w.Frame(0.02f));
  // Back to the local copy alone. A routine that was never freed would keep the count higher.
  EXPECT_EQ(ready.use_count(), 1) << "released once, when the routine ended";
  EXPECT_EQ(w.log().Count("Exception in Probe routine on p"), 1u);
  EXPECT_EQ(p->ticks, 0);
  EXPECT_EQ(other->ticks, 1) << "the next routine still ran";
  EXPECT_NO_THROW(w.Frame(0.02f));
  EXPECT_EQ(w.log().Count("Exception in Probe routine"), 1u) << "the failed routine is gone";
  EXPECT_EQ(w.routineCount(), 0u);
}

TEST(WorldLifetime, RoutineThatDestroysItsOwnObjectThenThrowsIsLogged) {
  World w;
  auto* go = w.CreateGameObject("doomed");
  auto* p = go->AddComponent<Probe>();
  Ref<GameObject> ref(go);
  p->StartCoroutine(p->DestroySelfThenFail());
  // The routine ran inside StartCoroutine, so the object is gone before any frame.
  EXPECT_FALSE(ref);
  EXPECT_EQ(w.log().Count("failed after destroying itself"), 1u);
  w.Frame(0.02f);
  EXPECT_EQ(w.routineCount(), 0u);
}

TEST(WorldLifetime, ObjectsMadeWhileASceneUnloadsGoWithIt) {
  World w;
  w.RegisterScene(0, "A", [](World& world, Scene&) {
    auto* p = world.CreateGameObject("spawner")->AddComponent<Probe>();
    // Runs while scene A is being taken down, so the new object appears in the middle of the
    // unloading and must not survive into B.
    p->onDestroy = [](Probe& self) { self.world().CreateGameObject("debris"); };
  });
  w.RegisterScene(1, "B", [](World& world, Scene&) { world.CreateGameObject("b"); });
  ASSERT_TRUE(w.LoadSceneNow("A"));
  ASSERT_TRUE(w.LoadSceneNow("B"));
  EXPECT_EQ(w.Find("debris"), nullptr);
  EXPECT_NE(w.Find("b"), nullptr);
  // Whatever is left must belong to the new scene or to the persistent one.
  for (auto& go : w.objects())
    EXPECT_TRUE(go->scene() == w.activeScene() || go->scene() == w.persistentScene()) << go->name;
}

TEST(WorldLifetime, DestroyingObjectsThatStillWaitForAwake) {
  std::vector<std::string> log;
  World w;
  // While the builder runs, Awake is held back. That is why the lists and ids set after
  // AddComponent still catch the first callbacks.
  w.RegisterScene(0, "S", [&](World& world, Scene&) {
    // A builder throwing away a helper object before the batch ends.
    auto* helper = world.CreateGameObject("helper");
    helper->AddComponent<Probe>()->out = &log;
    world.DestroyImmediate(helper);
    // An Awake destroying an object that is still waiting for its own.
    auto* killer = world.CreateGameObject("killer")->AddComponent<Probe>();
    killer->id = "killer";
    killer->out = &log;
    auto* victim = world.CreateGameObject("victim");
    Probe* v = victim->AddComponent<Probe>();
    v->id = "victim";
    v->out = &log;
    killer->onAwake = [victim](Probe& self) { self.world().DestroyImmediate(victim); };
  });
  ASSERT_TRUE(w.LoadSceneNow("S"));
  // Neither helper nor victim appears at all: an object destroyed before its Awake gets no
  // OnDisable or OnDestroy either.
  EXPECT_EQ(log, (std::vector<std::string>{"killer:Awake", "killer:OnEnable"}));
  EXPECT_EQ(w.Find("victim"), nullptr);
  EXPECT_EQ(w.Find("helper"), nullptr);
}

TEST(WorldLifetime, OnDestroyTakingAnotherDoomedRootAlong) {
  std::vector<std::string> log;
  {
    World w;
    auto* a = w.CreateGameObject("a");
    auto* b = w.CreateGameObject("b");
    auto* pa = a->AddComponent<Probe>();
    pa->id = "a";
    pa->out = &log;
    Probe* pb = b->AddComponent<Probe>();
    pb->id = "b";
    pb->out = &log;
    // b is also queued by its own Destroy below, so by the time the queue reaches it, it may
    // already be gone. It must be passed over and not destroyed twice.
    pa->onDestroy = [b](Probe& self) { self.world().DestroyImmediate(b); };
    w.Destroy(a);
    w.Destroy(b);
    w.Frame(0.02f);
    EXPECT_TRUE(w.objects().empty());
    EXPECT_EQ(std::count(log.begin(), log.end(), "b:OnDestroy"), 1);

    // The same at the World's end.
    auto* c = w.CreateGameObject("c");
    auto* d = w.CreateGameObject("d");
    auto* pc = c->AddComponent<Probe>();
    pc->id = "c";
    pc->out = &log;
    pc->onDestroy = [d](Probe& self) { self.world().DestroyImmediate(d); };
    // Cleared just before the scope closes, so what follows comes from the World's teardown alone.
    log.clear();
  }
  // d carries no Probe, so c's two callbacks are all there is to record. What matters is that the
  // teardown copes with d vanishing while it walks the objects.
  EXPECT_EQ(log, (std::vector<std::string>{"c:OnDisable", "c:OnDestroy"}));
}

}  // namespace
}  // namespace carcity

namespace carcity {
namespace {

// Destroys its own object, or the object's parent, again from inside its own destruction.
class SelfDestroyer : public Component {
  CARCITY_COMPONENT_NO_METHODS(SelfDestroyer)
 public:
  bool parent = false;
  // Must be set before destruction starts, since OnDestroy uses it without a check.
  int* calls = nullptr;
  // Asks for the destruction again before OnDestroy has run; OnDestroy then asks once more.
  void OnDisable() override { Again(); }
  void OnDestroy() override {
    ++*calls;
    Again();
  }
  // With the flag set it aims at the parent, whose destruction is the one in progress. Without a
  // parent it falls back to its own object.
  void Again() {
    GameObject* target = parent && transform()->parent() ? transform()->parent()->gameObject() : gameObject();
    world().DestroyImmediate(target);
  }
};

TEST(WorldLifetime, DestroyImmediateFromInsideItsOwnDestruction) {
  for (bool parent : {false, true}) {
    World w;
    int calls = 0;
    GameObject* root = w.CreateGameObject("root");
    GameObject* child = w.CreateGameObject("child", root->transform());
    auto* d = child->AddComponent<SelfDestroyer>();
    d->parent = parent;
    d->calls = &calls;
    w.DestroyImmediate(root);
    // Three requests reach the World, one from the test and two from inside, yet OnDestroy runs
    // once.
    EXPECT_EQ(calls, 1) << "parent " << parent;
    EXPECT_TRUE(w.objects().empty());
    w.Frame(0.01f);
  }
}

}  // namespace
}  // namespace carcity
