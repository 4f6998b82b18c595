#include "engine/player/web_player.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

#include "engine/audio/audio.h"
#include "engine/audio/web_sink.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/player/pointer_router.h"
#include "engine/player/web_storage.h"
#include "engine/render/renderer.h"
#include "engine/render/viewport.h"
#include "engine/sdk/overlay_source.h"

namespace {

// The browser's back gesture: one history entry of our own is pushed; going back from it is a
// back key press, and the entry is pushed again so the next gesture lands here too.
EM_JS(void, rr_install_back_gesture, (), {
  try {
    history.pushState({player : 1}, "");
    addEventListener("popstate", function() {
      history.pushState({player : 1}, "");
      _rr_web_back();
    });
  } catch (e) {
  }
});
// The GPU's own name: browsers report "WebKit WebGL" unless asked for the unmasked one.
EM_JS(char*, rr_gpu_name, (), {
  var name = "";
  try {
    var gl = GL.currentContext.GLctx, info = gl.getExtension("WEBGL_debug_renderer_info");
    name = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
  } catch (e) {
  }
  var n = lengthBytesUTF8(name) + 1, out = _malloc(n);
  stringToUTF8(name, out, n);
  return out;
});
// Console lines start with the application's name ("<app>: ...").
EM_JS(void, rr_report_first_frame, (const char* app), {
  var t = performance.now();
  window.playerFirstFrameMs = t;
  console.log(UTF8ToString(app) + ": first interactive frame " + t.toFixed(1) + " ms after the page started loading");
});
EM_JS(void, rr_console_log, (const char* app, const char* text), {
  console.log(UTF8ToString(app) + ": " + UTF8ToString(text));
});
EM_JS(void, rr_report_end, (const char* reason), {
  var r = UTF8ToString(reason);
  window.playerEnd = r;
  if (typeof playerEnded === "function") playerEnded(r);
});

std::function<void()> g_back;  // the running player's back key, for the back gesture

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void rr_web_back();

namespace engine::player {

using input::PointerDevice;

struct WebPlayer::Impl {
  WebConfig cfg;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = 0;
  std::unique_ptr<Renderer> renderer;
  PointerRouter router;
  World* world = nullptr;
  const PlayerConfig* config = nullptr;

  bool mouseDown = false;
  std::optional<long> finger;  // the primary touch's identifier
  bool hidden = false, paused = false, ended = false, firstFrame = true, remainingLinked = false;
  int drawableW = 0, drawableH = 0;
  double last = 0;
  int64_t frames = 0;
  std::unique_ptr<ScriptRunner> script;  // made by Start

  ~Impl() {
    renderer.reset();
    if (gl > 0) emscripten_webgl_destroy_context(gl);
  }

  // The canvas backing store follows its CSS size times the device pixel ratio.
  void FitCanvas() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(cfg.canvas.c_str(), &cssW, &cssH);
    double ratio = emscripten_get_device_pixel_ratio();
    int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    if (w != drawableW || h != drawableH) {
      emscripten_set_canvas_element_size(cfg.canvas.c_str(), w, h);
      drawableW = w;
      drawableH = h;
    }
  }

  // Page coordinates (CSS pixels; the canvas covers the page from its top-left corner) to screen
  // pixels.
  std::optional<Vector2> ToScreen(double cx, double cy, bool clamp) const {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(cfg.canvas.c_str(), &cssW, &cssH);
    if (cssW <= 0 || cssH <= 0 || drawableW <= 0) return std::nullopt;
    Vector2 d{static_cast<float>(cx * drawableW / cssW), static_cast<float>(cy * drawableH / cssH)};
    Rect vp = FitViewport(drawableW, drawableH, Screen::width(), Screen::height());
    return DrawableToScreen(d, drawableH, vp, Screen::width(), Screen::height(), clamp);
  }

  void SetPaused(bool p) {
    if (p == paused) return;
    paused = p;
    world->NotifyApplicationPause(paused);
    Audio::sink().SetPaused(paused);
  }

