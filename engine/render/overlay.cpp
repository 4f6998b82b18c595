/*
 * Turns the overlay State into boxes, labels and pressable areas, then answers hit tests against
 * that result. LayOut adds the layers from bottom to top through one Builder, and each full-screen
 * layer discards the controls and strip collected so far, so only the uppermost one can be
 * pressed. Sizes are mostly written in reference pixels and multiplied by `s`. y grows upwards, so
 * yMax() is a rectangle's top edge.
 */
#include "engine/render/overlay.h"

#include <algorithm>

namespace engine::overlay {
namespace {

bool Inside(const Rect& r, Vector2 p) { return p.x >= r.x && p.x <= r.xMax() && p.y >= r.y && p.y <= r.yMax(); }

Rect Centred(float cx, float cy, float w, float h) { return {cx - w * 0.5f, cy - h * 0.5f, w, h}; }

Color Darker(Color c, bool pressed) {
  if (!pressed) return c;
  return {c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, c.a};
}

const Color kDim{0, 0, 0, 0.6f};
const Color kPanel{0.97f, 0.97f, 0.98f, 1};
const Color kInk{0.13f, 0.14f, 0.17f, 1};
const Color kMuted{0.38f, 0.40f, 0.45f, 1};
const Color kPrimary{0.11f, 0.48f, 0.90f, 1};
const Color kSecondary{0.80f, 0.82f, 0.86f, 1};

struct Builder {
  Layout out;
  float w, h, s;  // screen size, pixels per reference pixel (1080 x 1920 reference)
  Control pressed;

  // A layer over the whole screen: nothing below it can be pressed any more.
  void FullScreen(Color c) {
    // Boxes and labels already added stay and are drawn beneath this layer; only what can be
    // pressed is dropped. A layer must therefore call this before it adds its own buttons.
    out.controls.clear();
    out.strip.reset();
    out.modal = true;
    out.boxes.push_back({{0, 0, w, h}, c});
  }

  void Text(std::string text, Rect r, float refPixels, Color c) {
    // The current box count places the label over the boxes added so far and under later ones, so
    // add a label after the box it sits on.
    out.labels.push_back({std::move(text), r, refPixels * s, c, out.boxes.size()});
  }

  void Button(Rect r, Control control, const std::string& text, bool primary) {
    Color fill = Darker(primary ? kPrimary : kSecondary, pressed == control);
    out.boxes.push_back({r, fill, std::min(r.height * 0.5f, 36 * s)});
    Text(text, r, 46, primary ? Color{1, 1, 1, 1} : kInk);
    out.controls.push_back({r, control});
  }

  // A dialog panel centred on the screen with a title, body text and two buttons (the primary
  // one on the right).
  void Dialog(const std::string& title, const std::string& body, float panelHeight, Control secondary,
              const std::string& secondaryText, Control primary, const std::string& primaryText) {
    FullScreen(kDim);
    float pw = std::min(920 * s, w * 0.92f), ph = panelHeight * s;
    Rect panel = Centred(w * 0.5f, h * 0.5f, pw, ph);
    out.boxes.push_back({panel, kPanel, 40 * s});
    float pad = 48 * s;
    Text(title, {panel.x + pad, panel.yMax() - pad - 90 * s, pw - 2 * pad, 90 * s}, 60, kInk);
    float buttonH = 130 * s, gap = 32 * s;
    float buttonW = (pw - 2 * pad - gap) * 0.5f;
    float by = panel.y + pad;
    // The body gets what is left between the button row and the title. In reference pixels a 560
    // high panel leaves 560 - 48 - 130 - 32 - 32 - 90 - 48 = 180.
    Rect bodyRect{panel.x + pad, by + buttonH + gap, pw - 2 * pad, panel.yMax() - pad - 90 * s - gap - (by + buttonH + gap)};
    Text(body, bodyRect, 34, kMuted);
    Button({panel.x + pad, by, buttonW, buttonH}, secondary, secondaryText, false);
    Button({panel.x + pad + buttonW + gap, by, buttonW, buttonH}, primary, primaryText, true);
  }

