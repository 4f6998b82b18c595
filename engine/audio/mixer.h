// The mixer: up to kMaxVoices voices summed into float stereo at kAudioRate, then through a
// master gain, the sound switch and a peak limiter, so the output never leaves [-kCeiling, kCeiling].
// Owner: whoever makes it (the Audio service). Voices keep raw clip pointers; the mixer holds the
// clips' shared references on the main thread until the mixing side is done with them.
//
// Threads: every member but Render is for the main thread. Render runs on the mixing thread (an
// audio device's callback) or on the main thread (the null sink); it never allocates, never
// touches game objects, and takes one mutex twice per buffer, each time only to copy a few
// hundred bytes: commands in at the start, voice states out at the end.
//
// Stealing rule: a new voice takes a free slot; when all are busy it takes the slot of the busy
// voice with the lowest priority, the one started first among equals. A new voice whose priority
// is below that of every busy voice is not started (Play returns an empty id). A stolen voice
// stops at once.
#pragma once
#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

// A handle on one started voice; a stale one (voice ended, stopped or stolen) reads as not
// playing. The zero id is empty.
struct VoiceId {
  uint32_t slot = 0;
  uint32_t gen = 0;
  explicit operator bool() const { return gen != 0; }
  friend bool operator==(const VoiceId&, const VoiceId&) = default;
};

struct VoiceParams {
  ClipRef clip;
  float gain = 1;          // linear
  float pitch = 1;         // playback rate: 2 plays an octave up in half the time (clamped to [1/64, 8])
  float pan = 0;           // -1 left .. 1 right; balance: the far side is scaled by 1 - |pan|
  bool loop = false;
  double fadeIn = 0;       // seconds from silence to `gain`
  int64_t startFrame = 0;  // where in the clip to start, in frames
  int priority = 0;        // higher survives stealing
};

class Mixer {
 public:
  static constexpr int kMaxVoices = 32;
  static constexpr int kMaxCommands = 1024;  // queued between two buffers; more are dropped
  static constexpr float kCeiling = 0.98f;   // the limiter's output bound
  static constexpr float kRelease = 0.08f;   // seconds for the limiter to give back ~63 % of its gain

  Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Main thread. Commands take effect at the start of the next rendered buffer.
  VoiceId Play(const VoiceParams& params);
  void Stop(VoiceId id);
  void StopAll();
  void SetGain(VoiceId id, float gain);
  void SetPitch(VoiceId id, float pitch);
  void SetPan(VoiceId id, float pan);
  void SetLoop(VoiceId id, bool loop);
  void Seek(VoiceId id, int64_t frame);
  // Ramps the voice's fade level (0..1, multiplied with its gain) linearly to `level` over
  // `seconds`; with `stop` the voice stops when the ramp ends.
  void FadeTo(VoiceId id, float level, double seconds, bool stop = false);
  void FadeOut(VoiceId id, double seconds) { FadeTo(id, 0, seconds, true); }

  bool IsPlaying(VoiceId id) const;
  // Frames into the clip: where a playing voice is, the clip's length once it has played to its
  // end, 0 once stopped or stolen.
  int64_t Position(VoiceId id) const;
  int ActiveVoices() const;

  // Off: the output is silent, voices go on playing (so what the game sees does not change).
  void SetMuted(bool muted);
  bool muted() const;
  void SetMasterGain(float gain);
  int64_t RenderedFrames() const;  // frames rendered since the mixer was made

  // Mixing thread: writes `frames` interleaved stereo frames (2 × frames floats) to `out`.
  void Render(float* out, int frames);
  // For a sink that plays nowhere: everything Render does to the voices (commands, positions,
  // fades, ends), so what the main thread sees is the same frame for frame, without mixing a
  // sample. The limiter, which only shapes the output, stands still.
  void Advance(int frames);

 private:
  enum class Op : uint8_t { Start, Stop, Gain, Pitch, Pan, Loop, Seek, Fade, Master };
  struct Command {
    Op op = Op::Stop;
    uint32_t slot = 0, gen = 0;
    const AudioClip* clip = nullptr;
    float a = 0, b = 0, c = 0;  // gain/pitch/pan, or fade level, or master gain / muted
    bool flag = false;          // loop, or stop after fade
    int64_t frames = 0;         // start frame, seek frame or fade length
    int64_t fadeIn = 0;
  };
  struct Voice {  // mixing thread only
    bool active = false, ended = false;
    uint32_t gen = 0;
    const AudioClip* clip = nullptr;
    double pos = 0;
    float gain = 1, pitch = 1, panL = 1, panR = 1;
    bool loop = false;
    float fade = 1, fadeStep = 0, fadeTarget = 1;
    int64_t fadeLeft = 0;
    bool stopAfterFade = false;
  };
  struct Status {  // published by the mixing side after each buffer
    uint32_t gen = 0;
    bool done = true, ended = false;
    int64_t position = 0;
  };
  struct Slot {  // main thread's view of a slot
    uint32_t gen = 0;
    bool busy = false, ended = false;
    uint64_t order = 0;  // start order, for stealing
    int priority = 0;
    ClipRef clip;
    uint64_t posSerial = 0;  // serial of the last command that set the position
    int64_t pos = 0;         // that position, until the mixing side reports one
    int64_t endPos = 0;
  };

  void Queue(const Command& c);
  void Sync() const;  // reads the published states, frees finished slots and released clips
  const Slot* Live(VoiceId id) const;
  static void Apply(Voice& v, const Command& c);
  static void MixVoice(Voice& v, float* out, int frames);
  static void AdvanceVoice(Voice& v, int frames);
  static bool StepFade(Voice& v);  // one frame of the fade; true when the fade stopped the voice
  void TakeCommands();      // the main thread's queued commands, applied to the voices
  void Publish(int frames);  // the voices' states, out to the main thread

  // Shared between the threads, under mutex_.
  mutable std::mutex mutex_;
  std::array<Command, kMaxCommands> pending_{};
  int pendingCount_ = 0;
  uint64_t pendingSerial_ = 0;   // serial of the last queued command
  std::array<Status, kMaxVoices> status_{};
  uint64_t appliedSerial_ = 0;   // serial of the last command the mixing side applied
  int64_t rendered_ = 0;

  // Main thread only.
  mutable std::array<Slot, kMaxVoices> slots_{};
  mutable std::vector<std::pair<uint64_t, ClipRef>> released_;  // kept until applied
  uint64_t serial_ = 0, order_ = 0;
  bool muted_ = false;
  bool warnedFull_ = false;

  // Mixing side only.
  std::array<Command, kMaxCommands> inbox_{};
  std::array<Voice, kMaxVoices> voices_{};
  // Voices a command reached or that played since the last publish, one bit each.
  uint32_t changed_ = 0;
  static_assert(kMaxVoices <= 32);
  float master_ = 1, limiterGain_ = 1, releaseCoef_ = 0;
  bool mute_ = false;
  uint64_t takenSerial_ = 0;  // serial of the last command TakeCommands applied
};

}  // namespace engine
