// A rectangle of the world seen by an orthographic camera: centre, size and the four edges.
// Value type, no ownership. The edges follow the centre and size through the constructors and the
// Position, Width and Height setters; each edge setter moves that edge only.
#pragma once
#include "engine/math/math.h"

namespace morvik::essential {

class OrthographicRange {
 public:
  OrthographicRange() = default;
  OrthographicRange(engine::Vector3 position, float width, float height)
      : m_Position(position), m_Width(width), m_Height(height) {
    UpdateEdges();
  }

  engine::Vector3 Position() const { return m_Position; }
  float Width() const { return m_Width; }
  float Height() const { return m_Height; }
  void SetPosition(engine::Vector3 p) {
    m_Position = p;
    UpdateEdges();
  }
  void SetWidth(float w) {
    m_Width = w;
    UpdateEdges();
  }
  void SetHeight(float h) {
    m_Height = h;
    UpdateEdges();
  }

  // World units.
  float Top = 0, Bottom = 0, Left = 0, Right = 0;

 private:
  void UpdateEdges() {
    Top = m_Position.y + m_Height / 2;
    Bottom = m_Position.y - m_Height / 2;
    Left = m_Position.x - m_Width / 2;
    Right = m_Position.x + m_Width / 2;
  }
  engine::Vector3 m_Position{0, 0, 0};
  float m_Width = 0, m_Height = 0;
};

}  // namespace morvik::essential
