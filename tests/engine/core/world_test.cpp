// The engine core's contracts: lifecycle order, handles, deferred destroy, scenes, routines.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/event/signal.h"

using namespace engine;

namespace {
// Probe components append "tag.Callback" to this one shared list, and the tests compare it with
// the order they expect. WorldTest clears it before each test and boots a world whose scenes are
// built by lambdas. From there a test drives time itself with world.Step, so everything logged
// between two checks comes from the calls made between them.
std::vector<std::string> g_calls;

struct Probe : Component {
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::Update;
  std::string tag;
  explicit Probe(std::string t = "p") : tag(std::move(t)) {}
  void Awake() override { g_calls.push_back(tag + ".Awake"); }
  void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
  void Start() override { g_calls.push_back(tag + ".Start"); }
  void Update() override { g_calls.push_back(tag + ".Update"); }
  void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};

struct WorldTest : ::testing::Test {
  World world;
  void SetUp() override { g_calls.clear(); }
  // A test that never loads scene 1 can leave out the level builder. Boot(0) builds "Main" and has
  // run Awake and OnEnable on its active nodes by the time it returns, so clear g_calls afterwards
  // to look at frames alone.
  void Boot(std::function<void(Scene&)> main, std::function<void(Scene&)> level = nullptr) {
    world.SetSceneList({{"Main", std::move(main)}, {"Level", std::move(level)}});
    world.Boot(0);
  }
};
}  // namespace

TEST_F(WorldTest, LifecycleRunsInOrderAndAwakeWaitsForTheWholeScene) {
  Boot([](Scene& s) {
    s.CreateRoot("a")->AddComponent<Probe>("a");
    s.CreateRoot("b")->AddComponent<Probe>("b");
    EXPECT_TRUE(g_calls.empty()) << "Awake must wait until the scene is built";
  });
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  g_calls.clear();
  world.Step(1 / 60.f);
  // Start runs for both components before either gets its first Update, so an Update may rely on
  // what another component set up in Start.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update"}));
}

TEST_F(WorldTest, InactiveNodeAwakensWhenActivated) {
  Node* n = nullptr;
  Boot([&](Scene& s) {
    n = s.CreateRoot("n");
    n->SetActive(false);
    n->AddComponent<Probe>("n");
  });
  world.Step(1 / 60.f);
  EXPECT_TRUE(g_calls.empty());
  n->SetActive(true);
  // Both calls happen inside SetActive, with no frame in between.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"n.Awake", "n.OnEnable"}));
  n->SetActive(false);
  EXPECT_EQ(g_calls.back(), "n.OnDisable");
}

TEST_F(WorldTest, DestroyTakesEffectAtEndOfFrameAndHandlesReadEmpty) {
  Ref<Probe> ref;
  Boot([&](Scene& s) { ref = s.CreateRoot("n")->AddComponent<Probe>("n"); });
  world.Step(1 / 60.f);
  // Destroy only marks the node. It is removed at the end of the next Step, and from then on the
  // handle tests false and throws when it is dereferenced.
  world.Destroy(&ref->node());
  EXPECT_TRUE(ref) << "still alive until the end of the frame";
  world.Step(1 / 60.f);
  EXPECT_FALSE(ref);
  EXPECT_THROW(ref->tag, MissingReferenceError);
  EXPECT_EQ(g_calls.back(), "n.OnDestroy");
}

