#include "engine/player/windowed_player.h"

#include <SDL.h>
#include "engine/player/sdl_audio_sink.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <future>
#include <optional>
#include <string>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input_system.h"
#include "engine/player/heap_warmup.h"
#include "engine/player/pointer_router.h"
#include "engine/player/startup_stamp.h"
#include "engine/render/antialiasing.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"
#include "engine/render/ui_button.h"
#include "engine/render/ui_image.h"
#include "engine/render/ui_layout.h"
#include "engine/render/viewport.h"
#include "engine/sdk/plugin_thread.h"
#include "engine/sdk/overlay_source.h"

namespace engine::player {

using input::InputSystem;
using input::PointerDevice;
using input::PointerEvent;

struct WindowedPlayer::Impl {
  WindowConfig cfg;
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  std::unique_ptr<Renderer> renderer;
  bool sdl = false;

  // Input state: the mouse button and the primary touch; the router sends them on.
  bool mouseDown = false;
  std::optional<SDL_FingerID> finger;  // the primary touch
  PointerRouter router;
  std::function<void()> toggleSound;

  // Renderer totals over the run, for its summary.
  int64_t drawnFrames = 0, drawCalls = 0, glCalls = 0, triangles = 0;
  // Frames before the game's first screen is up are stepped, not shown.
  int64_t shownFrames = 0, hiddenFrames = 0;
  std::optional<HeapWarmup> heapWarmup;  // from the context to the first swap
  double shownAt = 0;  // run time when the first shown frame began
  std::optional<uint64_t> interfaceSignature;  // of the last hidden frame

  // Window state.
  bool focusLost = false, minimised = false, paused = false, quit = false;

  // Undoes Open in reverse order, skipping the steps that were not reached: the renderer, its
  // context, the window, then the SDL subsystems.
  ~Impl() {
    renderer.reset();  // needs the context
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
    if (sdl) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  void DrawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window, &w, &h); }

  // Window coordinates (points, top-left origin) to screen pixels.
  std::optional<Vector2> ToScreen(float wx, float wy, bool clamp) const {
    int ww, wh, dw, dh;
    SDL_GetWindowSize(window, &ww, &wh);
    DrawableSize(dw, dh);
    // Guards the divisions below against a window without an area.
    if (ww <= 0 || wh <= 0) return std::nullopt;
    // Scales points to drawable pixels, which differ on high-DPI displays. In a 540x960 window
    // with a 1080x1920 drawable, (270, 240) becomes (540, 480).
    Vector2 d{wx * dw / ww, wy * dh / wh};
    Rect vp = FitViewport(dw, dh, Screen::width(), Screen::height());
    // Callers pass clamp as false for a new press or a hovering mouse, and as true once a press is
    // under way.
    return DrawableToScreen(d, dh, vp, Screen::width(), Screen::height(), clamp);
  }

  void Handle(const SDL_Event& e, World& world) {
    switch (e.type) {
      case SDL_QUIT:
        quit = true;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST: focusLost = true; world.NotifyApplicationFocus(false); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: focusLost = false; world.NotifyApplicationFocus(true); break;
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN: minimised = true; break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_MAXIMIZED: minimised = false; break;
          case SDL_WINDOWEVENT_CLOSE: quit = true; break;
          default: break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown) break;
        if (focusLost) {
          // A click into a window that the window manager left unfocused brings it back; it
          // is not a tap.
          focusLost = false;
          world.NotifyApplicationFocus(true);
          break;
        }
        if (auto p = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y), false)) {
          mouseDown = true;
          router.Press(*p, PointerDevice::Mouse);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown) break;
        mouseDown = false;
        if (auto p = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y), true))
          router.Release(*p, PointerDevice::Mouse);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        if (auto p = ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), mouseDown))
          router.Move(*p, PointerDevice::Mouse);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        int ww, wh;
        SDL_GetWindowSize(window, &ww, &wh);
        float wx = e.tfinger.x * ww, wy = e.tfinger.y * wh;
        if (e.type == SDL_FINGERDOWN) {
          if (finger) break;  // only the first finger drives the pointer
          if (auto p = ToScreen(wx, wy, false)) {
            finger = e.tfinger.fingerId;
            router.Press(*p, PointerDevice::Touchscreen);
          }
        } else if (finger && *finger == e.tfinger.fingerId) {
          auto p = ToScreen(wx, wy, true);
          if (!p) break;
          if (e.type == SDL_FINGERUP) {
            finger.reset();
            router.Release(*p, PointerDevice::Touchscreen);
          } else {
            router.Move(*p, PointerDevice::Touchscreen);
          }
        }
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (e.key.repeat) break;
        if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
          router.Back(e.type == SDL_KEYDOWN);
        else if (e.key.keysym.sym == SDLK_p || e.key.keysym.sym == SDLK_SPACE)
          InputSystem::QueueKey(input::Key::Pause, e.type == SDL_KEYDOWN);
        else if (e.key.keysym.sym == SDLK_m && e.type == SDL_KEYDOWN && toggleSound)
          toggleSound();
        break;
      default:
        break;
    }
    bool shouldPause = focusLost || minimised;
    if (shouldPause != paused) {
      paused = shouldPause;
      world.NotifyApplicationPause(paused);
      Audio::sink().SetPaused(paused);
    }
  }

  void Draw() {
    int dw, dh;
    DrawableSize(dw, dh);
    router.PrepareDraw(*renderer);
    renderer->Render(dw, dh);
    const Renderer::Stats& st = renderer->stats();
    ++drawnFrames;
    drawCalls += st.drawCalls;
    glCalls += st.glCalls;
    triangles += st.triangles;
  }
};

