// One physics step on a course-sized scene: 500 trigger prizes (unit boxes, 5 across, 1.2 units
// apart along z, 120 units of course) and one kinematic ball of radius 0.3 flying through them
// at 6 units per second. Variants: the course standing still, the course moving under a shared
// frame while the ball stays (every collider moves every step), and a ray cast over the course.
#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "engine/physics/physics.h"

using namespace engine;

namespace {

struct Counter : Component {
  int64_t* enters = nullptr;
  void OnTriggerEnter(Collider&) override { ++*enters; }
};

struct Course {
  static constexpr int kPrizes = 500;
  static constexpr float kSpacing = 1.2f;
  World world;
  Node* frame = nullptr;
  Node* ball = nullptr;
  int64_t enters = 0;

  Course() {
    world.SetSceneList({{"Main", [](Scene&) {}}});
    world.Boot(0);
    frame = world.CreateNode("Frame");
    for (int i = 0; i < kPrizes; ++i) {
      Node* prize = frame->CreateChild("Prize");
      prize->SetLocalPosition({(i % 5 - 2) * 1.2f, 1.f, (i / 5) * kSpacing});
      prize->SetLocalScale({0.6f, 0.6f, 0.6f});
      prize->AddComponent<BoxCollider>()->SetTrigger(true);
    }
    ball = world.CreateNode("Ball");
    ball->AddComponent<Body>()->SetKinematic(true);
    ball->AddComponent<SphereCollider>()->SetRadius(0.3f);
    ball->AddComponent<Counter>()->enters = &enters;
    ball->SetPosition({0, 1, -2});
    world.Step(0.02f);
  }
  float length() const { return (kPrizes / 5) * kSpacing; }
};

constexpr float kStep = 6.f * 0.02f;  // ball travel per physics step

void BM_PhysicsStep_500Triggers_MovingBall(benchmark::State& state) {
  Course c;
  float z = -2;
  for (auto _ : state) {
    z += kStep;
    if (z > c.length() + 2) z = -2;
    c.ball->SetPosition({0, 1, z});
    c.world.Step(0.02f);  // exactly one physics step
  }
  state.counters["enters/step"] = benchmark::Counter(static_cast<double>(c.enters) / state.iterations());
}
BENCHMARK(BM_PhysicsStep_500Triggers_MovingBall);

void BM_PhysicsStep_500Triggers_MovingCourse(benchmark::State& state) {
  Course c;
  float z = 2;
  for (auto _ : state) {
    z -= kStep;
    if (z < -c.length() - 2) z = 2;
    c.frame->SetPosition({0, 0, z});  // every prize moves; the ball stands still
    c.world.Step(0.02f);
  }
  state.counters["enters/step"] = benchmark::Counter(static_cast<double>(c.enters) / state.iterations());
}
BENCHMARK(BM_PhysicsStep_500Triggers_MovingCourse);

void BM_Raycast_500Colliders(benchmark::State& state) {
  Course c;
  float x = -3;
  for (auto _ : state) {
    x = x > 3 ? -3 : x + 0.01f;
    benchmark::DoNotOptimize(Physics::Raycast({x, 1, -5}, {0, 0, 1}, 200));
  }
}
BENCHMARK(BM_Raycast_500Colliders);

}  // namespace

BENCHMARK_MAIN();