// Objects' memory is recycled: the next node and component of a kind land in the blocks the
// destroyed ones left. Handles to the destroyed ones must still read as empty, and the node that
// lost a component must not find it again.
TEST_F(WorldTest, HandlesStayEmptyWhenTheirObjectsMemoryIsReused) {
  Ref<Probe> old_probe;
  Ref<Node> old_node;
  Probe* removed = nullptr;
  Node* keeper = nullptr;
  Boot([&](Scene& s) {
    old_probe = s.CreateRoot("n")->AddComponent<Probe>("n");
    old_node = &old_probe->node();
    keeper = s.CreateRoot("keeper");
    removed = keeper->AddComponent<Probe>("k");
  });
  world.Step(1 / 60.f);
  const void* old_node_block = old_node.Get();
  world.Destroy(old_node.Get());
  world.Destroy(removed);
  world.Step(1 / 60.f);
  ASSERT_FALSE(old_probe);
  ASSERT_FALSE(old_node);

  Node* fresh_node = world.CreateNode("fresh");
  auto* fresh_probe = fresh_node->AddComponent<Probe>("f");
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_EQ(static_cast<const void*>(fresh_node), old_node_block) << "the case this test is about";
#endif
  (void)old_node_block;
  EXPECT_FALSE(old_probe);
  EXPECT_FALSE(old_node);
  EXPECT_THROW(old_probe->tag, MissingReferenceError);
  EXPECT_FALSE(old_node.SameAs(Ref<Node>(fresh_node)));
  EXPECT_TRUE(Ref<Probe>(fresh_probe));
  EXPECT_EQ(keeper->GetComponent<Probe>(), nullptr);
  EXPECT_TRUE(keeper->components().empty());
}

TEST_F(WorldTest, LevelLoadReplacesSceneButKeepsPersistentNodes) {
  Ref<Probe> keep, gone, level;
  Boot(
      [&](Scene& s) {
        auto* k = s.CreateRoot("keep");
        keep = k->AddComponent<Probe>("k");
        k->MarkPersistent();
        gone = s.CreateRoot("gone")->AddComponent<Probe>("g");
      },
      [&](Scene& s) { level = s.CreateRoot("level")->AddComponent<Probe>("l"); });
  world.LoadScene(1);
  // LoadScene only records the request. The old scene goes and the level is built during the next
  // Step.
  EXPECT_FALSE(level);
  world.Step(1 / 60.f);
  EXPECT_TRUE(keep);
  EXPECT_FALSE(gone);
  EXPECT_TRUE(level);
  EXPECT_EQ(world.activeScene()->name(), "Level");
}

namespace {
// Records the game time at each resume, so a test can check both how long the wait took and that
// NextFrame costs one frame.
struct Waiter : Component {
  std::vector<double> at;
  Routine Run() {
    co_await WaitForSeconds{0.5};
    at.push_back(Time::time());
    co_await NextFrame{};
    at.push_back(Time::time());
  }
  void Start() override { StartRoutine(Run()); }
};
}  // namespace

TEST_F(WorldTest, RoutinesWaitGameTimeAndFreezeAtTimeScaleZero) {
  Ref<Waiter> w;
  Boot([&](Scene& s) { w = s.CreateRoot("w")->AddComponent<Waiter>(); });
  world.Step(1 / 60.f);  // starts the routine at t = 1/60
  Time::setTimeScale(0);
  // 120 frames would be two seconds, four times the wait, yet none of it counts at scale zero. The
  // 40 frames that follow give about 0.67 s, enough for the 0.5 s wait and one more frame.
  for (int i = 0; i < 120; ++i) world.Step(1 / 60.f);
  EXPECT_TRUE(w->at.empty());
  Time::setTimeScale(1);
  for (int i = 0; i < 40; ++i) world.Step(1 / 60.f);
  ASSERT_EQ(w->at.size(), 2u);
  EXPECT_NEAR(w->at[0], 1 / 60.0 + 0.5, 1e-6);
  EXPECT_NEAR(w->at[1] - w->at[0], 1 / 60.0, 1e-6);
}

TEST_F(WorldTest, TemplatesBuildFreshCopiesUnderAParent) {
  Node* parent = nullptr;
  Boot([&](Scene& s) { parent = s.CreateRoot("parent"); });
  Template t{"Ball", [](Node& root) { root.CreateChild("Mesh")->AddComponent<Probe>("ball"); }};
  Node* a = Instantiate(t, parent);
  Node* b = Instantiate(t, parent);
  EXPECT_NE(a, b);
  EXPECT_EQ(parent->childCount(), 2u);
  EXPECT_NE(a->Find("Mesh"), nullptr);
  // No frame has been stepped since the copies were made, so Instantiate itself must have woken
  // their components.
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "ball.Awake"), 2);
}

namespace {
// Owns a signal and raises it, as an object raises its own events.
struct EventHost {
  Signal<EventHost> ev;
  void Raise() { ev.Raise(); }
};
}  // namespace