  void Banner(bool top) {
    float bh = std::min(160 * s, h * 0.2f);
    Rect r{0, top ? h - bh : 0, w, bh};
    out.boxes.push_back({r, {0.99f, 0.80f, 0.20f, 1}});
    float inset = 10 * s;
    out.boxes.push_back({{inset, r.y + inset, w - 2 * inset, bh - 2 * inset}, {1.0f, 0.88f, 0.42f, 1}, 18 * s});
    out.boxes.push_back({{24 * s, r.yMax() - 56 * s, 72 * s, 40 * s}, {0.20f, 0.20f, 0.22f, 0.85f}, 8 * s});
    Text("Ad", {24 * s, r.yMax() - 56 * s, 72 * s, 40 * s}, 28, {1, 1, 1, 1});
    Text("Banner ad\nDesktop stand-in of the ad network", r, 40, kInk);
    // The banner adds no control; the strip alone lets Covers() keep the pointer from the game
    // while no full-screen layer is up.
    out.strip = r;
  }

  void FullScreenAd(const std::string& format) {
    FullScreen({0.10f, 0.12f, 0.22f, 1});
    out.boxes.push_back({Centred(w * 0.5f, h * 0.55f, std::min(800 * s, w * 0.86f), 620 * s), {0.25f, 0.36f, 0.72f, 1}, 48 * s});
    // A format other than these two, unknown names included, is shown as an interstitial.
    std::string kind = format == "app_open" ? "App-open ad" : format == "reward" ? "Reward ad" : "Interstitial ad";
    Text("Advertisement", Centred(w * 0.5f, h * 0.60f, w, 120 * s), 84, {1, 1, 1, 1});
    Text(kind + "\nDesktop stand-in of the ad network", Centred(w * 0.5f, h * 0.50f, w, 160 * s), 44,
         {0.85f, 0.89f, 1, 1});
    std::string hint = format == "reward" ? "Close the ad with \u00d7 to collect the reward." : "Close the ad with \u00d7 to go back to the game.";
    Text(hint, Centred(w * 0.5f, h * 0.30f, w, 80 * s), 38, {0.75f, 0.78f, 0.88f, 1});
    float d = 120 * s, m = 40 * s;
    // Top right corner: at 1080 x 1920 the square starts at (920, 1760). It is drawn as a circle
    // but hit-tested as the whole square.
    Rect close{w - m - d, h - m - d, d, d};
    out.boxes.push_back({close, Darker({0.93f, 0.94f, 0.97f, 1}, pressed == Control::CloseAd), 0, true});
    Text("\u00d7", close, 90, kInk);
    out.controls.push_back({close, Control::CloseAd});
  }
};

}  // namespace

Layout LayOut(const State& state, int screenWidth, int screenHeight, Control pressed) {
  Builder b;
  // At least one pixel, so that the scale below stays positive for a zero or negative size.
  b.w = static_cast<float>(std::max(screenWidth, 1));
  b.h = static_cast<float>(std::max(screenHeight, 1));
  // The smaller ratio makes the reference layout fit in both directions: 1920 x 1080 gives
  // min(1.78, 0.5625) = 0.5625.
  b.s = std::min(b.w / 1080.f, b.h / 1920.f);
  b.pressed = pressed;
  // The order of these calls is the stacking order. With an ad and the exit dialog both open, the
  // ad's close control is dropped and the dialog's two buttons remain.
  if (state.banner) b.Banner(state.banner_top);
  if (!state.full_screen_ad.empty()) b.FullScreenAd(state.full_screen_ad);
  if (state.consent_dialog)
    b.Dialog("Privacy terms",
             "To show ads and keep the game free, we and our ad\n"
             "partners process device data as described in the\n"
             "privacy policy. Do you accept the terms?\n"
             "Refusing closes the game.",
             820, Control::Refuse, "Refuse", Control::Accept, "Accept");
  if (state.exit_dialog)
    b.Dialog("Leave the game?", "Your progress is saved.", 560, Control::ExitCancel, "Stay", Control::ExitConfirm,
             "Leave");
  return std::move(b.out);
}

Control ControlAt(const Layout& layout, Vector2 point) {
  for (auto it = layout.controls.rbegin(); it != layout.controls.rend(); ++it)
    if (Inside(it->rect, point)) return it->control;
  return Control::None;
}

bool Covers(const Layout& layout, Vector2 point) {
  // A modal layer takes every point, including those outside a dialog's panel.
  return layout.modal || (layout.strip && Inside(*layout.strip, point));
}

const char* ControlName(Control control) {
  switch (control) {
    case Control::None: return "none";
    case Control::Accept: return "accept";
    case Control::Refuse: return "refuse";
    case Control::CloseAd: return "close_ad";
    case Control::ExitConfirm: return "exit_confirm";
    case Control::ExitCancel: return "exit_cancel";
  }
  return "none";
}

}  // namespace engine::overlay
