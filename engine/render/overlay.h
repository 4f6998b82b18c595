// Screens drawn over the game in a window: the layers that outside code (the desktop plug-ins)
// shows, built bottom layer first with a Builder and hit-tested here (screen pixels, origin
// bottom-left). This file knows only boxes, text, controls and the standard dialog; what each
// layer shows is its source's business. The renderer draws a Layout; the player feeds it the
// pointer and hands a pressed control back to the source that placed it.
// Owner: plain values; a Layout is rebuilt whenever the player asks.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/screen.h"
#include "engine/math/math.h"

namespace engine::overlay {

// Overlays are laid out for this reference screen and scaled to the real one (pixels).
inline constexpr float kReferenceWidth = 1080.f;
inline constexpr float kReferenceHeight = 1920.f;

// A control on an overlay: the source that placed it (the player's index) and its name, which
// the trace's click event reports ("accept", "close_ad", ...). An empty name is no control.
struct ControlId {
  int source = -1;
  std::string name;
  bool empty() const { return name.empty(); }
  friend bool operator==(const ControlId&, const ControlId&) = default;
};

struct Box {
  Rect rect;
  Color color;
  float radius = 0;  // corner radius in screen pixels; 0: square corners
  bool circle = false;
};

struct Label {
  std::string text;  // may hold several lines ('\n'), each centred
  Rect rect;         // the text block is centred in this rectangle
  float pixels = 40; // glyph size in screen pixels
  Color color{1, 1, 1, 1};
  std::size_t after = 0;  // drawn after this many of the layout's boxes (and before the rest)
};

struct ControlArea {
  Rect rect;
  ControlId control;
};

struct Layout {
  std::vector<Box> boxes;        // in drawing order
  std::vector<Label> labels;     // in drawing order, each placed among the boxes by `after`
  std::vector<ControlArea> controls;  // only those not covered by a later full-screen layer
  bool modal = false;            // some layer covers the whole screen
  std::optional<Rect> strip;     // a strip that keeps pointers (a banner), when no full-screen layer covers it
  ControlId back;                // what the back key presses while the top full-screen layer is shown
  bool empty() const { return boxes.empty() && labels.empty(); }
};

// Builds a Layout, bottom layer first. Sizes given in reference pixels are scaled by scale().
class Builder {
 public:
  // `pressed` is drawn held down.
  Builder(int screenWidth, int screenHeight, ControlId pressed = {});

  float width() const { return w_; }
  float height() const { return h_; }
  float scale() const { return s_; }  // screen pixels per reference pixel
  // The source whose pieces follow (its index in the player's list).
  void SetSource(int source) { source_ = source; }

  // A layer over the whole screen: nothing below it can be pressed any more.
  void FullScreen(Color c);
  void AddBox(Rect r, Color c, float radius = 0, bool circle = false);
  void AddText(std::string text, Rect r, float refPixels, Color c);
  void AddControl(Rect r, const std::string& name);
  void AddStrip(Rect r);
  // The back key presses this control while the current full-screen layer is on top.
  void SetBack(const std::string& name);
  bool Pressed(const std::string& name) const;
  // `c`, darkened while the control is held.
  Color HeldColor(Color c, const std::string& name) const;

  struct DialogButton {
    std::string control, text;
  };
  // A dialog panel centred on a dimmed screen: title, body text and two buttons, the primary one
  // on the right. Heights in reference pixels.
  void Dialog(const std::string& title, const std::string& body, float panelHeight, const DialogButton& secondary,
              const DialogButton& primary);

  Layout Finish() { return std::move(out_); }

 private:
  void Button(Rect r, const DialogButton& button, bool primary);

  Layout out_;
  float w_, h_, s_;
  ControlId pressed_;
  int source_ = -1;
};

// The control under `point`, topmost first; empty when there is none.
ControlId ControlAt(const Layout& layout, Vector2 point);
// Whether a pointer at `point` lands on an overlay (and so must not reach the game).
bool Covers(const Layout& layout, Vector2 point);
// Whether the layout still offers `control`.
bool Offers(const Layout& layout, const ControlId& control);

}  // namespace engine::overlay
