// The desktop plug-ins' own screens, drawn over the game in a window: the consent dialog, a shown
// full-screen ad with its close control, the banner strip and the exit dialog. This file only lays
// them out and hit-tests them (screen pixels, origin bottom-left); the renderer draws a Layout and
// the windowed player feeds it the pointer and answers the plug-ins.
// Owner: plain values; a Layout is rebuilt whenever what is shown changes.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/screen.h"
#include "engine/math/math.h"

namespace engine::overlay {

// What the plug-ins show right now.
struct State {
  bool consent_dialog = false;
  std::string full_screen_ad;  // format name of the open full-screen ad ("interstitial", ...); "" none
  bool banner = false;         // the banner strip is on screen
  bool banner_top = false;     // at the top of the screen (else at the bottom)
  bool exit_dialog = false;
  friend bool operator==(const State&, const State&) = default;
};

// The controls a player can press on the overlays.
enum class Control { None, Accept, Refuse, CloseAd, ExitConfirm, ExitCancel };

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
  Control control = Control::None;
};

struct Layout {
  std::vector<Box> boxes;        // in drawing order
  std::vector<Label> labels;     // in drawing order, each placed among the boxes by `after`
  std::vector<ControlArea> controls;  // only those not covered by a later full-screen layer
  bool modal = false;            // some layer covers the whole screen
  std::optional<Rect> strip;     // the banner, when no full-screen layer covers it
  bool empty() const { return boxes.empty() && labels.empty(); }
};

// The overlays for `state` on a screen of the given size, bottom to top: banner, full-screen ad,
// consent dialog, exit dialog. `pressed` is drawn held down.
Layout LayOut(const State& state, int screenWidth, int screenHeight, Control pressed = Control::None);

// The control under `point`, topmost first; None when there is none.
Control ControlAt(const Layout& layout, Vector2 point);
// Whether a pointer at `point` lands on an overlay (and so must not reach the game).
bool Covers(const Layout& layout, Vector2 point);

// A control's name for the trace and logs ("accept", "close_ad", ...).
const char* ControlName(Control control);

}  // namespace engine::overlay
