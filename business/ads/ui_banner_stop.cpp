#include "business/ads/ui_banner_stop.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/render/ui_canvas.h"

namespace morvik::business::ads {
namespace {
// A float in its shortest round-trip text form ("1000", "1000.5").
std::string FloatText(float v) {
  char buf[32];
#ifdef __EMSCRIPTEN__
  // The web toolchain's library has no floating-point to_chars: the fewest digits that read back.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  return buf;
#else
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
#endif
}
}  // namespace

float UIBannerStop::GetScreenY() {
  if (!ValidateCanvas()) return std::numeric_limits<float>::lowest();
  // On a screen-space overlay canvas the marker's height is its screen y in pixels.
  float y = node().position().y;
  if (m_IsPosSeted) return y;
  engine::Rect safe = engine::Screen::safeArea();
  float height = static_cast<float>(engine::Screen::height());
  // With a height of 2000 and a safe area from 60 to 1900, a marker at 240 gives 300, and one at
  // 1800 gives 1800 - 100 = 1700. A marker at exactly half counts as upper.
  if (y < height * 0.5f) return y + safe.y;     // plus the bottom inset
  return y - (height - safe.yMax());           // minus the top inset
}

bool UIBannerStop::ValidateCanvas() {
  auto fail = [](const std::string& message) {
    engine::Log::Error(message);
    return false;
  };
  auto* canvas = engine::Canvas::Of(node());
  if (!canvas) return fail("UIBannerStop must a child of a Canvas.");
  if (canvas->renderMode != engine::RenderMode::ScreenSpaceOverlay)
    return fail("The parent canvas of UIBannerStop must render as a screen-space overlay.");
  auto* scaler = canvas->GetComponent<engine::CanvasScaler>();
  if (!scaler) return fail("The parent canvas of UIBannerStop must have a canvas scaler.");
  if (scaler->uiScaleMode != engine::CanvasScaler::ScaleMode::ScaleWithScreenSize)
    return fail("The parent canvas scaler of UIBannerStop must scale with the screen size.");
  if (scaler->referenceResolution != r_ReferenceResolution)
    return fail("The reference resolution of the canvas scaler of UIBannerStop must be " +
                FloatText(r_ReferenceResolution.x) + " * " + FloatText(r_ReferenceResolution.y) + ".");
  // Written only after every check has passed, so a rejected canvas is left unchanged.
  scaler->matchWidthOrHeight = 1;
  return true;
}

void UIBannerStop::SetWorldPositionYInAwake(float worldPosY) {
  // Nothing here clears this again: the explicit height holds for the rest of the component's
  // life.
  m_IsPosSeted = true;
  engine::Vector3 p = node().position();
  p.y = worldPosY;
  node().SetPosition(p);
}

}  // namespace morvik::business::ads
