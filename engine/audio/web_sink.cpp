#include "engine/audio/web_sink.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>

#include "engine/audio/audio_clip.h"

namespace {

engine::WebAudioSink* g_sink = nullptr;  // the sink the page's callback fills

// The page's audio graph: a script processor pulling 2048-frame stereo buffers from the mixer.
// It is made at once (suspended) and resumed by the first gesture, as browsers demand.
EM_JS(void, rr_web_audio_open, (int rate), {
  try {
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return;
    var ctx = new Ctx({sampleRate : rate});
    var node = ctx.createScriptProcessor(2048, 0, 2);
    node.onaudioprocess = function(e) {
      var out = e.outputBuffer, n = out.length;
      var p = _rr_web_audio_fill(n);
      var l = out.getChannelData(0), r = out.getChannelData(1);
      if (!p) {
        l.fill(0);
        r.fill(0);
        return;
      }
      var f = HEAPF32.subarray(p >> 2, (p >> 2) + 2 * n);
      for (var i = 0; i < n; ++i) {
        l[i] = f[2 * i];
        r[i] = f[2 * i + 1];
      }
    };
    node.connect(ctx.destination);
    var start = function() {
      Module.engineAudioStarted = true;
      if (ctx.state !== "running") ctx.resume();
    };
    ["pointerdown", "touchend", "keydown"].forEach(function(k) { addEventListener(k, start, true); });
    Module.engineAudio = ctx;
  } catch (e) {
    console.warn("no Web Audio: " + e);
  }
});
EM_JS(void, rr_web_audio_pause, (int paused), {
  var ctx = Module.engineAudio;
  if (!ctx) return;
  if (paused) ctx.suspend();
  else if (Module.engineAudioStarted) ctx.resume();
});
EM_JS(void, rr_web_audio_close, (), {
  if (Module.engineAudio) Module.engineAudio.close();
  Module.engineAudio = null;
});

}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE float* rr_web_audio_fill(int frames) {
  if (!g_sink || frames <= 0) return nullptr;
  static std::vector<float> out;
  out.resize(static_cast<std::size_t>(frames) * 2);
  g_sink->Fill(out.data(), frames);
  return out.data();
}
}

namespace engine {

WebAudioSink::WebAudioSink(Mixer& mixer) : mixer_(mixer), buffer_(2 * 1024) {
  g_sink = this;
  rr_web_audio_open(kAudioRate);
}

WebAudioSink::~WebAudioSink() {
  if (g_sink == this) g_sink = nullptr;
  rr_web_audio_close();
}

void WebAudioSink::Fill(float* interleaved, int frames) {
  running_ = true;  // from the first pull on, the page's clock drives the mix
  mixer_.Render(interleaved, frames);
}

void WebAudioSink::SetPaused(bool paused) { rr_web_audio_pause(paused ? 1 : 0); }

void WebAudioSink::Pump(double seconds) {
  if (running_ || !(seconds > 0)) return;
  // No sound yet: render the frame's share into nothing, so voices end on time.
  owed_ += seconds * kAudioRate;
  auto frames = static_cast<int64_t>(owed_ + 1e-6);
  owed_ -= static_cast<double>(frames);
  while (frames > 0) {
    const int n = static_cast<int>(std::min<int64_t>(frames, static_cast<int64_t>(buffer_.size() / 2)));
    mixer_.Render(buffer_.data(), n);
    frames -= n;
  }
}

}  // namespace engine