TEST(EventTest, SnapshotAndLastEqualHandlerRemoval) {
  struct Owner {
    std::vector<int>* log;
    int id;
    void On() { log->push_back(id); }
  };
  std::vector<int> log;
  Owner a{&log, 1}, b{&log, 2};
  EventHost host;
  host.ev.Subscribe(Bind(&a, &Owner::On));
  host.ev.Subscribe(Bind(&b, &Owner::On));
  host.ev.Subscribe(Bind(&a, &Owner::On));
  host.ev.Unsubscribe(Bind(&a, &Owner::On));  // removes the last one only
  host.Raise();
  EXPECT_EQ(log, (std::vector<int>{1, 2}));

  // A handler that unsubscribes a later one does not stop it in this raise.
  log.clear();
  EventHost host2;
  host2.ev.Subscribe(BindFn<>(&a, "kill-b", [&] { host2.ev.Unsubscribe(Bind(&b, &Owner::On)); log.push_back(0); }));
  host2.ev.Subscribe(Bind(&b, &Owner::On));
  host2.Raise();
  host2.Raise();
  EXPECT_EQ(log, (std::vector<int>{0, 2, 0}));
}

namespace {
struct LateOnly : Component {
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::LateUpdate | engine::FrameCalls::FixedUpdate;
  int late = 0, fixed = 0;
  void LateUpdate() override { ++late; }
  void FixedUpdate() override { ++fixed; }
};
// Overrides nothing itself, so it shows that a callback inherited from a base class is still found
// and called.
struct Derived : Probe {
  using Probe::Probe;
};
}  // namespace

TEST_F(WorldTest, EachPerFrameCallReachesTheClassesThatOverrideIt) {
  LateOnly* l = nullptr;
  Node* parent = nullptr;
  Boot([&](Scene& s) {
    parent = s.CreateRoot("parent");
    l = parent->CreateChild("late")->AddComponent<LateOnly>();
    s.CreateRoot("d")->AddComponent<Derived>("d");  // inherits its Update override
  });
  g_calls.clear();
  // At six frames of 1/60 s, LateUpdate follows the frame count while FixedUpdate follows the
  // accumulated time.
  for (int i = 0; i < 6; ++i) world.Step(1 / 60.f);  // 0.1 s: five physics steps
  EXPECT_EQ(l->late, 6);
  EXPECT_EQ(l->fixed, 5);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "d.Update"), 6);
  parent->SetActive(false);  // a parent switched off stops its children's calls
  world.Step(1 / 60.f);
  EXPECT_EQ(l->late, 6);
  EXPECT_FALSE(l->isActiveAndEnabled());
}

namespace {
// Adds a Probe to its node from inside the frame's Update walk, once.
struct Spawner : Component {
  static constexpr FrameCalls kFrameCalls = FrameCalls::Update;
  bool done = false;
  void Update() override {
    if (done) return;
    done = true;
    node().AddComponent<Probe>("spawned");
  }
};
}  // namespace

TEST_F(WorldTest, AComponentMadeDuringAWalkJoinsTheFrameListsAfterIt) {
  Boot([](Scene& s) { s.CreateRoot("spawner")->AddComponent<Spawner>(); });
  world.Step(1 / 60.f);  // Spawner starts and spawns; the new Probe awakens at once
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "spawned.Awake"), 1);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "spawned.Update"), 0) << "not in the walk that made it";
  world.Step(1 / 60.f);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "spawned.Start"), 1);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "spawned.Update"), 1);
}

namespace {
struct Shape : Component {};
struct Round : Shape {};
struct Mark {  // not a component: found by a cross cast
  virtual ~Mark() = default;
};
struct MarkedRound : Round, Mark {};
}  // namespace

