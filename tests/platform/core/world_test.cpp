/*
 * Checks the World as a whole: callback order within a frame, deferred waking, calls by name,
 * timers, routines, scene changes and searches. Most tests attach small recording components, step
 * the World with Frame and compare the recorded list with the exact sequence expected. Those lists
 * are declared before the World because its teardown still writes to them. Later tests add and
 * remove components between frames to see that per-frame calls and type searches keep up. Random
 * number ranges are covered as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.h"

namespace carcity {
namespace {

// Records every callback it gets, with the frame it came in.
class Recorder : public Component {
  CARCITY_COMPONENT(Recorder)
 public:
  // Null until a test sets it, so callbacks that ran earlier leave no trace. Not owned.
  std::vector<std::string>* out = nullptr;
  std::string id = "r";
  void Note(const std::string& what) {
    if (out) out->push_back(id + ":" + what);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Ping() { Note("Ping"); }
  void Take(int v) { Note("Take" + std::to_string(v)); }
  void Boom() { throw std::runtime_error("boom"); }
};
// Calls by name reach what is listed here. A method left out is reported as missing even though
// the class has it.
CARCITY_METHODS(Recorder, .Add("Ping", &Recorder::Ping).Add("Take", &Recorder::Take).Add("Boom", &Recorder::Boom))

TEST(World, LifecycleAndFrameOrder) {
  std::vector<std::string> log;  // outlives the World, whose teardown still records
  World w;
  auto* go = w.CreateGameObject("a");
  auto* r = go->AddComponent<Recorder>();
  r->out = &log;  // Awake/OnEnable already ran outside a batch: nothing recorded yet
  w.time().fixedDeltaTime = 0.02f;
  w.Frame(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"r:Start", "r:Update", "r:LateUpdate"}))
      << "no FixedUpdate before Start";
  log.clear();
  // 0.04 s holds two fixed steps of 0.02 s, and both run before the single Update.
  w.Frame(0.04f);
  EXPECT_EQ(log, (std::vector<std::string>{"r:FixedUpdate", "r:FixedUpdate", "r:Update", "r:LateUpdate"}));
  log.clear();
  // OnDisable comes at once, the frame in between records nothing, and switching on again gives
  // OnEnable without a second Awake or Start.
  go->SetActive(false);
  w.Frame(0.02f);
  go->SetActive(true);
  w.Destroy(go);
  EXPECT_TRUE(Ref<GameObject>(go));  // still there until the end of the frame
  Ref<GameObject> ref(go);
  // An object marked by Destroy still gets this whole frame; OnDisable and OnDestroy follow at its
  // end.
  w.Frame(0.02f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(log, (std::vector<std::string>{"r:OnDisable", "r:OnEnable", "r:FixedUpdate", "r:Update",
                                           "r:LateUpdate", "r:OnDisable", "r:OnDestroy"}));
}

TEST(World, BatchDefersAwakeUntilFieldsAreSet) {
  std::vector<std::string> log;  // outlives the World, whose teardown still records
  World w;
  w.RegisterScene(0, "S", [&](World& world, Scene&) {
    auto* a = world.CreateGameObject("a")->AddComponent<Recorder>();
    // Set after AddComponent, yet Awake is recorded: inside a scene builder waking waits until the
    // builder returns.
    a->out = &log;
    a->id = "a";
    auto* hidden = world.CreateGameObject("b");
    auto* b = hidden->AddComponent<Recorder>();
    b->out = &log;
    b->id = "b";
    // Off before the batch ends, so b is passed over then and wakes at its first activation below.
    hidden->SetActive(false);
  });
  ASSERT_TRUE(w.LoadSceneNow("S"));
  EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
  log.clear();
  EXPECT_NE(w.Find("a"), nullptr);
  // Find skips inactive objects, so b is reached through the list of roots.
  for (auto* go : w.RootObjects())
    if (go->name == "b") go->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"b:Awake", "b:OnEnable"}));
}

struct Thrower : Component {
  CARCITY_COMPONENT_NO_METHODS(Thrower)
  void Update() override { throw std::runtime_error("bad update"); }
};

TEST(World, ExceptionEndsOnlyThatCallback) {
  std::vector<std::string> log;
  World w;
  w.CreateGameObject("t")->AddComponent<Thrower>();
  auto* r = w.CreateGameObject("r")->AddComponent<Recorder>();
  r->out = &log;
  w.Frame(0.01f);
  EXPECT_EQ(w.log().Count("bad update"), 1u);
  // r was created after the throwing component and still gets its Update in the same frame.
  EXPECT_NE(std::find(log.begin(), log.end(), "r:Update"), log.end());
  // A null Ref dereference is an exception like any other.
  Ref<Recorder> empty;
  EXPECT_THROW(empty->Ping(), NullReference);
  // The result tells whether a matching method was called, not whether it succeeded; the exception
  // ends up in the log.
  EXPECT_TRUE(r->CallMethod("Boom")) << "found and called, though it threw";
  EXPECT_EQ(w.log().Count("boom"), 1u);
}

TEST(World, ByNameCallsAndArguments) {
  std::vector<std::string> log;  // outlives the World, whose teardown still records
  World w;
  auto* r = w.CreateGameObject("r")->AddComponent<Recorder>();
  r->out = &log;
  EXPECT_TRUE(r->CallMethod("Take", 7));
  // The name exists but takes an int. A string is not converted, the method is not run and the
  // call reports false.
  EXPECT_FALSE(r->CallMethod("Take", std::string("x")));
  EXPECT_FALSE(r->CallMethod("Missing"));
  EXPECT_EQ(log, (std::vector<std::string>{"r:Take7"}));
  EXPECT_EQ(w.FindComponentByTypeName("Recorder"), r);
  EXPECT_EQ(w.log().Count("Recorder has no method Missing"), 1u);
}

TEST(World, InvokeAndRepeatingTiming) {
  std::vector<std::string> log;  // outlives the World, whose teardown still records
  World w;
  auto* r = w.CreateGameObject("r")->AddComponent<Recorder>();
  w.Frame(0.1f);
  r->out = &log;
  // A rate of 0 stands for a single Invoke, a positive one for InvokeRepeating. The list holds the
  // frames in which a call is expected.
  struct Case { float delay, rate; std::vector<int> frames; };
  // frame k (1-based after scheduling) at time 0.1*k since scheduling
  for (Case c : {Case{0.3f, 0.f, {3}}, Case{0.f, 0.2f, {1, 2, 4, 6}}, Case{0.25f, 0.5f, {3}}}) {
    log.clear();
    // Drops what the previous case left behind; the one with delay 0.25 and rate 0.5 would
    // otherwise be due again at 0.75.
    r->CancelInvoke();
    // Due times are counted from the scheduling, not from the frame that served them. Delay 0 and
    // rate 0.2 are due at 0, 0.2, 0.4 and 0.6, served in frames 1, 2, 4 and 6. Delay 0.25 is
    // served in frame 3, at 0.3.
    if (c.rate > 0) r->InvokeRepeating("Ping", c.delay, c.rate); else r->Invoke("Ping", c.delay);
    std::vector<int> got;
    for (int k = 1; k <= 6; ++k) {
      // Comparing the count before and after shows whether this frame made a call. Two calls in
      // one frame would look like one.
      size_t before = std::count(log.begin(), log.end(), "r:Ping");
      w.Frame(0.1f);
      if (std::count(log.begin(), log.end(), "r:Ping") > static_cast<long>(before)) got.push_back(k);
    }
    EXPECT_EQ(got, c.frames) << "delay " << c.delay << " rate " << c.rate;
  }
  r->CancelInvoke();
  r->Invoke("Nope", 0.1f);
  // A name without a method is refused when it is scheduled, not when it falls due.
  EXPECT_FALSE(r->IsInvoking("Nope"));
}

class Waiter : public Component {
  CARCITY_COMPONENT_NO_METHODS(Waiter)
 public:
  std::vector<std::pair<std::string, double>> events;
  // Notes the time after every kind of wait, so the gaps between entries show how long each one
  // took. "start" is noted inside StartCoroutine, before any frame.
  Routine Run(float latency) {
    events.emplace_back("start", world().time().time);
    co_await Seconds{latency};
    events.emplace_back("a", world().time().time);
    co_await Seconds{latency};
    events.emplace_back("b", world().time().time);
    co_await NextFrame{};
    events.emplace_back("c", world().time().time);
    co_await EndOfFrame{};
    events.emplace_back("d", world().time().time);
  }
};

TEST(World, RoutinesWaitScaledTimeAndStopWithTheirObject) {
  World w;
  auto* go = w.CreateGameObject("w");
  auto* wt = go->AddComponent<Waiter>();
  w.Frame(0.1f);
  wt->StartCoroutine(wt->Run(0.5f));
  // Two waits of 0.5 s take five frames each and NextFrame one more, eleven in all. EndOfFrame
  // ends within that frame, and the twelfth is slack.
  for (int i = 0; i < 12; ++i) w.Frame(0.1f);
  ASSERT_EQ(wt->events.size(), 5u);
  EXPECT_NEAR(wt->events[1].second - wt->events[0].second, 0.5, 1e-4);
  EXPECT_NEAR(wt->events[2].second - wt->events[0].second, 1.0, 1e-4);
  EXPECT_NEAR(wt->events[3].second - wt->events[2].second, 0.1, 1e-4);
  EXPECT_NEAR(wt->events[4].second, wt->events[3].second, 1e-9);  // same frame, at its end

  // time scale stretches Seconds
  wt->events.clear();
  // Frames of 0.1 s now advance the scaled clock by 0.05 s, so a wait of 0.5 s takes ten frames
  // instead of five.
  w.time().timeScale = 0.5f;
  wt->StartCoroutine(wt->Run(0.5f));
  for (int i = 0; i < 9; ++i) w.Frame(0.1f);
  EXPECT_EQ(wt->events.size(), 1u) << "0.45 s of scaled time is not yet 0.5";
  w.Frame(0.1f);
  EXPECT_EQ(wt->events.size(), 2u);

  // deactivating stops it for good
  go->SetActive(false);
  go->SetActive(true);
  // 40 frames are 2 s of scaled time, far more than the pending 0.5 s, so a surviving routine
  // would have added entries.
  for (int i = 0; i < 40; ++i) w.Frame(0.1f);
  EXPECT_EQ(wt->events.size(), 2u);
  EXPECT_EQ(w.routineCount(), 0u);
}

TEST(World, ScenesSwitchAtFrameEndAndKeepPersistentObjects) {
  World w;
  int built = 0;
  w.RegisterScene(1, "Menu", [&](World& world, Scene&) { world.CreateGameObject("menuThing"); ++built; });
  w.RegisterScene(2, "City", [&](World& world, Scene&) { world.CreateGameObject("cityThing"); ++built; });
  ASSERT_TRUE(w.LoadSceneNow("Menu"));
  auto* keep = w.CreateGameObject("keeper");
  // The keeper is created while Menu is active and would be unloaded with it without this call.
  w.DontDestroyOnLoad(keep);
  EXPECT_TRUE(w.LoadScene(2));
  // LoadScene just files the request; the old scene stays complete until the end of the frame.
  EXPECT_NE(w.Find("menuThing"), nullptr);
  w.Frame(0.01f);
  EXPECT_EQ(w.Find("menuThing"), nullptr);
  EXPECT_NE(w.Find("cityThing"), nullptr);
  EXPECT_NE(w.Find("keeper"), nullptr);
  EXPECT_EQ(w.activeScene()->name(), "City");
  EXPECT_FALSE(w.LoadScene("Nowhere"));
  EXPECT_EQ(w.log().Count("Nowhere"), 1u);

  auto op = w.LoadSceneAsync("Menu");
  ASSERT_TRUE(op);
  std::vector<float> progress;
  while (!op->isDone) {
    w.Frame(0.01f);
    progress.push_back(op->progress);
    // Ends the loop with a failure if the load never finishes.
    ASSERT_LT(progress.size(), 10u);
  }
  // Even without a preparation the asynchronous load takes more than one frame.
  EXPECT_GE(progress.size(), 2u);
  EXPECT_EQ(w.activeScene()->buildIndex(), 1);
  // Menu, City, then Menu again: returning to a scene runs its builder anew.
  EXPECT_EQ(built, 3);
}

TEST(World, FindByTagNamePathAndType) {
  World w;
  auto* a = w.CreateGameObject("A");
  auto* b = w.CreateGameObject("B", a->transform());
  auto* c = w.CreateGameObject("C", b->transform());
  c->tag = "Player";
  c->AddComponent<Recorder>();
  // A name with slashes is followed from parent to child, while a plain name is found at any
  // depth.
  EXPECT_EQ(w.Find("A/B/C"), c);
  EXPECT_EQ(w.Find("C"), c);
  EXPECT_EQ(w.FindWithTag("Player"), c);
  EXPECT_EQ(a->GetComponentInChildren<Recorder>(), c->GetComponent<Recorder>());
  // c's own switch is untouched; it drops out of the searches because an object above it is off.
  b->SetActive(false);
  EXPECT_EQ(w.Find("A/B/C"), nullptr);
  EXPECT_EQ(w.FindWithTag("Player"), nullptr);
  EXPECT_EQ(w.FindObjectOfType<Recorder>(), nullptr);
  // Passing true includes components on inactive objects.
  EXPECT_NE(w.FindObjectOfType<Recorder>(true), nullptr);
  w.DestroyImmediate(a);
  // The children went with their root, and without waiting for a frame.
  EXPECT_TRUE(w.objects().empty());
}

TEST(Random, RangeRules) {
  Random r(42);
  bool sawMaxInt = false, sawMinInt = false;
  for (int i = 0; i < 20000; ++i) {
    // With integers the upper bound is excluded, so 3 must never come up. The float overload below
    // may return its upper bound.
    int v = r.Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    sawMinInt |= v == 0;
    sawMaxInt |= v == 3;
    float f = r.Range(1.f, 2.f);
    ASSERT_GE(f, 1.f);
    ASSERT_LE(f, 2.f);
  }
  EXPECT_TRUE(sawMinInt);
  EXPECT_FALSE(sawMaxInt);
  // An empty range returns its bound instead of failing.
  EXPECT_EQ(r.Range(5, 5), 5);
  Random a(7), b(7);
  // Equal seeds give equal sequences.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
  // value() covers [0, 1]: many draws come close to both ends and none leaves the range.
  float lo = 1, hi = 0;
  for (int i = 0; i < 200000; ++i) {
    float v = r.value();
    ASSERT_GE(v, 0.f);
    ASSERT_LE(v, 1.f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // If the draws are spread evenly, about 200 of the 200000 fall within 0.001 of either end.
  EXPECT_LT(lo, 1e-3f);
  EXPECT_GT(hi, 1.f - 1e-3f);
}

}  // namespace
}  // namespace carcity

namespace carcity {
namespace {

TEST(World, FindingFollowsActivationParentingAndDestruction) {
  World w;
  auto* hidden = w.CreateGameObject("hidden");
  hidden->SetActive(false);
  auto* go = w.CreateGameObject("go");
  // Searches before any Recorder exists, so that a remembered empty answer would show up in the
  // next check.
  EXPECT_EQ(w.FindObjectOfType<Recorder>(), nullptr);
  auto* r = go->AddComponent<Recorder>();
  EXPECT_EQ(w.FindObjectOfType<Recorder>(), r) << "a component added after a search is found";
  go->transform()->SetParent(hidden->transform());
  EXPECT_FALSE(go->activeInHierarchy()) << "under an inactive parent";
  EXPECT_EQ(w.FindObjectOfType<Recorder>(), nullptr);
  hidden->SetActive(true);
  EXPECT_TRUE(go->activeInHierarchy());
  EXPECT_EQ(w.FindObjectsOfType<Recorder>().size(), 1u);
  w.Destroy(go);
  // Destroy hides the component from searches at once, although the object lives until the frame
  // ends.
  EXPECT_EQ(w.FindObjectOfType<Recorder>(), nullptr) << "marked for destruction";
  w.Frame(0.01f);
  // Inactive ones are included here, so an empty result means it is gone and not just hidden.
  EXPECT_TRUE(w.FindObjectsOfType<Recorder>(true).empty());
}

}  // namespace
}  // namespace carcity

namespace carcity {
namespace {

// Per-frame methods in the shapes classes give them: one of them only, kept private, or
// inherited from a base class of the game's.
class UpdateOnly : public Component {
  CARCITY_COMPONENT_NO_METHODS(UpdateOnly)
 public:
  std::vector<std::string>* out = nullptr;
  std::string id;
  // The list is used without a null check, so it must be set before the next frame.
  void Update() override { out->push_back(id + ":Update"); }
};
class LateOnly : public Component {
  CARCITY_COMPONENT_NO_METHODS(LateOnly)
 public:
  std::vector<std::string>* out = nullptr;
  std::string id;
  void LateUpdate() override { out->push_back(id + ":LateUpdate"); }
};
// Private overrides are still reached, since a virtual call through the base class does not look
// at the access given in the derived one.
class PrivateSteps : public Component {
  CARCITY_COMPONENT_NO_METHODS(PrivateSteps)
 public:
  std::vector<std::string>* out = nullptr;
  std::string id;

 private:
  void Start() override { out->push_back(id + ":Start"); }
  void FixedUpdate() override { out->push_back(id + ":FixedUpdate"); }
};
// Has no Update of its own; the one it gets comes from UpdateOnly and must be noticed all the
// same.
class DerivedUpdate : public UpdateOnly {
  CARCITY_COMPONENT_NO_METHODS(DerivedUpdate)
};
class NoSteps : public Component {
  CARCITY_COMPONENT_NO_METHODS(NoSteps)
};

TEST(World, EachComponentGetsThePerFrameCallsItsClassHas) {
  // The set of per-frame calls is known at compile time from the class alone; 0 means that it has
  // none.
  static_assert(StepsOf<NoSteps>() == 0 && StepsOf<Transform>() == 0);
  static_assert(StepsOf<DerivedUpdate>() == kStepUpdate);
  std::vector<std::string> log;
  World w;
  w.time().fixedDeltaTime = 0.02f;
  // Generic because these classes share the member names but no base that declares them. It hands
  // the pointer back so that the result can be kept.
  auto add = [&](auto* c, const char* id) {
    c->out = &log;
    c->id = id;
    return c;
  };
  std::vector<GameObject*> gos;
  for (int i = 0; i < 3; ++i) {
    gos.push_back(w.CreateGameObject("g" + std::to_string(i)));
    // Components without any step sit between the others, so positions among all components differ
    // from positions among those being called.
    gos.back()->AddComponent<NoSteps>();
  }
  add(gos[0]->AddComponent<UpdateOnly>(), "u");
  add(gos[1]->AddComponent<LateOnly>(), "l");
  add(gos[1]->AddComponent<PrivateSteps>(), "p");
  add(gos[2]->AddComponent<DerivedUpdate>(), "d");
  w.Frame(0.02f);
  // A phase runs through all objects before the next begins: both Updates come before the
  // LateUpdate of g1. FixedUpdate is absent because p has not started yet.
  EXPECT_EQ(log, (std::vector<std::string>{"p:Start", "u:Update", "d:Update", "l:LateUpdate"}));
  // Removing components in the middle of the list keeps every other one with its own calls.
  w.DestroyImmediate(gos[0]);
  // Removes one component and leaves its object, so l and p stay.
  w.Destroy(gos[1]->GetComponent<NoSteps>());
  // The marked component goes at the end of this frame. The log is cleared after it, so the next
  // frame is checked with the removals complete.
  w.Frame(0.02f);
  log.clear();
  auto* late = add(gos[2]->AddComponent<LateOnly>(), "l2");
  w.Frame(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"p:FixedUpdate", "d:Update", "l:LateUpdate",
                                           "l2:LateUpdate"}));
  log.clear();
  // Two ways to silence: l2 is disabled by itself, while l and p fall silent with their object. d
  // is all that remains.
  late->SetEnabled(false);
  gos[1]->SetActive(false);
  w.Frame(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"d:Update"}));
}

}  // namespace
}  // namespace carcity

namespace carcity {
namespace {

// Type searches keep their lists as components come and go: each search finds every live one
// once, in creation order, however the list of all components was compacted in between.
TEST(World, TypeSearchesFollowAddsAndRemovalsInCreationOrder) {
  std::vector<std::string> log;
  World w;
  std::vector<GameObject*> gos;
  for (int i = 0; i < 6; ++i) gos.push_back(w.CreateGameObject("g" + std::to_string(i)));
  // The second argument is a typed null pointer that just tells the compiler which class T is; it
  // is never read.
  auto add = [&]<class T>(GameObject* go, T*) {
    T* c = go->AddComponent<T>();
    c->out = &log;
    return c;
  };
  auto* a0 = add(gos[0], static_cast<UpdateOnly*>(nullptr));
  gos[1]->AddComponent<NoSteps>();
  auto* a1 = add(gos[2], static_cast<DerivedUpdate*>(nullptr));
  auto* lone = gos[3]->AddComponent<NoSteps>();
  // A search for UpdateOnly also finds DerivedUpdate, and true brings in inactive ones.
  auto found = [&] { return w.FindObjectsOfType<UpdateOnly>(true); };
  // Searching before the changes matters: the later results must come out right even if this one
  // was kept.
  EXPECT_EQ(found(), (std::vector<UpdateOnly*>{a0, a1}));
  w.DestroyImmediate(gos[1]);  // before both searched ones' scan ends
  auto* a2 = add(gos[4], static_cast<UpdateOnly*>(nullptr));
  EXPECT_EQ(found(), (std::vector<UpdateOnly*>{a0, a1, a2}));
  w.Destroy(lone);  // on its own, removed at the end of the frame
  w.Destroy(a1);
  w.Frame(0.02f);
  auto* a3 = add(gos[5], static_cast<DerivedUpdate*>(nullptr));
  // gos[0] is the oldest object, yet a4 comes last below: the order follows the creation of the
  // component, not of its object.
  auto* a4 = add(gos[0], static_cast<UpdateOnly*>(nullptr));
  EXPECT_EQ(found(), (std::vector<UpdateOnly*>{a0, a2, a3, a4}));
  // The derived search leaves out the plain UpdateOnly components, and a1 is already gone.
  EXPECT_EQ(w.FindObjectsOfType<DerivedUpdate>(true), (std::vector<DerivedUpdate*>{a3}));
  // Takes a0 and a4 together, the first and the last of the list, leaving the middle two in their
  // order.
  w.DestroyImmediate(gos[0]);
  w.Frame(0.02f);
  EXPECT_EQ(found(), (std::vector<UpdateOnly*>{a2, a3}));
}

}  // namespace
}  // namespace carcity
