/*
 * Splits pointer and back-key input between the plug-ins' overlays and the game, and lays out the
 * overlays the renderer draws. A press picks its side once, from a fresh layout, and overlayPress_
 * keeps the release on that side even if the overlay has gone by then. Presses, releases and the
 * back key flush the waiting move first, so the input queue keeps the order of events.
 */
#include "engine/player/pointer_router.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/trace.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_layout.h"
#include "engine/sdk/plugin_thread.h"

namespace engine::player {

using input::InputSystem;
using input::PointerDevice;
using input::PointerEvent;

// Press calls this before overlayPress_ is set, so the move leading up to it still reaches the
// game; Release calls it before the flag is cleared, so the last move of a drag on an overlay is
// dropped.
void PointerRouter::FlushMove() {
  if (pendingMove_ && !overlayPress_) InputSystem::QueuePointer(*pendingMove_);
  pendingMove_.reset();
}

void PointerRouter::Move(Vector2 p, PointerDevice device) { pendingMove_ = PointerEvent{PointerEvent::Move, p, device}; }

namespace {

// The sources' canvas, drawing into the overlay layout the renderer shows.
class LayoutCanvas : public sdk::OverlayCanvas {
 public:
  explicit LayoutCanvas(overlay::Builder& b) : b_(b) {}
  float width() const override { return b_.width(); }
  float height() const override { return b_.height(); }
  float scale() const override { return b_.scale(); }
  void FullScreen(Color color) override { b_.FullScreen(color); }
  void Box(Rect rect, Color color, float cornerRadius, bool circle) override {
    b_.AddBox(rect, color, cornerRadius, circle);
  }
  void Text(std::string text, Rect rect, float refPixels, Color color) override {
    b_.AddText(std::move(text), rect, refPixels, color);
  }
  void Control(Rect rect, const std::string& name) override { b_.AddControl(rect, name); }
  void Strip(Rect rect) override { b_.AddStrip(rect); }
  void BackPresses(const std::string& name) override { b_.SetBack(name); }
  Color HeldColor(Color color, const std::string& name) const override { return b_.HeldColor(color, name); }
  void Dialog(const std::string& title, const std::string& body, float panelHeight, const Button& secondary,
              const Button& primary) override {
    b_.Dialog(title, body, panelHeight, {secondary.control, secondary.text}, {primary.control, primary.text});
  }

 private:
  overlay::Builder& b_;
};

}  // namespace

// Asks every overlay source what it shows and lays it out again.
void PointerRouter::RefreshOverlay() {
  auto live = sdk::OverlaySources::Live();
  // Index i means the same source in live and in sources_, and SetSource tags its controls with
  // it; Answer relies on that to find the source again.
  sources_.assign(live.begin(), live.end());
  overlay::Builder builder(Screen::width(), Screen::height(), held_);
  LayoutCanvas canvas(builder);
  for (std::size_t i = 0; i < live.size(); ++i) {
    builder.SetSource(static_cast<int>(i));
    live[i]->DrawOverlay(canvas);
  }
  layout_ = builder.Finish();
  // A control that went away with its overlay cannot be released on any more.
  if (!held_.empty() && !overlay::Offers(layout_, held_)) held_ = {};
}

// The player's answer to an overlay; it reaches its source at the start of the next frame,
// like every plug-in answer.
void PointerRouter::Answer(const overlay::ControlId& control) {
  if (control.source < 0 || control.source >= static_cast<int>(sources_.size())) return;
  Trace::Emit("click", {{"overlay", control.name}});
  // The task runs later, when the layout may have been replaced and the source destroyed: it
  // carries its own copy of the name and drops the answer if the lock fails.
  std::weak_ptr<sdk::OverlaySource> source = sources_[static_cast<std::size_t>(control.source)];
  sdk::PluginThread::Post(0, [source, name = control.name] {
    if (auto s = source.lock()) s->AnswerOverlay(name);
  });
}

void PointerRouter::Press(Vector2 p, PointerDevice device) {
  FlushMove();
  RefreshOverlay();
  if (overlay::Covers(layout_, p)) {
    overlayPress_ = true;
    held_ = overlay::ControlAt(layout_, p);
    RefreshOverlay();
    return;
  }
  pressedButton_ = ui::ButtonAt(p);
  buttonOnlyPress_ = pressedButton_ && pressedButton_->consumesPointer;
  if (!buttonOnlyPress_) InputSystem::QueuePointer({PointerEvent::Down, p, device});
}

void PointerRouter::Release(Vector2 p, PointerDevice device) {
  FlushMove();
  if (overlayPress_) {
    overlayPress_ = false;
    // If the held control has vanished since the press, this clears held_, and the release then
    // answers nothing.
    RefreshOverlay();
    overlay::ControlId c = std::move(held_);
    held_ = {};
    // Answer has to come before the next refresh, which refills sources_ and could give c.source's
    // index to another source.
    if (!c.empty() && overlay::ControlAt(layout_, p) == c) Answer(c);
    RefreshOverlay();
    return;
  }
  if (!buttonOnlyPress_) InputSystem::QueuePointer({PointerEvent::Up, p, device});
  buttonOnlyPress_ = false;
  Button* b = pressedButton_.Get();
  // Cleared before Click, so whatever the click sets off no longer finds a button held. Letting go
  // over a different button, or none, clicks nothing.
  pressedButton_.Reset();
  if (b && ui::ButtonAt(p) == b) {
    Trace::Emit("click", {{"button", b->node().name()}});
    b->Click();
  }
}

void PointerRouter::Back(bool down) {
  FlushMove();
  if (down) {
    RefreshOverlay();
    // A modal overlay that names no back control still swallows the press.
    if (layout_.modal) {
      if (!layout_.back.empty()) Answer(layout_.back);
      return;
    }
  }
  InputSystem::QueueKey(input::Key::Back, down);
}

// Queued at once instead of replacing pendingMove_, so several scripted moves due in one frame all
// get through.
void PointerRouter::ScriptMove(Vector2 at) {
  if (!overlayPress_) InputSystem::QueuePointer({PointerEvent::Move, at, PointerDevice::Touchscreen});
}

void PointerRouter::ScriptBack() {
  Back(true);
  Back(false);
}

void PointerRouter::ScriptPause() {
  InputSystem::QueueKey(input::Key::Pause, true);
  InputSystem::QueueKey(input::Key::Pause, false);
}

void PointerRouter::ScriptClick(const std::string& name, int line) {
  RefreshOverlay();
  // Only a modal layout blocks the click; a smaller overlay lying over the button does not, since
  // the button is found by name and not by position.
  if (layout_.modal)
    Log::Info("Script line " + std::to_string(line) + ": the button '" + name + "' is covered by a plug-in's screen.");
  else
    ClickShownButton(name, line);
}

void PointerRouter::PrepareDraw(Renderer& renderer) {
  Button* held = pressedButton_.Get();
  renderer.SetPressedButton(held && ui::ButtonAt(InputSystem::PointerPosition()) == held ? held : nullptr);
  RefreshOverlay();
  // This passes a pointer to the member, so later refreshes change the layout behind it.
  renderer.SetOverlay(layout_.empty() ? nullptr : &layout_);
}

}  // namespace engine::player