WindowedPlayer::WindowedPlayer() : impl_(std::make_unique<Impl>()) {}
WindowedPlayer::~WindowedPlayer() = default;

bool WindowedPlayer::Open(const PlayerConfig& config, const WindowConfig& window, std::string* error) {
  Impl& m = *impl_;
  m.cfg = window;
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
#if defined(__GLIBC__)
  // A software GL driver allocates and frees megabytes per frame (vertex and bin buffers);
  // glibc's default handing of the heap top back to the system on each free made the next
  // frame fault every page in again. Keep it.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
#endif
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");  // kept, but ignored by their SDL_TOUCH_MOUSEID
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return fail(std::string("no display could be opened (") + SDL_GetError() + ")");
  m.sdl = true;
  StampStartup("sdl_ready");
  // Without a display SDL falls back to drivers that show nothing; only take them when asked
  // for by name (SDL_VIDEODRIVER=offscreen renders screenshots without a display).
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !(asked && *asked))
    return fail("no display was found (set DISPLAY or WAYLAND_DISPLAY)");

  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
  auto [w, h] = FitWindow(config.screen_width, config.screen_height, usable.w, usable.h, window.max_window_height);

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  // A single-sampled window: the renderer multisamples offscreen when the GPU can afford it.
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
  m.window = SDL_CreateWindow(window.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (m.window) {
    StampStartup("window");
    m.gl = SDL_GL_CreateContext(m.window);
    if (!m.gl) {
      SDL_DestroyWindow(m.window);
      m.window = nullptr;
    }
  }
  if (!m.window) return fail(std::string("no window with OpenGL 3.3 could be created (") + SDL_GetError() + ")");
  SDL_GL_MakeCurrent(m.window, m.gl);
  StampStartup("context");
  // The font atlas bakes on the other core while this one links the shader programs. Started any
  // sooner, it slowed the loading of SDL and the GL driver on this thread by more than it saved.
  Renderer::PrepareAhead();
  if (std::string missing = gl::Load(); !missing.empty())
    return fail("the display's OpenGL lacks " + missing);
  // What a software driver allocates up to the first swap at 540x960 (its first link and the
  // first frame's shader code), within the heap limits set above; a GPU's driver is left alone.
  if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER)); name && IsSoftwareRenderer(name))
    m.heapWarmup.emplace(24u << 20);
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  if (major * 10 + minor < 33) return fail("the display offers OpenGL below 3.3");
  if (window.vsync && SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
  m.renderer = std::make_unique<Renderer>();
  std::string why;
  if (!m.renderer->Init(&why, window.msaa)) return fail("the renderer could not start: " + why);
  StampStartup("renderer_ready");
  return true;
}

namespace {

// Without vsync, frames are spaced to about this many per second.
constexpr double kMaxFramesPerSecond = 240;
// While paused the loop sleeps on the event queue this long at a time (milliseconds).
constexpr int kPausedWaitMs = 500;


// The interface as placed this frame (elements, their rectangles, colours and texts), hashed: the
// first screen is settled once it holds still from one frame to the next.
uint64_t InterfaceSignature() {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
  };
  for (const ui::Element& e : ui::CollectElements()) {
    const ui::Placement& p = e.placement;
    const float f[5] = {p.rect.x, p.rect.y, p.rect.width, p.rect.height, p.scale};
    mix(&e.kind, sizeof e.kind);
    mix(f, sizeof f);
    if (e.kind == ui::Element::Image) mix(&static_cast<const Image*>(e.component)->color, sizeof(Color));
    if (e.kind == ui::Element::Text) {
      const auto* t = static_cast<const Text*>(e.component);
      mix(&t->color, sizeof(Color));
      mix(t->text().data(), t->text().size());
    }
  }
  return h;
}

}  // namespace