// Queries keep one list per type from their first use on: later components join it in creation
// order, destroyed ones leave it, base types and interfaces find what derives from them.
TEST_F(WorldTest, TypeQueriesFollowCreationAndDestruction) {
  Boot([](Scene& s) { s.CreateRoot("a")->AddComponent<Round>(); });
  EXPECT_EQ(world.FindObjectsOfType<Shape>().size(), 1u);
  EXPECT_EQ(world.FindObjectsOfType<Mark>().size(), 0u);
  Node* b = world.CreateNode("b");
  auto* marked = b->AddComponent<MarkedRound>();
  auto* plain = world.CreateNode("c")->AddComponent<Shape>();
  EXPECT_EQ(world.FindObjectsOfType<Shape>(), (std::vector<Shape*>{world.FindObjectOfType<Round>(), marked, plain}));
  EXPECT_EQ(world.FindObjectsOfType<Mark>(), (std::vector<Mark*>{static_cast<Mark*>(marked)}));
  EXPECT_EQ(b->GetComponent<Mark>(), static_cast<Mark*>(marked));
  b->SetActive(false);
  EXPECT_EQ(world.FindObjectsOfType<Round>().size(), 1u);
  EXPECT_EQ(world.FindObjectsOfType<Round>(true).size(), 2u);
  world.Destroy(b);
  world.Step(1 / 60.f);
  EXPECT_EQ(world.FindObjectsOfType<Shape>(true).size(), 2u);
  EXPECT_EQ(world.FindObjectOfType<Mark>(true), nullptr);
}

TEST_F(WorldTest, DelayedCallsRunInGameTimeUntilCancelledOrTheirOwnerIsGone) {
  Probe* p = nullptr;
  Boot([&](Scene& s) { p = s.CreateRoot("P")->AddComponent<Probe>("p"); });
  int once = 0, repeated = 0, cancelled = 0;
  p->Invoke(0.05f, [&] { ++once; });
  InvokeHandle every = p->InvokeRepeating(0.f, 0.1f, [&] { ++repeated; });
  InvokeHandle never = p->Invoke(0.02f, [&] { ++cancelled; });
  EXPECT_TRUE(p->IsInvoking(never));
  p->CancelInvoke(never);
  EXPECT_FALSE(never) << "a cancelled handle is empty";
  for (int i = 0; i < 27; ++i) world.Step(1 / 60.f);  // 0.45 s: calls due at 0, 0.1, ... 0.4
  EXPECT_EQ(once, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(repeated, 5);
  EXPECT_TRUE(p->IsInvoking(every));
  world.Destroy(&p->node());
  for (int i = 0; i < 30; ++i) world.Step(1 / 60.f);
  EXPECT_EQ(repeated, 5) << "the owner's end ends its calls";
}

// Every component in creation order, through many frames of destroys and new components (enough
// for the list of all components to drop its gaps more than once): the application's calls
// reach exactly the living ones, in that order, and the count and type queries agree.
TEST_F(WorldTest, TheListOfEveryComponentFollowsDestroysAndNewComponents) {
  struct Paused : Component {
    std::string tag;
    explicit Paused(std::string t) : tag(std::move(t)) {}
    void OnApplicationPause(bool) override { g_calls.push_back(tag); }
  };
  Boot([](Scene&) {});
  std::vector<std::pair<std::string, Ref<Paused>>> live;
  int made = 0;
  auto add = [&](Node* n) {
    std::string tag = "c" + std::to_string(made++);
    live.emplace_back(tag, n->AddComponent<Paused>(tag));
  };
  Node* holder = world.CreateNode("holder");
  for (int i = 0; i < 40; ++i) add(i % 2 ? holder : world.CreateNode("own"));
  const std::size_t others = world.componentCount() - live.size();
  for (int frame = 0; frame < 12; ++frame) {
    // Destroy every third one (a component, or a node with its component), then add a few.
    for (std::size_t i = frame % 3; i < live.size(); i += 3) {
      Paused* p = live[i].second.Get();
      if (&p->node() == holder) world.Destroy(p);
      else world.Destroy(&p->node());
    }
    world.Step(1 / 60.f);
    std::erase_if(live, [](const auto& e) { return !e.second.Get(); });
    for (int i = 0; i < 3; ++i) add(i % 2 ? holder : world.CreateNode("own"));

    g_calls.clear();
    world.NotifyApplicationPause(true);
    std::vector<std::string> expected;
    for (const auto& e : live) expected.push_back(e.first);
    ASSERT_EQ(g_calls, expected) << "frame " << frame;
    EXPECT_EQ(world.componentCount(), others + live.size()) << "frame " << frame;
    EXPECT_EQ(world.FindObjectsOfType<Paused>().size(), live.size()) << "frame " << frame;
  }
}
