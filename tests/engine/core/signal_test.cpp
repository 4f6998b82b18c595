// Signals: connections keep the event rules (append, last-equal removal, snapshot raise) and a
// component's subscriptions end before its OnDestroy without any unsubscribe of its own.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/event/signal.h"

using namespace engine;

namespace {
struct Host {
  Signal<Host, int> changed;
  void Raise(int v) { changed.Raise(v); }
};

struct Listener {
  std::vector<std::string>* log;
  std::string name;
  void On(int v) { log->push_back(name + std::to_string(v)); }
};

// Listens to a host's signal; writes down what it sees, also from inside its OnDestroy.
struct Record {
  std::vector<int> seen;
  std::size_t handlersAtDestroy = 99;
};
struct Subscriber : Component {
  Subscriber(Host* h, Record* r) : host(h), record(r) {}
  Host* host;
  Record* record;
  void Awake() override { Listen(host->changed, &Subscriber::OnChanged); }
  void OnDestroy() override {
    record->handlersAtDestroy = host->changed.Count();
    host->Raise(-1);  // does not reach this component any more
  }
  void OnChanged(int v) { record->seen.push_back(v); }
};
}  // namespace

TEST(SignalTest, ConnectionsKeepTheOrderDuplicateAndLastEqualRules) {
  std::vector<std::string> log;
  Host host;
  Listener a{&log, "a"}, b{&log, "b"};
  Connection first = host.changed.Connect(&a, &Listener::On);
  Connection middle = host.changed.Connect(&b, &Listener::On);
  Connection second = host.changed.Connect(&a, &Listener::On);  // a duplicate runs twice
  host.Raise(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a1"}));

  // Releasing either of a's connections removes the last equal handler: a, b remain in order.
  log.clear();
  first.Release();
  host.Raise(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a2", "b2"}));
  EXPECT_FALSE(first.Connected());

  // A moved connection still owns its subscription; destroying it ends it.
  log.clear();
  {
    Connection moved = std::move(middle);
    EXPECT_FALSE(middle.Connected());
  }
  host.Raise(3);
  EXPECT_EQ(log, (std::vector<std::string>{"a3"}));
}

TEST(SignalTest, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
  std::vector<std::string> log;
  Host host;
  Listener late{&log, "late"};
  Connection added, doomed;
  Connection adder = host.changed.Connect(&host, [&](int v) {
    log.push_back("adder" + std::to_string(v));
    if (!added.Connected()) added = host.changed.Connect(&late, &Listener::On);
    doomed.Release();  // a later handler released now still runs in this raise
  });
  doomed = host.changed.Connect(&host, [&](int v) { log.push_back("doomed" + std::to_string(v)); });
  host.Raise(1);
  host.Raise(2);
  EXPECT_EQ(log, (std::vector<std::string>{"adder1", "doomed1", "adder2", "late2"}));
}

TEST(SignalTest, AConnectionOutlivingItsSignalReleasesNothing) {
  Connections kept;
  std::vector<std::string> log;
  Listener a{&log, "a"};
  {
    Host host;
    kept.Add(host.changed.Connect(&a, &Listener::On));
    host.Raise(1);
  }
  kept.Release();  // the signal is gone: nothing to undo, nothing to crash on
  EXPECT_TRUE(kept.empty());
  EXPECT_EQ(log, (std::vector<std::string>{"a1"}));
}

TEST(SignalTest, AComponentsSubscriptionsEndBeforeItsOnDestroy) {
  World world;
  Host host;
  Record record;
  Node* node = nullptr;
  world.SetSceneList({{"Main", [&](Scene& s) {
                         node = s.CreateRoot("sub");
                         node->AddComponent<Subscriber>(&host, &record);
                       }}});
  world.Boot(0);
  host.Raise(1);
  world.Destroy(node);
  host.Raise(2);  // destruction takes effect at the end of the frame: still subscribed
  world.Step(1 / 60.f);
  host.Raise(3);
  EXPECT_EQ(record.seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(record.handlersAtDestroy, 0u);
  EXPECT_EQ(host.changed.Count(), 0u);
}
