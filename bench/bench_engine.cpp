// Engine frame cost and state-event raising.
#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "essential/game_state.h"

namespace {
struct Spinner : engine::Component {
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::Update;
  float angle = 0;
  void Update() override {
    angle += 90.0f * engine::Time::deltaTime();
    // Keeps the angle bounded over a long run; at normal time scale a 1/60 s step adds 1.5
    // degrees.
    if (angle > 360) angle -= 360;
  }
};

void BM_FrameWith1000UpdatingComponents(benchmark::State& state) {
  engine::World world;
  world.SetSceneList({{"Main", [](engine::Scene& s) {
                         for (int i = 0; i < 1000; ++i) s.CreateRoot("n")->AddComponent<Spinner>();
                       }}});
  world.Boot(0);
  // One untimed frame first, so work done only on the first step stays out of the measurement.
  world.Step(1 / 60.f);
  for (auto _ : state) world.Step(1 / 60.f);
  // Counts components rather than frames, so the reported rate is component updates per second.
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000UpdatingComponents);

struct Listener {
  int n = 0;
  void OnReady() { ++n; }
};

void BM_RaiseStateEventWith100Handlers(benchmark::State& state) {
  engine::World world;
  using morvik::essential::GameState;
  auto& obs = morvik::essential::GameStateObservable::Singleton();
  // Sized once and never grown, since the handlers bind to the elements' addresses.
  std::vector<Listener> listeners(100);
  for (auto& l : listeners) obs.Ready.Subscribe(engine::Bind(&l, &Listener::OnReady));
  for (auto _ : state) obs.Update(GameState::Ready);
  // Makes a handler's count observable so the optimiser cannot discard the increments.
  benchmark::DoNotOptimize(listeners[0].n);
}
BENCHMARK(BM_RaiseStateEventWith100Handlers);
}  // namespace

BENCHMARK_MAIN();
