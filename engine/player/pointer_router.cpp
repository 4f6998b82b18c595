#include "engine/player/pointer_router.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/trace.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_layout.h"
#include "engine/sdk/plugin_thread.h"
#include "engine/sdk/stand_ins.h"

namespace engine::player {

using input::InputSystem;
using input::PointerDevice;
using input::PointerEvent;

void PointerRouter::FlushMove() {
  if (pendingMove_ && !overlayPress_) InputSystem::QueuePointer(*pendingMove_);
  pendingMove_.reset();
}

void PointerRouter::Move(Vector2 p, PointerDevice device) { pendingMove_ = PointerEvent{PointerEvent::Move, p, device}; }

// Reads what the plug-ins show and lays it out again when that (or the held control) changed.
void PointerRouter::RefreshOverlay(bool force) {
  overlay::State now;
  if (sdk::StandIns::Installed()) {
    if (auto* privacy = sdk::StandIns::Privacy()) now.consent_dialog = privacy->DialogOpen();
    if (auto* gc = sdk::StandIns::GameCenter()) now.exit_dialog = gc->ExitDialogOpen();
    if (auto* mimo = sdk::StandIns::MiMo()) {
      if (auto kind = mimo->OpenFullScreenAd()) now.full_screen_ad = sdk::AdKindName(*kind);
      const auto& banner = mimo->unit(sdk::AdKind::Banner);
      now.banner = banner.visible;
      now.banner_top = banner.top;
    }
  }
  if (!force && now == shown_) return;
  shown_ = now;
  layout_ = overlay::LayOut(shown_, Screen::width(), Screen::height(), held_);
  // A control that went away with its overlay cannot be released on any more.
  if (held_ != overlay::Control::None &&
      std::none_of(layout_.controls.begin(), layout_.controls.end(), [&](const auto& c) { return c.control == held_; }))
    held_ = overlay::Control::None;
}

bool PointerRouter::DialogShown() {
  RefreshOverlay();
  return shown_.consent_dialog || shown_.exit_dialog || !shown_.full_screen_ad.empty();
}

// The player's answer to an overlay; it reaches the plug-in at the start of the next frame,
// like every plug-in answer.
void PointerRouter::Answer(overlay::Control control) {
  Trace::Emit("click", {{"overlay", overlay::ControlName(control)}});
  sdk::PluginThread::Post(0, [control] {
    if (!sdk::StandIns::Installed()) return;
    switch (control) {
      case overlay::Control::Accept:
      case overlay::Control::Refuse:
        if (auto* p = sdk::StandIns::Privacy()) p->AnswerDialog(control == overlay::Control::Accept);
        break;
      case overlay::Control::CloseAd:
        if (auto* m = sdk::StandIns::MiMo()) m->CloseFullScreenAd();
        break;
      case overlay::Control::ExitConfirm:
      case overlay::Control::ExitCancel:
        if (auto* g = sdk::StandIns::GameCenter()) g->AnswerExitDialog(control == overlay::Control::ExitConfirm);
        break;
      case overlay::Control::None: break;
    }
  });
}

void PointerRouter::Press(Vector2 p, PointerDevice device) {
  FlushMove();
  RefreshOverlay();
  if (overlay::Covers(layout_, p)) {
    overlayPress_ = true;
    held_ = overlay::ControlAt(layout_, p);
    RefreshOverlay(true);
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
    RefreshOverlay();
    overlay::Control c = held_;
    held_ = overlay::Control::None;
    if (c != overlay::Control::None && overlay::ControlAt(layout_, p) == c) Answer(c);
    RefreshOverlay(true);
    return;
  }
  if (!buttonOnlyPress_) InputSystem::QueuePointer({PointerEvent::Up, p, device});
  buttonOnlyPress_ = false;
  Button* b = pressedButton_.Get();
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
    if (layout_.modal) {
      if (shown_.exit_dialog) Answer(overlay::Control::ExitCancel);
      return;
    }
  }
  InputSystem::QueueKey(input::Key::Back, down);
}

void PointerRouter::Apply(const ScriptAction& a, const std::string& restartButton) {
  if (a.position) scriptPointer_ = *a.position;
  switch (a.kind) {
    case ScriptAction::Kind::Down: Press(scriptPointer_, PointerDevice::Touchscreen); break;
    case ScriptAction::Kind::Up: Release(scriptPointer_, PointerDevice::Touchscreen); break;
    case ScriptAction::Kind::Move:
      if (!overlayPress_) InputSystem::QueuePointer({PointerEvent::Move, scriptPointer_, PointerDevice::Touchscreen});
      break;
    case ScriptAction::Kind::Back:
      Back(true);
      Back(false);
      break;
    case ScriptAction::Kind::Pause:
      InputSystem::QueueKey(input::Key::Pause, true);
      InputSystem::QueueKey(input::Key::Pause, false);
      break;
    case ScriptAction::Kind::Restart:
    case ScriptAction::Kind::Click: {
      const std::string& name = a.kind == ScriptAction::Kind::Click ? a.button : restartButton;
      RefreshOverlay();
      if (layout_.modal) {
        Log::Info("Script line " + std::to_string(a.line) + ": the button '" + name + "' is covered by a plug-in's screen.");
      } else if (auto* b = Button::FindShown(name)) {
        Trace::Emit("click", {{"button", name}});
        b->Click();
      } else {
        Log::Info("Script line " + std::to_string(a.line) + ": the button '" + name + "' is not shown.");
      }
      break;
    }
  }
}

void PointerRouter::PrepareDraw(Renderer& renderer) {
  Button* held = pressedButton_.Get();
  renderer.SetPressedButton(held && ui::ButtonAt(InputSystem::PointerPosition()) == held ? held : nullptr);
  RefreshOverlay();
  renderer.SetOverlay(layout_.empty() ? nullptr : &layout_);
}

}  // namespace engine::player