  void End(const std::string& reason) {
    if (ended) return;
    ended = true;
    emscripten_cancel_main_loop();
    double run = (emscripten_get_now() - startMs) / 1000.0;
    char summary[160];
    std::snprintf(summary, sizeof summary, "Web run: %lld frames in %.2f s (%.1f frames per second).",
                  static_cast<long long>(frames), run, run > 0 ? frames / run : 0.0);
    Log::Info(summary);
    rr_console_log(config->app_name.c_str(), summary);
    FinishRun(*world, reason);  // saves pending settings, closes the trace
    WebStorage::Sync();
    renderer->SetOverlay(nullptr);
    rr_report_end(reason.c_str());
  }

  double startMs = 0;

  void Frame() {
    if (ended) return;
    FitCanvas();
    double now = emscripten_get_now();
    if (hidden) {  // browsers stop animation frames of hidden pages; this is for those that do not
      last = now;
      return;
    }
    float dt = cfg.fixed_step || frames == 0 ? HeadlessPlayer::kFrame : static_cast<float>((now - last) / 1000.0);
    if (!cfg.fixed_step) dt = std::clamp(dt, 1e-4f, cfg.max_frame_dt);
    last = now;
    if (config->seconds >= 0 && Time::unscaledTime() + 1e-9 >= config->seconds) return End(stop_reason::kSeconds);

    router.FlushMove();
    script->RunDue(Time::unscaledTime() + dt, router);
    if (config->each_frame) config->each_frame();
    world->Step(dt);
    Audio::Pump(dt);
    ++frames;
    WebStorage::Sync();
    if (const char* why = StopAfterFrame(*config)) return End(why);
    if (config->max_frames >= 0 && frames >= config->max_frames) return End(stop_reason::kFrames);
    router.PrepareDraw(*renderer);
    renderer->Render(drawableW, drawableH);
    if (firstFrame) {
      firstFrame = false;
      rr_report_first_frame(config->app_name.c_str());
    } else if (!remainingLinked) {
      remainingLinked = true;
      renderer->LinkRemaining();  // after the first frames, before play needs them
    }
  }

  // --- browser events ---------------------------------------------------------------------
  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    auto& m = *static_cast<Impl*>(data);
    if (m.ended) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
      if (e->button != 0 || m.mouseDown || m.finger) return EM_FALSE;
      if (auto p = m.ToScreen(e->clientX, e->clientY, false)) {
        m.mouseDown = true;
        m.router.Press(*p, PointerDevice::Mouse);
      }
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
      if (e->button != 0 || !m.mouseDown) return EM_FALSE;
      m.mouseDown = false;
      if (auto p = m.ToScreen(e->clientX, e->clientY, true)) m.router.Release(*p, PointerDevice::Mouse);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
      if (m.finger) return EM_FALSE;
      if (auto p = m.ToScreen(e->clientX, e->clientY, m.mouseDown)) m.router.Move(*p, PointerDevice::Mouse);
    }
    return EM_TRUE;
  }

  static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
    auto& m = *static_cast<Impl*>(data);
    if (m.ended) return EM_FALSE;
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      if (!t.isChanged) continue;
      if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
        if (m.finger || m.mouseDown) continue;  // only the first finger drives the pointer
        if (auto p = m.ToScreen(t.clientX, t.clientY, false)) {
          m.finger = t.identifier;
          m.router.Press(*p, PointerDevice::Touchscreen);
        }
      } else if (m.finger && *m.finger == t.identifier) {
        auto p = m.ToScreen(t.clientX, t.clientY, true);
        if (!p) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
          m.router.Move(*p, PointerDevice::Touchscreen);
        } else {  // end or cancel
          m.finger.reset();
          m.router.Release(*p, PointerDevice::Touchscreen);
        }
      }
    }
    return EM_TRUE;  // no scrolling, zooming or emulated mouse events on the canvas
  }

  static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* data) {
    auto& m = *static_cast<Impl*>(data);
    if (m.ended) return EM_FALSE;
    if (std::strcmp(e->key, "Escape") == 0) {
      if (!e->repeat) m.router.Back(type == EMSCRIPTEN_EVENT_KEYDOWN);
      return EM_TRUE;
    }
    if (std::strcmp(e->key, "p") == 0 || std::strcmp(e->key, "P") == 0 || std::strcmp(e->key, " ") == 0) {
      if (!e->repeat) input::InputSystem::QueueKey(input::Key::Pause, type == EMSCRIPTEN_EVENT_KEYDOWN);
      return EM_TRUE;
    }
    if ((std::strcmp(e->key, "m") == 0 || std::strcmp(e->key, "M") == 0) && type == EMSCRIPTEN_EVENT_KEYDOWN &&
        !e->repeat && m.config->toggle_sound) {
      m.config->toggle_sound();
      return EM_TRUE;
    }
    return EM_FALSE;
  }

  static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
    auto& m = *static_cast<Impl*>(data);
    if (m.ended) return EM_FALSE;
    m.hidden = e->hidden;
    m.SetPaused(m.hidden);
    m.last = emscripten_get_now();  // no catch-up after a pause
    return EM_FALSE;
  }

  static EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* data) {
    auto& m = *static_cast<Impl*>(data);
    if (!m.ended) m.world->NotifyApplicationFocus(type == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
  }

  void Listen() {
    const char* c = cfg.canvas.c_str();
    const char* win = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_mousedown_callback(c, this, true, OnMouse);
    emscripten_set_mouseup_callback(win, this, true, OnMouse);  // a release outside still ends the press
    emscripten_set_mousemove_callback(win, this, true, OnMouse);
    emscripten_set_touchstart_callback(c, this, true, OnTouch);
    emscripten_set_touchmove_callback(c, this, true, OnTouch);
    emscripten_set_touchend_callback(c, this, true, OnTouch);
    emscripten_set_touchcancel_callback(c, this, true, OnTouch);
    emscripten_set_keydown_callback(win, this, true, OnKey);
    emscripten_set_keyup_callback(win, this, true, OnKey);
    emscripten_set_visibilitychange_callback(this, true, OnVisibility);
    emscripten_set_blur_callback(win, this, true, OnFocus);
    emscripten_set_focus_callback(win, this, true, OnFocus);
    rr_install_back_gesture();
  }
};

