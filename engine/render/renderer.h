// The OpenGL renderer: draws the current World into the current OpenGL 3.3 core (or WebGL 2) context —
// every camera in depth order (meshes lit, fogged and bent; lines; blended objects back to
// front), then the interface on top (world labels, then images, buttons and text in hierarchy
// order). The logical screen (Screen::width x height) is fitted into the drawable, centred,
// keeping its aspect; the bars around it are black.
// Owner: the caller owns the Renderer and the GL context, which must outlive it; the Renderer
// owns its GPU objects (meshes are cached by id and dropped when their mesh is gone).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/screen.h"

namespace engine {

class Button;
namespace overlay {
struct Layout;
}

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Needs a current context; false (with the reason in `error`) when shaders do not build.
  // `msaa`: samples per pixel of the offscreen frame (0 none); -1 chooses by the GPU (see
  // antialiasing.h). `gpuName` stands in for GL_RENDERER where that hides the GPU (browsers).
  bool Init(std::string* error = nullptr, int msaa = -1, const std::string& gpuName = "");
  // Starts baking what Init() uploads besides the shaders (the font atlas and its mip chain) on a
  // thread of its own, so that it overlaps other start-up work (the windowed player starts it
  // once the context is current, beside the shader links); the next Init() takes it,
  // waiting if need be. Optional: without it Init() bakes them itself.
  static void PrepareAhead();
  // Links the shader programs Init() leaves for later (what no start screen draws; a frame that
  // needs one sooner links it itself). False when one does not build: that is logged, and what
  // uses it is not drawn.
  bool LinkRemaining();
  // Samples per pixel the frames are drawn with (0: straight into the window).
  int msaaSamples() const;
  // Whether GL is a CPU rasteriser (llvmpipe and the like), which rasterises on threads of its
  // own once the drawing is flushed, so that work can overlap the next game step.
  bool softwareRasteriser() const;
  void Render(int drawableWidth, int drawableHeight);
  // The part of the drawable the last frame used for the logical screen.
  Rect viewport() const;
  // A button drawn pressed (the player sets the one under a held pointer; null for none).
  void SetPressedButton(const Button* button) { pressed_ = button; }
  // Drawn over everything else (the plug-ins' dialogs and ads); null for none. The caller keeps
  // it alive while it is set.
  void SetOverlay(const overlay::Layout* layout) { overlay_ = layout; }

  // Reads the logical screen's part of the frame just drawn (call before swapping): RGBA rows,
  // top row first.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
  static bool SavePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

  struct Stats {
    int drawCalls = 0;
    int instances = 0;  // meshes and streams drawn (a batch draws several)
    int culled = 0;     // items outside a camera's view, not drawn
    int triangles = 0;
    int cameras = 0;
    int uiElements = 0;
    int glCalls = 0;    // GL calls of the frame (state, uniforms, buffers, draws)
  };
  const Stats& stats() const { return stats_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  const Button* pressed_ = nullptr;
  const overlay::Layout* overlay_ = nullptr;
  Stats stats_;
};

}  // namespace engine