// Sound on the device when there is one; without, the same mix runs at the frame clock. The
// device opens on a thread of its own, paused (opening one can take a tenth of a second), while
// the first frames run at the frame clock; it takes over once open.
class AudioOpening {
 public:
  AudioOpening()
      : opened_(std::async(std::launch::async, [] {
          Opened o;
          o.sink = SdlAudioSink::Open(Audio::mixer(), &o.why, true);
          return o;
        })) {}
  // Installs the device once it is open (`wait`: waits for that), paused as the window is.
  void Take(bool wait, bool paused) {
    if (!opened_.valid() || (!wait && opened_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)) return;
    Opened o = opened_.get();
    if (o.sink) {
      Log::Info("Audio: playing on SDL's '" + o.sink->name().substr(4) + "' driver.");
      Audio::SetSink(std::move(o.sink));
      Audio::sink().SetPaused(paused);
    } else {
      Log::Warning("Audio: " + o.why + "; the game runs without sound.");
    }
  }

 private:
  struct Opened {
    std::unique_ptr<SdlAudioSink> sink;
    std::string why;
  };
  std::future<Opened> opened_;
};

// The clock of a windowed run: real frame times, clamped, without the time spent paused.
struct WindowedPlayer::Clock {
  double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 start = SDL_GetPerformanceCounter();
  Uint64 last = start;
  double pausedSeconds = 0;

  double Seconds(Uint64 from, Uint64 to) const { return static_cast<double>(to - from) / freq; }
  // The game time the next frame advances: one headless frame first and until a frame was
  // shown (what the game waits for before its first screen takes the frames it takes headless,
  // without drawing), then the real time since the last frame within [1e-4, maxDt].
  float NextDt(int64_t frames, bool shown, float maxDt, Uint64 now) {
    float dt = frames == 0 || !shown ? HeadlessPlayer::kFrame : static_cast<float>(Seconds(last, now));
    last = now;
    return std::clamp(dt, 1e-4f, maxDt);
  }
  double RunSeconds() const { return Seconds(start, SDL_GetPerformanceCounter()) - pausedSeconds; }
};

// Minimised or in the background: sleeps until something happens and redraws when exposed.
void WindowedPlayer::WaitWhilePaused(World& world, Clock& clock) {
  Impl& m = *impl_;
  SDL_Event e;
  Uint64 t0 = SDL_GetPerformanceCounter();
  if (SDL_WaitEventTimeout(&e, kPausedWaitMs)) {
    m.Handle(e, world);
    if (m.shownFrames > 0 && e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED && !m.minimised) {
      m.Draw();
      SDL_GL_SwapWindow(m.window);
    }
  }
  clock.pausedSeconds += clock.Seconds(t0, SDL_GetPerformanceCounter());
  clock.last = SDL_GetPerformanceCounter();  // no catch-up after a pause
}

// The screenshot, the run's summary and the end of the run; answers the exit code.
// Before any frame was shown: draws this one and answers true once the game says its first
// screen is up and its interface has settled (held still since the last frame), or a dialog
// waits for the player, or two seconds went by.
bool WindowedPlayer::ShowsFirstScreen(const PlayerConfig& config, const Clock& clock) {
  Impl& m = *impl_;
  // A dialog or full-screen ad (a modal overlay) waits for the player, not the game.
  m.router.RefreshOverlay();
  const bool late = clock.RunSeconds() > 2.0 || m.router.layout().modal;
  if (!late && config.ready_to_show) {
    if (!config.ready_to_show()) return false;
    const uint64_t signature = InterfaceSignature();
    const bool settled = m.interfaceSignature && *m.interfaceSignature == signature;
    m.interfaceSignature = signature;
    if (!settled) return false;
  }
  const double drawStart = clock.RunSeconds();
  StampStartup("first_draw");
  m.Draw();
  if (late || !config.ready_to_show || m.renderer->stats().uiElements > 0) {
    StampStartup("first_draw_done");
    m.shownAt = drawStart;
    return true;
  }
  m.drawnFrames = m.drawCalls = m.glCalls = m.triangles = 0;
  return false;
}

int WindowedPlayer::Finish(World& world, const Clock& clock, int64_t frames, const std::string& reason,
                           RunStats& stats, AudioOpening& audio) {
  Impl& m = *impl_;
  bool outputs_written = true;  // the screenshot and the stats the run was asked for
  if (!m.cfg.screenshot.empty()) {
    m.Draw();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    outputs_written = m.renderer->ReadPixels(rgba, w, h) && Renderer::SavePng(m.cfg.screenshot, rgba, w, h);
    if (outputs_written)
      Log::Info("Screenshot written to '" + m.cfg.screenshot + "'.");
    else
      Log::Error("Cannot write the screenshot '" + m.cfg.screenshot + "'.");
  }
  // Frames and time from the first shown frame on.
  (void)frames;
  double run = clock.RunSeconds() - m.shownAt;
  char summary[400];
  const double drawn = static_cast<double>(std::max<int64_t>(m.drawnFrames, 1));
  std::snprintf(summary, sizeof summary,
                "Windowed run: %lld frames in %.2f s (%.1f frames per second); per frame %.1f draw calls, "
                "%.0f GL calls, %.0f triangles; %dx multisampling; %lld frames stepped before the first screen.",
                static_cast<long long>(m.shownFrames), run, run > 0 ? m.shownFrames / run : 0.0, m.drawCalls / drawn,
                m.glCalls / drawn, m.triangles / drawn, m.renderer->msaaSamples(),
                static_cast<long long>(m.hiddenFrames));
  Log::Info(summary);
  outputs_written = stats.Finish() && outputs_written;
  audio.Take(true, m.paused);
  Audio::Pump(0);          // the last played frames to the recorder
  Audio::SetSink(nullptr);  // closes the device
  int code = FinishRun(world, reason);
  if (code == 0 && !outputs_written) code = 1;
  m.renderer->SetOverlay(nullptr);
  return code;
}

