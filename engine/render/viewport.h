// Fitting the logical screen (Screen::width x height, the size the game lays itself out for)
// into a window: the window size for a desktop, the letterboxed viewport inside the drawable,
// and pointer positions mapped back to screen pixels. Headless arithmetic, pixels throughout.
// Owner: pure functions, no state.
#pragma once
#include <optional>
#include <utility>

#include "engine/core/screen.h"
#include "engine/math/math.h"

namespace engine {

// The largest rectangle of the screen's aspect that fits the drawable, centred (origin
// bottom-left, whole pixels).
Rect FitViewport(int drawableWidth, int drawableHeight, int screenWidth, int screenHeight);

// Window size (width, height) showing the screen at one scale: at most full size and at most
// maxHeight pixels high (no cap when 0); when that does not fit the desktop's usable area
// (ignored when 0), within 92% of it.
std::pair<int, int> FitWindow(int screenWidth, int screenHeight, int desktopWidth, int desktopHeight, int maxHeight);

// A drawable pixel (origin top-left, as windows report pointers) as a screen pixel (origin
// bottom-left). Outside the viewport: nothing, unless `clamp`, which moves it to the nearest
// edge.
std::optional<Vector2> DrawableToScreen(Vector2 drawable, int drawableHeight, Rect viewport, int screenWidth,
                                        int screenHeight, bool clamp);

}  // namespace engine
