// How the desktop stand-ins look on a screen: the banner strip and full-screen ads of the ad
// plug-in, the consent dialog of its privacy class, the game center's exit dialog. Measures in
// reference pixels (see OverlayCanvas).
#include <algorithm>
#include <string>

#include "engine/sdk/stand_ins.h"

namespace engine::sdk {
namespace {

// Turns a middle point into the corner form Rect uses: Centred(100, 50, 40, 20) gives {80, 40, 40,
// 20}.
Rect Centred(float cx, float cy, float w, float h) { return {cx - w * 0.5f, cy - h * 0.5f, w, h}; }

const Color kInk{0.13f, 0.14f, 0.17f, 1};
const Color kWhite{1, 1, 1, 1};

// These names tie drawing to answering: DrawOverlay() gives them to the canvas and AnswerOverlay()
// compares against them, so both sides must use the same constant.
constexpr const char* kAccept = "accept";
constexpr const char* kRefuse = "refuse";
constexpr const char* kCloseAd = "close_ad";
constexpr const char* kExitConfirm = "exit_confirm";
constexpr const char* kExitCancel = "exit_cancel";

void DrawBanner(OverlayCanvas& c, bool top) {
  const float w = c.width(), h = c.height(), s = c.scale();
  // With a scale of 1 and a height of 600, the strip is min(160, 120) = 120 high.
  float bh = std::min(160 * s, h * 0.2f);  // at most a fifth of the screen
  // y grows upwards, so the top strip starts at h - bh and the bottom one at 0.
  Rect r{0, top ? h - bh : 0, w, bh};
  c.Box(r, {0.99f, 0.80f, 0.20f, 1});
  float inset = 10 * s;
  c.Box({inset, r.y + inset, w - 2 * inset, bh - 2 * inset}, {1.0f, 0.88f, 0.42f, 1}, 18 * s);
  // Measured down from the strip's upper edge, so the tag keeps its place whether the banner is at
  // the top or the bottom.
  c.Box({24 * s, r.yMax() - 56 * s, 72 * s, 40 * s}, {0.20f, 0.20f, 0.22f, 0.85f}, 8 * s);
  c.Text("Ad", {24 * s, r.yMax() - 56 * s, 72 * s, 40 * s}, 28, kWhite);
  c.Text("Banner ad\nDesktop stand-in of the ad network", r, 40, kInk);
  c.Strip(r);
}

void DrawFullScreenAd(OverlayCanvas& c, AdKind kind) {
  const float w = c.width(), h = c.height(), s = c.scale();
  c.FullScreen({0.10f, 0.12f, 0.22f, 1});
  c.Box(Centred(w * 0.5f, h * 0.55f, std::min(800 * s, w * 0.86f), 620 * s), {0.25f, 0.36f, 0.72f, 1}, 48 * s);
  std::string name = kind == AdKind::AppOpen ? "App-open ad" : kind == AdKind::Reward ? "Reward ad" : "Interstitial ad";
  c.Text("Advertisement", Centred(w * 0.5f, h * 0.60f, w, 120 * s), 84, kWhite);
  c.Text(name + "\nDesktop stand-in of the ad network", Centred(w * 0.5f, h * 0.50f, w, 160 * s), 44,
         {0.85f, 0.89f, 1, 1});
  std::string hint = kind == AdKind::Reward ? "Close the ad with \u00d7 to collect the reward."
                                            : "Close the ad with \u00d7 to go back to the game.";
  c.Text(hint, Centred(w * 0.5f, h * 0.30f, w, 80 * s), 38, {0.75f, 0.78f, 0.88f, 1});
  // The close control sits in the top right corner.
  float d = 120 * s, m = 40 * s;
  // At 1080 x 1920 and scale 1 this is {920, 1760, 120, 120}. The box, the sign and the control
  // share the rectangle, so what is seen is what can be pressed.
  Rect close{w - m - d, h - m - d, d, d};
  c.Box(close, c.HeldColor({0.93f, 0.94f, 0.97f, 1}, kCloseAd), 0, true);
  c.Text("\u00d7", close, 90, kInk);
  c.Control(close, kCloseAd);
}

}  // namespace

// The banner goes first because both can be up at once: showing a full-screen ad does not hide the
// banner, it is painted over it.
void MiMoStandIn::DrawOverlay(OverlayCanvas& canvas) const {
  const Unit& banner = unit(AdKind::Banner);
  if (banner.visible) DrawBanner(canvas, banner.top);
  if (auto kind = OpenFullScreenAd()) DrawFullScreenAd(canvas, *kind);
}

void MiMoStandIn::AnswerOverlay(const std::string& control) {
  if (control == kCloseAd) CloseFullScreenAd();
}

void PrivacyStandIn::DrawOverlay(OverlayCanvas& canvas) const {
  // The dialog counts as open while its callback is held, so it stops being drawn as soon as
  // AnswerDialog() has taken the callback.
  if (!DialogOpen()) return;
  canvas.Dialog("Privacy terms",
                "To show ads and keep the game free, we and our ad\n"
                "partners process device data as described in the\n"
                "privacy policy. Do you accept the terms?\n"
                "Refusing closes the game.",
                820, {kRefuse, "Refuse"}, {kAccept, "Accept"});
}

void PrivacyStandIn::AnswerOverlay(const std::string& control) {
  // Both names must be tested before the comparison becomes a bool; otherwise an unrelated control
  // would count as a refusal.
  if (control == kAccept || control == kRefuse) AnswerDialog(control == kAccept);
}

void GameCenterStandIn::DrawOverlay(OverlayCanvas& canvas) const {
  if (!ExitDialogOpen()) return;
  canvas.Dialog("Leave the game?", "Your progress is saved.", 560, {kExitCancel, "Stay"}, {kExitConfirm, "Leave"});
  // Back gives the same control name as "Stay", so it ends in AnswerExitDialog(false) and the
  // listener gets 10000.
  canvas.BackPresses(kExitCancel);
}

void GameCenterStandIn::AnswerOverlay(const std::string& control) {
  if (control == kExitConfirm || control == kExitCancel) AnswerExitDialog(control == kExitConfirm);
}

}  // namespace engine::sdk
