#include "engine/render/world_text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/rect_transform.h"
#include "engine/render/text.h"
#include "engine/render/ui_button.h"
#include "engine/render/ui_canvas.h"

namespace engine::world_text {

bool InWorld(const Node& node) {
  if (node.GetComponent<RectTransform>()) return false;
  if (auto* b = node.GetComponent<Button>(); b && b->rect.width > 0 && b->rect.height > 0) return false;
  Canvas* canvas = Canvas::Of(node);
  return !canvas || canvas->renderMode == RenderMode::WorldSpace;
}

Vector2 WorldSize(const Text& text) {
  if (text.text().empty()) return {0, 0};
  const float k = kUnitsPerPixel * std::fabs(text.node().lossyScale().y);
  if (const Font* font = Font::Default()) {
    Font::Layout lay = font->LayOut(text.text(), text.fontSize, Font::Align::Center, text.color);
    return {lay.width * k, lay.height * k};
  }
  // Without a font file: an average glyph is about 0.6 em wide.
  return {0.6f * text.fontSize * static_cast<float>(text.text().size()) * k, text.fontSize * k};
}

std::optional<Rect> ScreenRect(const Text& text, const Camera& camera) {
  const Vector2 size = WorldSize(text);
  if (size.x <= 0 || size.y <= 0) return std::nullopt;
  const Vector3 s = camera.WorldToScreenPoint(text.node().position());
  if (!(s.z > camera.nearClipPlane)) return std::nullopt;
  const float ppu = camera.orthographic
                        ? camera.pixelHeight() / (2 * std::max(camera.orthographicSize, 1e-4f))
                        : camera.pixelHeight() / (2 * s.z * std::tan(camera.fieldOfView * 0.5f * math::kDeg2Rad));
  const float w = size.x * ppu, h = size.y * ppu;
  return Rect{s.x - w * 0.5f, s.y - h * 0.5f, w, h};
}

float OverlapArea(const Rect& a, const Rect& b) {
  const float w = std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x);
  const float h = std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0.f;
}

bool Overlaps(const Rect& a, const Rect& b, float fraction) {
  const float smaller = std::min(a.width * a.height, b.width * b.height);
  return smaller > 0 && OverlapArea(a, b) > fraction * smaller;
}

}  // namespace engine::world_text
