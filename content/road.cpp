#include "content/road.h"

#include <cmath>
#include <vector>

#include "content/layers.h"
#include "engine/spline_mesh/spline.h"
#include "game/course/road.h"
#include "kit/mesh/curve_mesh.h"
#include "kit/mesh/spline_tiling_ex.h"

namespace content {

namespace {
// The road's section, made once and shared by every level (the palette's colours never change).
std::shared_ptr<const engine::Mesh> RoadSection(const Palette& p) {
  static const std::shared_ptr<const engine::Mesh> section = RoadSectionMesh(
      kRoadHalfWidth, kRoadSectionLength, kRoadCamber, kRoadLineWidth, kRoadDepth, p.grass->color(), p.roadLine->color());
  return section;
}
}  // namespace

std::shared_ptr<engine::Mesh> RoadSectionMesh(float halfWidth, float length, float camber, float lineWidth, float depth,
                                              engine::Color surface, engine::Color edge) {
  // Across the top, left to right: the edge line, the surface in four bands, the other edge line.
  // Points where colours change are doubled so that each band keeps its own colour.
  const float inner = halfWidth - lineWidth;
  struct Column {
    float x;
    engine::Color color;
  };
  const std::vector<Column> top{{-halfWidth, edge}, {-inner, edge},   {-inner, surface}, {-inner / 2, surface},
                                {0, surface},       {inner / 2, surface}, {inner, surface},  {inner, edge},
                                {halfWidth, edge}};
  auto height = [&](float x) { return camber * (1 - (x / halfWidth) * (x / halfWidth)); };
  auto slope = [&](float x) { return -2 * camber * x / (halfWidth * halfWidth); };

  std::vector<engine::Vector3> v, n;
  std::vector<engine::Vector4> t;
  std::vector<engine::Color> c;
  std::vector<engine::Vector2> uv;
  std::vector<uint32_t> tri;
  for (float z : {0.f, length})
    for (const Column& col : top) {
      v.push_back({col.x, height(col.x), z});
      n.push_back(glm::normalize(engine::Vector3{-slope(col.x), 1, 0}));
      t.push_back({glm::normalize(engine::Vector3{1, slope(col.x), 0}), 1});
      c.push_back(col.color);
      uv.push_back({(col.x + halfWidth) / (2 * halfWidth), z / length});
    }
  const auto row = static_cast<uint32_t>(top.size());
  for (uint32_t i = 0; i + 1 < row; ++i) {
    if (top[i].x == top[i + 1].x) continue;  // a colour change, not a band
    const uint32_t a = i, b = i + 1, a1 = row + i, b1 = row + i + 1;
    tri.insert(tri.end(), {a, a1, b, b, a1, b1});  // clockwise seen from above
  }
  // The walls, facing out to the sides.
  for (float side : {-1.f, 1.f}) {
    const auto base = static_cast<uint32_t>(v.size());
    for (float z : {0.f, length})
      for (float y : {height(halfWidth), -depth}) {
        v.push_back({side * halfWidth, y, z});
        n.push_back({side, 0, 0});
        t.push_back({0, 0, side, 1});
        c.push_back(edge);
        uv.push_back({side < 0 ? 0.f : 1.f, z / length});
      }
    // base: (z0 top, z0 bottom, z1 top, z1 bottom)
    if (side > 0)
      tri.insert(tri.end(), {base, base + 2, base + 1, base + 1, base + 2, base + 3});
    else
      tri.insert(tri.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
  }
  auto mesh = std::make_shared<engine::Mesh>("RoadSection");
  mesh->SetVertices(std::move(v));
  mesh->SetNormals(std::move(n));
  mesh->SetTangents(std::move(t));
  mesh->SetColors(std::move(c));
  mesh->SetUV(std::move(uv));
  mesh->SetTriangles(std::move(tri), 0);
  return mesh;
}

namespace {
// A spline on `node` with the road section tiled along all of it, with a collider, into the
// segment below `node`/"Segments".
engine::Spline* AddRoadTiling(engine::Node& node, const Palette& p) {
  auto* spline = node.AddComponent<engine::Spline>();
  engine::Node* segments = node.CreateChild("Segments");
  segments->SetLayer(node.layer());
  auto* tiling = node.AddComponent<morvik::kit::SplineTilingEx>();
  tiling->Spline = spline;
  tiling->Segments = segments;
  tiling->CurveSpace = false;
  tiling->CurveSettings.FillingMode = engine::FillingMode::Repeat;
  tiling->MeshRendererSettings.Mesh = RoadSection(p);
  tiling->SetMaterials({p.road});
  tiling->ColliderSettings.GenerateCollider = true;
  return spline;
}
}  // namespace

engine::Node* BuildRoad(engine::Node& parent, engine::Node& courseNode, const Palette& p) {
  engine::Node* road = parent.CreateChild("Road");
  road->SetLayer(Layer(morvik::game::Road::cLayer));
  road->AddComponent<morvik::game::Road>();
  auto* mirror = courseNode.AddComponent<morvik::kit::CurveMesh>();
  mirror->Spline = AddRoadTiling(*road, p);
  mirror->UpdateSpline();

  // The stretch behind the first racket, straight along the course's start, so the camera never
  // sees the road begin. It ends on the course road's first row, edge to edge.
  const engine::Curve& curve = *courseNode.GetComponent<engine::Curve>();
  if (curve.pointsCount() > 0) {
    const engine::Vector3 start = road->InverseTransformPoint(curve.PositionWorld(0));
    const engine::Vector3 ahead{0, 0, kRoadApproach / 3};
    engine::Node* approach = road->CreateChild("Approach");
    approach->SetLayer(road->layer());
    const engine::Vector3 from = start - engine::Vector3{0, 0, kRoadApproach};
    AddRoadTiling(*approach, p)->SetNodes({{from, from + ahead}, {start, start + ahead}});
  }
  return road;
}

}  // namespace content
