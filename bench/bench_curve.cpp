// Curve math on a course-sized curve: 40 points 15 units apart along +z with gentle side bends
// (about 600 units), smooth handles.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/curve/curve.h"
#include "engine/curve/curve_math.h"

using namespace engine;

namespace {

struct Course {
  World world;
  Node* node = nullptr;
  Curve* curve = nullptr;
  CurveMath* math = nullptr;

  Course() {
    world.SetSceneList({{"Main", [](Scene&) {}}});
    world.Boot(0);
    node = world.CreateNode("Course");
    curve = node->AddComponent<Curve>();
    math = node->AddComponent<CurveMath>();
    constexpr int kPoints = 40;
    auto at = [](int i) { return Vector3{4 * std::sin(i * 0.35f), 0.5f * std::sin(i * 0.2f), 15.f * i}; };
    for (int i = 0; i < kPoints; ++i) {
      Vector3 handle = (at(i + 1) - at(i - 1)) / 6.f;
      curve->AddPoint({at(i), CurveControlType::BezierSymmetrical, -handle, handle});
    }
  }
};

void BM_CurvePositionByDistance(benchmark::State& state) {
  Course course;  // one World at a time: each run builds its own
  CurveMath* math = course.math;
  const float total = math->TotalLength();
  float d = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(math->CalcPositionByDistance(d));
    d += 7.31f;
    if (d > total) d -= total;
  }
  state.counters["length"] = total;
}
BENCHMARK(BM_CurvePositionByDistance);

void BM_CurvePositionAndTangentByDistance(benchmark::State& state) {
  Course course;  // one World at a time: each run builds its own
  CurveMath* math = course.math;
  const float total = math->TotalLength();
  float d = 0;
  Vector3 tangent;
  for (auto _ : state) {
    benchmark::DoNotOptimize(math->CalcPositionAndTangentByDistance(d, tangent));
    benchmark::DoNotOptimize(tangent);
    d += 7.31f;
    if (d > total) d -= total;
  }
}
BENCHMARK(BM_CurvePositionAndTangentByDistance);

// A point edit forces a rebuild of the arc-length table on the next query.
void BM_CurveRebuildAfterPointEdit(benchmark::State& state) {
  Course c;
  const Vector3 p = c.curve->PositionLocal(20);
  float wiggle = 0;
  for (auto _ : state) {
    wiggle = wiggle > 0 ? 0.f : 0.01f;
    c.curve->SetPositionLocal(20, p + Vector3{wiggle, 0, 0});
    benchmark::DoNotOptimize(c.math->TotalLength());
  }
}
BENCHMARK(BM_CurveRebuildAfterPointEdit);

// The course's node moving every frame (a moving frame) must not cost a rebuild.
void BM_CurvePositionWhileNodeMoves(benchmark::State& state) {
  Course c;
  const float total = c.math->TotalLength();
  float d = 0, z = 0;
  for (auto _ : state) {
    z -= 0.1f;
    c.node->SetPosition({0, 0, z});
    benchmark::DoNotOptimize(c.math->CalcPositionByDistance(d));
    d += 7.31f;
    if (d > total) d -= total;
  }
}
BENCHMARK(BM_CurvePositionWhileNodeMoves);

void BM_CurveClosestPoint(benchmark::State& state) {
  Course course;  // one World at a time: each run builds its own
  CurveMath* math = course.math;
  float z = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(math->CalcPositionByClosestPoint({2, 1, z}));
    z = z > 580 ? 0.f : z + 13.7f;
  }
}
BENCHMARK(BM_CurveClosestPoint);

}  // namespace

BENCHMARK_MAIN();
