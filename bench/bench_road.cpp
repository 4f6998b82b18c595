// The road of the longest course (level 33 on: 300 units): mirroring the course curve into the
// spline and bending the road section along it with its collider, the whole rebuild through the
// tiling with the frame that follows (node swap, physics shape), and sampling the spline by distance.
#include <benchmark/benchmark.h>

#include "content/course.h"
#include "content/layers.h"
#include "content/palette.h"
#include "content/road.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/world_bend.h"
#include "engine/spline_mesh/mesh_bender.h"
#include "engine/spline_mesh/spline.h"
#include "kit/mesh/curve_mesh.h"
#include "kit/mesh/spline_tiling_ex.h"

using namespace engine;

namespace {
constexpr int kLevel = 33;

struct Road {
  World world;
  Node* courseNode = nullptr;
  Node* road = nullptr;

  Road() {
    content::RegisterLayers();
    world.SetSceneList({{"Main", [this](Scene& s) {
                           courseNode = s.CreateRoot("Course");
                           content::BuildCourseCurve(*courseNode->AddComponent<Curve>(), content::CourseLength(kLevel),
                                                     kLevel);
                           courseNode->AddComponent<CurveMath>();
                           road = content::BuildRoad(*s.CreateRoot("Frame"), *courseNode,
                                                     *content::Palette::Make(static_cast<int>(BendType::Runner)));
                         }}});
    world.Boot(0);
    world.Step(1.f / 60);  // the tiling's first frame builds the road
  }
  Spline& spline() const { return *road->GetComponent<Spline>(); }
  MeshBender& bender() const { return *road->GetComponentInChildren<MeshBender>(); }
};

// A changed course: the spline takes new nodes from the curve and the section is bent again,
// with the collider's copy of the mesh.
void BM_RoadBuild300(benchmark::State& state) {
  Road r;
  auto* mirror = r.courseNode->GetComponent<morvik::kit::CurveMesh>();
  Spline& spline = r.spline();
  MeshBender& bender = r.bender();
  for (auto _ : state) {
    spline.ClearNodes();
    mirror->UpdateSpline();
    bender.Compute();
    benchmark::DoNotOptimize(bender.result()->vertexCount());
  }
  state.counters["length"] = spline.length();
  state.counters["vertices"] = static_cast<double>(bender.result()->vertexCount());
}
BENCHMARK(BM_RoadBuild300)->Unit(benchmark::kMicrosecond);

// The tiling's whole rebuild and the frame after it: a new segment node, the old one destroyed,
// and the physics shape of the new collider made at the next query.
void BM_RoadRebuildWithFrame300(benchmark::State& state) {
  Road r;
  auto* tiling = r.road->GetComponent<morvik::kit::SplineTilingEx>();
  for (auto _ : state) {
    tiling->CreateMeshs();
    r.world.Step(1.f / 60);
    Physics::SyncTransforms();
  }
}
BENCHMARK(BM_RoadRebuildWithFrame300)->Unit(benchmark::kMicrosecond);

void BM_SplineSampleAtDistance(benchmark::State& state) {
  Road r;
  const Spline& spline = r.spline();
  const float total = spline.length();
  float d = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(spline.SampleAtDistance(d));
    d += 7.31f;
    if (d > total) d -= total;
  }
  state.counters["curves"] = spline.curveCount();
}
BENCHMARK(BM_SplineSampleAtDistance);
}  // namespace

BENCHMARK_MAIN();
