/*
 * Collects overlay layers into one Layout, bottom first, and answers pointer queries against the
 * result. A full-screen layer discards the controls gathered below it but keeps their boxes and
 * labels, which are still drawn underneath. Controls carry the builder's current source, so
 * SetSource has to be called before a source's pieces are added. Finish moves the layout out and
 * ends the builder's work.
 */
#include "engine/render/overlay.h"

#include <algorithm>

namespace engine::overlay {
namespace {

bool Inside(const Rect& r, Vector2 p) { return p.x >= r.x && p.x <= r.xMax() && p.y >= r.y && p.y <= r.yMax(); }

Rect Centred(float cx, float cy, float w, float h) { return {cx - w * 0.5f, cy - h * 0.5f, w, h}; }

constexpr float kHeldShade = 0.7f;  // a held control's colour, as a fraction of its own

const Color kDim{0, 0, 0, 0.6f};
const Color kPanel{0.97f, 0.97f, 0.98f, 1};
const Color kInk{0.13f, 0.14f, 0.17f, 1};
const Color kMuted{0.38f, 0.40f, 0.45f, 1};
const Color kPrimary{0.11f, 0.48f, 0.90f, 1};
const Color kSecondary{0.80f, 0.82f, 0.86f, 1};

// The dialog's measures, in reference pixels.
constexpr float kDialogWidth = 920, kDialogCorner = 40, kDialogPadding = 48, kTitleHeight = 90;
constexpr float kButtonHeight = 130, kButtonGap = 32, kButtonCorner = 36;
constexpr float kTitlePixels = 60, kBodyPixels = 34, kButtonPixels = 46;
constexpr float kDialogMaxWidthShare = 0.92f;  // of the screen's width

}  // namespace

Builder::Builder(int screenWidth, int screenHeight, ControlId pressed) : pressed_(std::move(pressed)) {
  // At least one pixel, so an empty window still gives a positive scale.
  w_ = static_cast<float>(std::max(screenWidth, 1));
  h_ = static_cast<float>(std::max(screenHeight, 1));
  // The smaller ratio lets the whole reference screen fit: 1920 x 1080 gives min(1.78, 0.5625) =
  // 0.5625.
  s_ = std::min(w_ / kReferenceWidth, h_ / kReferenceHeight);
}

// Call it before adding the layer's own controls, strip or back control, since it clears all
// three.
void Builder::FullScreen(Color c) {
  out_.controls.clear();
  out_.strip.reset();
  out_.back = {};
  out_.modal = true;
  out_.boxes.push_back({{0, 0, w_, h_}, c});
}

void Builder::AddBox(Rect r, Color c, float radius, bool circle) { out_.boxes.push_back({r, c, radius, circle}); }

void Builder::AddText(std::string text, Rect r, float refPixels, Color c) {
  // Only the glyph size is scaled; r is already in screen pixels. The box count fixes the label's
  // depth: added after two boxes, it is drawn above them and below the third.
  out_.labels.push_back({std::move(text), r, refPixels * s_, c, out_.boxes.size()});
}

void Builder::AddControl(Rect r, const std::string& name) { out_.controls.push_back({r, {source_, name}}); }

void Builder::AddStrip(Rect r) { out_.strip = r; }

void Builder::SetBack(const std::string& name) { out_.back = {source_, name}; }

// Source and name must both match, so an equal name from another source is not shown as held.
bool Builder::Pressed(const std::string& name) const { return pressed_ == ControlId{source_, name}; }

Color Builder::HeldColor(Color c, const std::string& name) const {
  if (!Pressed(name)) return c;
  return {c.r * kHeldShade, c.g * kHeldShade, c.b * kHeldShade, c.a};
}

void Builder::Button(Rect r, const DialogButton& button, bool primary) {
  Color fill = HeldColor(primary ? kPrimary : kSecondary, button.control);
  // Capped at half the height, so the corners cannot overlap on a low button.
  out_.boxes.push_back({r, fill, std::min(r.height * 0.5f, kButtonCorner * s_)});
  AddText(button.text, r, kButtonPixels, primary ? Color{1, 1, 1, 1} : kInk);
  AddControl(r, button.control);
}

void Builder::Dialog(const std::string& title, const std::string& body, float panelHeight,
                     const DialogButton& secondary, const DialogButton& primary) {
  FullScreen(kDim);
  const float s = s_;
  float pw = std::min(kDialogWidth * s, w_ * kDialogMaxWidthShare), ph = panelHeight * s;
  Rect panel = Centred(w_ * 0.5f, h_ * 0.5f, pw, ph);
  out_.boxes.push_back({panel, kPanel, kDialogCorner * s});
  float pad = kDialogPadding * s;
  // y grows upwards, so the title hangs from the panel's top edge while the buttons stand on its
  // bottom padding.
  AddText(title, {panel.x + pad, panel.yMax() - pad - kTitleHeight * s, pw - 2 * pad, kTitleHeight * s}, kTitlePixels,
          kInk);
  float buttonH = kButtonHeight * s, gap = kButtonGap * s;
  // At scale 1 and panel width 920 each button gets (920 - 96 - 32) / 2 = 396.
  float buttonW = (pw - 2 * pad - gap) * 0.5f;
  float by = panel.y + pad;
  // The body takes what is left between buttons and title. At scale 1 these use 380 pixels with
  // padding and gaps, so a panel 700 high leaves 320; panelHeight must exceed 380.
  Rect bodyRect{panel.x + pad, by + buttonH + gap, pw - 2 * pad,
                panel.yMax() - pad - kTitleHeight * s - gap - (by + buttonH + gap)};
  AddText(body, bodyRect, kBodyPixels, kMuted);
  Button({panel.x + pad, by, buttonW, buttonH}, secondary, false);
  Button({panel.x + pad + buttonW + gap, by, buttonW, buttonH}, primary, true);
}

ControlId ControlAt(const Layout& layout, Vector2 point) {
  // Walks backwards because later controls lie on top, so the last one placed wins an overlap.
  for (auto it = layout.controls.rbegin(); it != layout.controls.rend(); ++it)
    if (Inside(it->rect, point)) return it->control;
  return {};
}

bool Covers(const Layout& layout, Vector2 point) {
  // A modal layer takes the pointer even where it has no control.
  return layout.modal || (layout.strip && Inside(*layout.strip, point));
}

// Compares source and name but not the rectangle, so a control that moved in a rebuilt layout
// still counts.
bool Offers(const Layout& layout, const ControlId& control) {
  return std::any_of(layout.controls.begin(), layout.controls.end(),
                     [&](const ControlArea& c) { return c.control == control; });
}

}  // namespace engine::overlay
