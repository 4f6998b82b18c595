/*
 * Works out where interface elements appear, in what order they are drawn and which button lies
 * under a point. CollectElements marks the nodes that hold a component and their ancestors, walks
 * the scene trees through those nodes alone, and asks Place for each rectangle or centre. Drawing
 * order is the list's order, so ButtonAt reads the list from its end to meet the topmost element
 * first. The list holds plain pointers to components and must not outlive them.
 */
#include "engine/render/ui_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/rect_transform.h"
#include "engine/render/text.h"
#include "engine/render/ui_button.h"
#include "engine/render/ui_canvas.h"
#include "engine/render/ui_image.h"

namespace engine::ui {

float ScaleFactorFor(const Node& node) {
  if (Canvas* c = Canvas::Of(node)) return c->scaleFactor();
  // The floor of 1 keeps log2 finite for an empty screen. Averaging the logarithms gives the
  // geometric mean of both ratios: a 2160 by 1920 screen has ratios 2 and 1 and gets about 1.41.
  float w = std::log2(std::max(Screen::width(), 1) / kReferenceWidth);
  float h = std::log2(std::max(Screen::height(), 1) / kReferenceHeight);
  return std::exp2((w + h) * 0.5f);
}

std::optional<Placement> Place(const Node& node) {
  Placement p;
  if (auto* rt = node.GetComponent<RectTransform>()) {
    p.rect = rt->ScreenRect();
    p.sized = true;
    p.scale = rt->ScreenScale();
    return p;
  }
  if (auto* b = node.GetComponent<Button>(); b && b->rect.width > 0 && b->rect.height > 0) {
    p.rect = b->rect;
    p.sized = true;
    p.scale = ScaleFactorFor(node);
    return p;
  }
  Vector3 pos = node.position();
  float sy = std::fabs(node.lossyScale().y);
  Canvas* canvas = Canvas::Of(node);
  if (canvas && canvas->renderMode != RenderMode::WorldSpace) {
    p.rect = {pos.x, pos.y, 0, 0};
    p.scale = canvas->scaleFactor() * sy;
    return p;
  }
  Camera* cam = Camera::main();
  if (!cam) return std::nullopt;
  Vector3 s = cam->WorldToScreenPoint(pos);
  // Must come before the perspective division by s.z below, which only makes sense in front of the
  // camera.
  if (s.z < cam->nearClipPlane) return std::nullopt;
  // Pixels per world unit at that depth.
  float ppu = cam->orthographic
                  ? cam->pixelHeight() / (2 * std::max(cam->orthographicSize, 1e-4f))
                  : cam->pixelHeight() / (2 * s.z * std::tan(cam->fieldOfView * 0.5f * math::kDeg2Rad));
  p.rect = {s.x, s.y, 0, 0};
  // An orthographic camera of size 5 on 1920 pixels shows 192 pixels per unit, so a reference
  // pixel takes 1.92 screen pixels at node scale 1.
  p.scale = ppu * 0.01f * sy;
  p.world = true;
  p.depth = s.z;
  return p;
}

namespace {

// The nodes that hold an interface component and their ancestors, sorted: the walk below goes
// only down these (a course has thousands of nodes and a few dozen interface ones).
struct Marked {
  std::vector<engine::Image*> images;
  std::vector<engine::Button*> buttons;
  std::vector<engine::Text*> texts;
  std::vector<const Node*> nodes;
  // Binary search by address, so nodes must already be sorted; CollectElements does that before
  // the first Walk.
  bool Has(const Node& n) const { return std::binary_search(nodes.begin(), nodes.end(), &n); }
  template <class T>
  void Add(const std::vector<T*>& components) {
    for (const T* c : components)
      for (const Node* n = &c->node(); n; n = n->parent()) nodes.push_back(n);
  }
};

void Walk(const Node& node, const Marked& marked, std::vector<Element>& out) {
  // Leaving here skips the whole subtree: an unmarked node has no marked descendant, since Add
  // marks every ancestor.
  if (!marked.Has(node) || !node.activeInHierarchy()) return;
  auto* image = node.GetComponent<engine::Image>();
  auto* button = node.GetComponent<engine::Button>();
  auto* text = node.GetComponent<engine::Text>();
  bool any = (image && image->enabled()) || (button && button->enabled()) || (text && text->enabled());
  if (any) {
    if (auto placement = Place(node)) {
      if (image && image->enabled()) out.push_back({Element::Image, image, *placement});
      if (button && button->enabled()) out.push_back({Element::Button, button, *placement});
      if (text && text->enabled()) out.push_back({Element::Text, text, *placement});
    } else if (button && button->enabled()) {
      out.push_back({Element::Button, button, Placement{}});  // still clickable (whole screen)
    }
  }
  for (auto& child : node.children()) Walk(*child, marked, out);
}

}  // namespace

std::vector<Element> CollectElements() {
  std::vector<Element> all;
  World* w = World::CurrentOrNull();
  if (!w) return all;
  thread_local Marked marked;
  w->FindObjectsOfType(marked.images);
  w->FindObjectsOfType(marked.buttons);
  w->FindObjectsOfType(marked.texts);
  // Add appends, and the storage outlives the call, so the last call's addresses must go first.
  marked.nodes.clear();
  marked.Add(marked.images);
  marked.Add(marked.buttons);
  marked.Add(marked.texts);
  std::sort(marked.nodes.begin(), marked.nodes.end());
  marked.nodes.erase(std::unique(marked.nodes.begin(), marked.nodes.end()), marked.nodes.end());
  // In hierarchy order: the loaded scenes, then the persistent one.
  for (Scene* s : w->loadedScenes())
    for (auto& r : s->roots()) Walk(*r, marked, all);
  for (auto& r : w->persistentScene().roots()) Walk(*r, marked, all);
  // World elements first, far to near, so nearer ones cover farther ones; the screen overlay
  // keeps hierarchy order on top.
  std::vector<Element> world, screen;
  for (auto& e : all) (e.placement.world ? world : screen).push_back(e);
  // Stable, so elements of equal depth, such as the image and text of one node, keep the order
  // Walk gave them.
  std::stable_sort(world.begin(), world.end(),
                   [](const Element& a, const Element& b) { return a.placement.depth > b.placement.depth; });
  world.insert(world.end(), screen.begin(), screen.end());
  return world;
}

Button* ButtonAt(const std::vector<Element>& elements, Vector2 point) {
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    if (it->kind != Element::Button) continue;
    auto* b = static_cast<engine::Button*>(it->component);
    // A button that is not interactable is passed over, so the press can reach one beneath it.
    if (!b->isActiveAndEnabled() || !b->interactable) continue;
    const Placement& p = it->placement;
    bool inside;
    if (p.sized) {
      inside = point.x >= p.rect.x && point.x <= p.rect.xMax() && point.y >= p.rect.y && point.y <= p.rect.yMax();
    } else if (b->rect.width <= 0 || b->rect.height <= 0) {
      inside = true;  // an unsized button covers the screen
    } else {
      inside = b->Contains(point.x, point.y);
    }
    if (inside) return b;
  }
  return nullptr;
}

Button* ButtonAt(Vector2 point) { return ButtonAt(CollectElements(), point); }

float FitTextPixels(float pixels, float width, const Placement& placement) {
  if (!placement.sized || width <= 0) return pixels;
  constexpr float kMargin = 0.92f;  // of the rectangle's width the label may fill
  // A label 230 wide in a rectangle of 200 may fill 184, so fit is 0.8 and 48 pixels become 38.4.
  const float fit = placement.rect.width * kMargin / width;
  return fit < 1 ? pixels * std::max(0.f, fit) : pixels;
}

}  // namespace engine::ui
