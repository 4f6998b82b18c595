// What a plug-in shows over the game when no device draws it (the desktop stand-ins' dialogs,
// shown ads, banner): each such plug-in registers an OverlaySource, and a windowed or web player
// asks every registered source, lowest layer first, to draw onto its canvas, keeps the pointer on
// what they cover and hands a pressed control back to the source that placed it. The players
// know the sources only through this interface.
// Owner: the registry holds weak handles, so a source lives as long as its plug-in's owner keeps
// it; the registry is cleared with the process-wide state.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/screen.h"
#include "engine/math/math.h"

namespace engine::sdk {

// Where a source draws: screen pixels, origin bottom-left. Sizes in reference pixels (a 1080 x
// 1920 screen) are multiplied by scale(). Control names are what the trace's click event reports.
class OverlayCanvas {
 public:
  virtual ~OverlayCanvas() = default;
  virtual float width() const = 0;
  virtual float height() const = 0;
  virtual float scale() const = 0;  // screen pixels per reference pixel

  // A layer over the whole screen: nothing below it is pressed or keeps the pointer any more.
  virtual void FullScreen(Color color) = 0;
  virtual void Box(Rect rect, Color color, float cornerRadius = 0, bool circle = false) = 0;
  // Text centred in `rect` ('\n' separates lines), `refPixels` high.
  virtual void Text(std::string text, Rect rect, float refPixels, Color color) = 0;
  // A pressable area.
  virtual void Control(Rect rect, const std::string& name) = 0;
  // A strip that keeps the pointer from the game without covering the screen (a banner).
  virtual void Strip(Rect rect) = 0;
  // The back key presses `name` while the current full-screen layer is on top.
  virtual void BackPresses(const std::string& name) = 0;
  // `color`, as a control looks while it is held.
  virtual Color HeldColor(Color color, const std::string& name) const = 0;

  struct Button {
    std::string control, text;
  };
  // The standard dialog: a panel `panelHeight` reference pixels high on a dimmed screen, with a
  // title, body text and two buttons (the primary one on the right).
  virtual void Dialog(const std::string& title, const std::string& body, float panelHeight, const Button& secondary,
                      const Button& primary) = 0;
};

class OverlaySource {
 public:
  virtual ~OverlaySource() = default;
  // Draws what the plug-in shows now; nothing when it shows nothing.
  virtual void DrawOverlay(OverlayCanvas& canvas) const = 0;
  // The player pressed and released `control`. Runs on the plug-in thread's queue (the start of
  // a frame), like every plug-in answer.
  virtual void AnswerOverlay(const std::string& control) = 0;
};

class OverlaySources {
 public:
  // Registers `source` in drawing slot `layer` (higher layers draw over lower ones), replacing
  // what the slot held.
  static void Register(int layer, std::weak_ptr<OverlaySource> source);
  // The live sources, lowest layer first.
  static std::vector<std::shared_ptr<OverlaySource>> Live();
  // Interactive: a player draws the sources and the person playing answers them; otherwise
  // (the default, and every headless run) the plug-ins' scripts answer.
  static void SetInteractive(bool interactive);
  static bool Interactive();
};

}  // namespace engine::sdk