int WindowedPlayer::Run(World& world, const PlayerConfig& config) {
  Impl& m = *impl_;
  if (!m.window || !m.renderer) {
    Log::Error("The windowed player runs only after Open() succeeded.");
    return 2;
  }
  // In a window the person playing answers the overlays (dialogs, shown ads).
  const bool wasInteractive = sdk::OverlaySources::Interactive();
  sdk::OverlaySources::SetInteractive(true);
  m.toggleSound = config.toggle_sound;
  AudioOpening audio;
  ScriptRunner script(config.script, config.restart_button,
                      Vector2(config.screen_width / 2.0f, config.screen_height / 2.0f));
  world.Boot(0);
  StampStartup("world_booted");
  Clock clock;
  int64_t frames = 0;
  std::string reason = stop_reason::kSeconds;
  RunStats stats(config);
  // --seconds counts unscaled time, as headless runs do: the frames' clamped deltas, without the
  // time spent minimised or in the background.
  auto timeUp = [&] { return config.seconds >= 0 && Time::unscaledTime() + 1e-9 >= config.seconds; };
  // Under a software renderer a drawn frame waits in the back buffer until the next frame's game
  // step has run: the renderer's threads finish rasterising it meanwhile, instead of the step
  // waiting for them in the swap. A graphics card already works while the game steps, so there
  // the frame is shown at once rather than a step late. The first frame is always shown at once.
  const bool deferSwap = m.renderer && m.renderer->softwareRasteriser();
  bool swapDue = false;
  auto showDue = [&] {
    if (!swapDue) return;
    SDL_GL_SwapWindow(m.window);
    swapDue = false;
    ++m.shownFrames;
  };

  for (;;) {
    audio.Take(false, m.paused);
    SDL_Event e;
    while (SDL_PollEvent(&e)) m.Handle(e, world);
    if (m.quit) {
      reason = stop_reason::kWindow;
      break;
    }
    if (timeUp()) break;
    if (m.paused) {
      showDue();
      WaitWhilePaused(world, clock);
      continue;
    }

    Uint64 now = SDL_GetPerformanceCounter();
    float dt = clock.NextDt(frames, m.shownFrames > 0, m.cfg.max_frame_dt, now);
    m.router.FlushMove();
    // Scripted actions are due by the unscaled time at the end of this frame.
    script.RunDue(Time::unscaledTime() + dt, m.router);
    if (config.each_frame) config.each_frame();
    world.Step(dt);
    stats.AfterStep();
    Audio::Pump(dt);
    ++frames;
    if (const char* why = StopAfterFrame(config)) {
      reason = why;
      break;
    }
    if (config.max_frames >= 0 && frames >= config.max_frames) {
      reason = stop_reason::kFrames;
      break;
    }
    if (m.shownFrames == 0) {
      if (!ShowsFirstScreen(config, clock)) {
        ++m.hiddenFrames;
        continue;
      }
      SDL_GL_SwapWindow(m.window);
      ++m.shownFrames;
      StampStartup("first_swap");
      m.heapWarmup.reset();  // long done
      // While the first screen waits for the player: the programs the first frame did not need,
      // and the settings writer's thread (started any sooner, a thread's start slowed the window's
      // first frame by milliseconds).
      m.renderer->LinkRemaining();
      Prefs::StartWriter();
    } else {
      showDue();
      m.Draw();
      swapDue = true;
      if (!deferSwap) showDue();
    }
    double frameTime = clock.Seconds(now, SDL_GetPerformanceCounter());
    if (frameTime < 1.0 / kMaxFramesPerSecond)
      SDL_Delay(static_cast<Uint32>((1.0 / kMaxFramesPerSecond - frameTime) * 1000) + 1);
  }
  showDue();

  int code = Finish(world, clock, frames, reason, stats, audio);
  sdk::OverlaySources::SetInteractive(wasInteractive);
  return code;
}

}  // namespace engine::player