WebPlayer::WebPlayer() : impl_(std::make_unique<Impl>()) {}
WebPlayer::~WebPlayer() { g_back = nullptr; }

bool WebPlayer::Open(const WebConfig& web, std::string* error) {
  Impl& m = *impl_;
  m.cfg = web;
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  // The renderer multisamples offscreen and resolves into the canvas, which needs the canvas in
  // the same RGBA format; every frame is drawn opaque.
  attrs.alpha = EM_TRUE;
  attrs.premultipliedAlpha = EM_TRUE;
  attrs.depth = EM_TRUE;
  attrs.antialias = EM_FALSE;
  m.gl = emscripten_webgl_create_context(m.cfg.canvas.c_str(), &attrs);
  if (m.gl <= 0) {
    if (error) *error = "this browser offers no WebGL 2";
    return false;
  }
  emscripten_webgl_make_context_current(m.gl);
  m.FitCanvas();
  char* gpu = rr_gpu_name();  // the renderer chooses its multisampling and lighting by it
  std::string gpuName = gpu;
  std::free(gpu);
  m.renderer = std::make_unique<Renderer>();
  std::string why;
  if (!m.renderer->Init(&why, m.cfg.msaa, gpuName)) {
    if (error) *error = "the renderer could not start: " + why;
    return false;
  }
  return true;
}

void WebPlayer::Start(World& world, const PlayerConfig& config) {
  Impl& m = *impl_;
  m.world = &world;
  m.config = &config;
  // On the web the player answers the plug-ins' dialogs and closes their ads, as in a window.
  sdk::OverlaySources::SetInteractive(true);
  m.script = std::make_unique<ScriptRunner>(config.script, config.restart_button,
                                            Vector2(config.screen_width / 2.0f, config.screen_height / 2.0f));
  Audio::SetSink(std::make_unique<WebAudioSink>(Audio::mixer()));
  g_back = [&m] {
    if (m.ended) return;
    m.router.Back(true);
    m.router.Back(false);
  };
  m.Listen();
  world.Boot(0);
  WebStorage::Sync();  // a settings file moved aside at start is kept in storage at once
  m.startMs = m.last = emscripten_get_now();
  emscripten_set_main_loop_arg([](void* data) { static_cast<Impl*>(data)->Frame(); }, impl_.get(), 0, false);
}

}  // namespace engine::player

extern "C" EMSCRIPTEN_KEEPALIVE void rr_web_back() {
  if (g_back) g_back();
}
