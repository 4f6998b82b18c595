#include "engine/render/ui_layout_group.h"

#include <algorithm>
#include <vector>

#include "engine/core/node.h"
#include "engine/render/rect_transform.h"

namespace engine {

void LayoutGroup::Apply() {
  auto* own = GetComponent<RectTransform>();
  if (!own) return;
  auto& items = items_;
  items.clear();
  for (auto& child : node().children())
    if (child->activeSelf())
      if (auto* rt = child->GetComponent<RectTransform>()) items.push_back(rt);
  if (items.empty()) return;

  const Rect rect = own->LayoutRect();
  const Vector2 size{rect.width, rect.height};
  const Vector2 inner{std::max(0.f, size.x - paddingLeft - paddingRight),
                      std::max(0.f, size.y - paddingTop - paddingBottom)};
  const bool horizontal = axis == Axis::Horizontal;
  const int along = horizontal ? 0 : 1, across = 1 - along;
  const bool controlAlong = horizontal ? childControlWidth : childControlHeight;
  const bool controlAcross = horizontal ? childControlHeight : childControlWidth;
  const float gaps = spacing * static_cast<float>(items.size() - 1);
  const float share = std::max(0.f, (inner[along] - gaps) / static_cast<float>(items.size()));

  // Each child's size: its own, or the one the group gives it.
  auto& sizes = sizes_;
  sizes.clear();
  float total = gaps;
  for (RectTransform* rt : items) {
    Vector2 s = rt->LayoutSizeWithin(rect);  // its LayoutSize, the group resolved once
    if (controlAlong) s[along] = share;
    if (controlAcross) s[across] = inner[across];
    sizes.push_back(s);
    total += s[along];
  }

  // Along the line: rows start at the left, columns at the top; the free room is split by the
  // alignment. Positions are from the group's bottom-left corner.
  const Vector2 low{paddingLeft, paddingBottom};
  float cursor = horizontal ? low.x + (inner.x - total) * childAlignment.x
                            : low.y + inner.y - (inner.y - total) * (1 - childAlignment.y);
  for (std::size_t i = 0; i < items.size(); ++i) {
    RectTransform* rt = items[i];
    const Vector2 s = sizes[i];
    Vector2 centre;
    if (horizontal) {
      centre.x = cursor + s.x * 0.5f;
      cursor += s.x + spacing;
    } else {
      centre.y = cursor - s.y * 0.5f;
      cursor -= s.y + spacing;
    }
    centre[across] = low[across] + (inner[across] - s[across]) * childAlignment[across] + s[across] * 0.5f;
    // Pinned to the group's centre, the child's own pivot kept (so its scale tweens stay put).
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->sizeDelta = s;
    rt->anchoredPosition = centre - size * 0.5f + (rt->pivot - Vector2{0.5f, 0.5f}) * s;
  }
}

}  // namespace engine
