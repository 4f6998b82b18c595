// Line drawer: a polyline drawn as a camera-facing ribbon with a width and colours that run
// from start to end; its material's "Dots" texture, scale and offset make dotted, flowing lines.
// Owner: a component on its node; the renderer only reads it.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/render/material.h"

namespace engine {

class LineRenderer : public Component {
 public:
  LineRenderer();

  // Points in world space, or in the node's space when useWorldSpace is false.
  bool useWorldSpace = true;
  float startWidth = 0.1f, endWidth = 0.1f;  // world units
  Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 1};
  // Stretch: the texture spans the line once; Tile: one texture tile per width of length.
  enum class TextureMode { Stretch, Tile } textureMode = TextureMode::Tile;
  std::shared_ptr<Material> material;  // defaults to a "Line" material

  int positionCount() const { return static_cast<int>(positions_.size()); }
  void SetPositionCount(int n);
  void SetPosition(int index, Vector3 p);  // ignored outside 0..count-1
  Vector3 GetPosition(int index) const;
  void SetPositions(std::vector<Vector3> points) { positions_ = std::move(points); }
  const std::vector<Vector3>& positions() const { return positions_; }
  // The points in world space.
  std::vector<Vector3> WorldPositions() const;

 private:
  std::vector<Vector3> positions_;
};

}  // namespace engine
