/*
 * Turns main-thread calls into numbered commands, applies them to the voices at the start of a
 * buffer and hands the voices' states back at its end. Slots are the main thread's picture of what
 * plays, voices the mixing side's; the two exchange commands and states under one mutex. The
 * serial numbers tie both directions together: a published state counts, and a replaced or stopped
 * clip is let go, once the command it depends on is reported applied. Render and Advance share
 * this path and must move voices identically.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"

namespace engine {
namespace {
// The lower bound also keeps the step in AdvanceVoice above zero, which divides by it.
float ClampPitch(float p) { return std::isfinite(p) ? std::clamp(p, 1.0f / 64, 8.0f) : 1.0f; }
float ClampPan(float p) { return std::isfinite(p) ? std::clamp(p, -1.0f, 1.0f) : 0.0f; }
float ClampGain(float g) { return std::isfinite(g) ? std::max(g, 0.0f) : 0.0f; }
int64_t ToFrames(double seconds) {
  return std::isfinite(seconds) && seconds > 0 ? static_cast<int64_t>(std::llround(seconds * kAudioRate)) : 0;
}
}  // namespace

// The release time is 0.08 × 48000 = 3840 frames; each frame closes this fraction of the gap to
// unity, so after 3840 frames about 1/e of the gap is left.
Mixer::Mixer() { releaseCoef_ = static_cast<float>(1.0 - std::exp(-1.0 / (kRelease * kAudioRate))); }

// --- Main thread ---

void Mixer::Queue(const Command& c) {
  std::lock_guard lock(mutex_);
  if (pendingCount_ >= kMaxCommands) {
    if (!warnedFull_) Log::Warning("Audio: the mixer's command queue is full; sound commands are dropped.");
    warnedFull_ = true;
    return;
  }
  pending_[static_cast<std::size_t>(pendingCount_++)] = c;
  // The serial is handed out under the lock together with the command, so TakeCommands reads a
  // serial that matches the commands it copies.
  pendingSerial_ = ++serial_;
}

void Mixer::Sync() const {
  // The shared state is copied out and worked on after unlocking, so the mixing thread waits only
  // for the copy.
  std::array<Status, kMaxVoices> status;
  uint64_t applied;
  {
    std::lock_guard lock(mutex_);
    status = status_;
    applied = appliedSerial_;
  }
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    // Both tests are needed. The generation rejects the state of an earlier voice in this slot,
    // and the serial rejects a state published before the latest Start or Seek, which would set
    // the position back.
    if (s.busy && status[i].gen == s.gen && status[i].done && applied >= s.posSerial) {
      s.busy = false;
      s.ended = status[i].ended;
      s.endPos = status[i].position;
      // The voice is inactive and later commands cannot revive it, so its raw clip pointer will
      // not be read again.
      s.clip.reset();
    } else if (s.busy && status[i].gen == s.gen && applied >= s.posSerial) {
      s.pos = status[i].position;
    }
  }
  std::erase_if(released_, [applied](const auto& r) { return r.first <= applied; });
}

const Mixer::Slot* Mixer::Live(VoiceId id) const {
  if (!id || id.slot >= slots_.size()) return nullptr;
  const Slot& s = slots_[id.slot];
  // An ended voice stays live until its slot is reused, which is how Position can still report its
  // end.
  return s.gen == id.gen ? &s : nullptr;
}

VoiceId Mixer::Play(const VoiceParams& p) {
  if (!p.clip) return {};
  Sync();
  int pick = -1;
  for (int i = 0; i < kMaxVoices; ++i)
    if (!slots_[static_cast<std::size_t>(i)].busy) {
      pick = i;
      break;
    }
  if (pick < 0) {
    for (int i = 0; i < kMaxVoices; ++i) {
      const Slot& s = slots_[static_cast<std::size_t>(i)];
      if (pick < 0) {
        pick = i;
        continue;
      }
      const Slot& best = slots_[static_cast<std::size_t>(pick)];
      // Order grows with each start, so among equal priorities the smallest order is the oldest
      // voice.
      if (s.priority < best.priority || (s.priority == best.priority && s.order < best.order)) pick = i;
    }
    // The pick has the lowest priority of all, so if even that one is higher the new voice loses.
    // An equal priority is stolen.
    if (slots_[static_cast<std::size_t>(pick)].priority > p.priority) return {};
  }
  Slot& s = slots_[static_cast<std::size_t>(pick)];
  // A clip is still here only when a busy voice is being stolen. The mixing side may be reading it
  // until the Start queued below replaces the voice, and that command will get serial_ + 1.
  if (s.clip) released_.emplace_back(serial_ + 1, std::move(s.clip));
  // Zero marks an empty id, so the generation wraps from its maximum to 1.
  s.gen = s.gen + 1 == 0 ? 1 : s.gen + 1;
  s.busy = true;
  s.ended = false;
  s.order = ++order_;
  s.priority = p.priority;
  s.clip = p.clip;
  s.pos = std::clamp<int64_t>(p.startFrame, 0, p.clip->frames());
  Command c;
  c.op = Op::Start;
  c.slot = static_cast<uint32_t>(pick);
  c.gen = s.gen;
  c.clip = p.clip.get();
  c.a = ClampGain(p.gain);
  c.b = ClampPitch(p.pitch);
  c.c = ClampPan(p.pan);
  c.flag = p.loop;
  c.frames = s.pos;
  c.fadeIn = ToFrames(p.fadeIn);
  Queue(c);
  s.posSerial = serial_;
  return {c.slot, c.gen};
}

void Mixer::Stop(VoiceId id) {
  Sync();
  // The Sync above comes first so that a voice which has already finished keeps its end position
  // instead of being marked as stopped.
  auto* s = const_cast<Slot*>(Live(id));
  if (!s || !s->busy) return;
  s->busy = false;
  s->ended = false;
  Queue({Op::Stop, id.slot, id.gen});
  // serial_ is now the Stop command's own number, so the clip lives until the mixing side has let
  // go of it.
  if (s->clip) released_.emplace_back(serial_, std::move(s->clip));
}

void Mixer::StopAll() {
  for (uint32_t i = 0; i < kMaxVoices; ++i) Stop({i, slots_[i].gen});
}

void Mixer::SetGain(VoiceId id, float gain) {
  if (Live(id)) Queue({Op::Gain, id.slot, id.gen, nullptr, ClampGain(gain)});
}
void Mixer::SetPitch(VoiceId id, float pitch) {
  if (Live(id)) Queue({Op::Pitch, id.slot, id.gen, nullptr, ClampPitch(pitch)});
}
void Mixer::SetPan(VoiceId id, float pan) {
  if (Live(id)) Queue({Op::Pan, id.slot, id.gen, nullptr, ClampPan(pan)});
}
void Mixer::SetLoop(VoiceId id, bool loop) {
  if (Live(id)) Queue({Op::Loop, id.slot, id.gen, nullptr, 0, 0, 0, loop});
}
void Mixer::Seek(VoiceId id, int64_t frame) {
  auto* s = const_cast<Slot*>(Live(id));
  if (!s || !s->busy) return;
  Command c{Op::Seek, id.slot, id.gen};
  c.frames = std::max<int64_t>(frame, 0);
  Queue(c);
  s->pos = c.frames;
  s->posSerial = serial_;
}
void Mixer::FadeTo(VoiceId id, float level, double seconds, bool stop) {
  if (!Live(id)) return;
  Command c{Op::Fade, id.slot, id.gen, nullptr, std::clamp(ClampGain(level), 0.0f, 1.0f)};
  c.flag = stop;
  c.frames = ToFrames(seconds);
  Queue(c);
}

bool Mixer::IsPlaying(VoiceId id) const {
  Sync();
  const Slot* s = Live(id);
  return s && s->busy;
}

int64_t Mixer::Position(VoiceId id) const {
  Sync();
  const Slot* s = Live(id);
  if (!s) return 0;
  if (s->busy) return s->pos;
  return s->ended ? s->endPos : 0;
}

int Mixer::ActiveVoices() const {
  Sync();
  return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.busy; }));
}

void Mixer::SetMuted(bool muted) {
  muted_ = muted;
  // A negative gain means leave the master gain alone; TakeCommands checks for it. SetMasterGain
  // in turn resends the current mute state.
  Queue({Op::Master, 0, 0, nullptr, -1, 0, 0, muted});
}
bool Mixer::muted() const { return muted_; }
void Mixer::SetMasterGain(float gain) { Queue({Op::Master, 0, 0, nullptr, ClampGain(gain), 0, 0, muted_}); }

int64_t Mixer::RenderedFrames() const {
  std::lock_guard lock(mutex_);
  return rendered_;
}

// --- Mixing thread ---

void Mixer::Apply(Voice& v, const Command& c) {
  // A command for a voice that has ended or been stolen must not touch the slot's new occupant.
  // Start is exempt because it brings the new generation.
  if (c.op != Op::Start && (!v.active || v.gen != c.gen)) return;
  switch (c.op) {
    case Op::Start:
      v = Voice{};
      v.active = true;
      v.gen = c.gen;
      v.clip = c.clip;
      v.pos = static_cast<double>(c.frames);
      v.gain = c.a;
      v.pitch = c.b;
      // Only the side away from the pan is lowered: pan 0.5 gives left 0.5 and right 1.
      v.panL = c.c > 0 ? 1 - c.c : 1;
      v.panR = c.c < 0 ? 1 + c.c : 1;
      v.loop = c.flag;
      if (c.fadeIn > 0) {
        v.fade = 0;
        v.fadeTarget = 1;
        v.fadeLeft = c.fadeIn;
        v.fadeStep = 1.0f / static_cast<float>(c.fadeIn);
      }
      break;
    case Op::Stop: v.active = false; break;
    case Op::Gain: v.gain = c.a; break;
    case Op::Pitch: v.pitch = c.a; break;
    case Op::Pan:
      v.panL = c.a > 0 ? 1 - c.a : 1;
      v.panR = c.a < 0 ? 1 + c.a : 1;
      break;
    case Op::Loop: v.loop = c.flag; break;
    case Op::Seek: v.pos = static_cast<double>(c.frames); break;
    case Op::Fade:
      v.fadeTarget = c.a;
      v.stopAfterFade = c.flag;
      if (c.frames <= 0) {
        v.fade = c.a;
        v.fadeLeft = 0;
        if (c.flag) v.active = false;
      } else {
        v.fadeLeft = c.frames;
        // The ramp starts from the present level, so a new fade in the middle of another causes no
        // jump: from 0.6 to 0 over 4800 frames, each step is -0.000125.
        v.fadeStep = (c.a - v.fade) / static_cast<float>(c.frames);
      }
      break;
    case Op::Master: break;
  }
}

bool Mixer::StepFade(Voice& v) {
  if (v.fadeLeft <= 0) return false;
  v.fade += v.fadeStep;
  if (--v.fadeLeft > 0) return false;
  // Lands exactly on the target, dropping the rounding error the additions have gathered.
  v.fade = v.fadeTarget;
  if (v.stopAfterFade) v.active = false;
  return v.stopAfterFade;
}

void Mixer::MixVoice(Voice& v, float* out, int frames) {
  const AudioClip& clip = *v.clip;
  if (!clip.ready()) {  // samples not made yet: silence, at the same pace
    AdvanceVoice(v, frames);
    return;
  }
  const int64_t n = clip.frames();
  const double length = static_cast<double>(n);
  for (int f = 0; f < frames; ++f) {
    if (v.pos >= length) {
      if (!v.loop || n == 0) break;
      // Keeps the overshoot, so a loop does not drift: with length 100, position 100.5 becomes
      // 0.5.
      v.pos = std::fmod(v.pos, length);
    }
    const auto i = static_cast<int64_t>(v.pos);
    const auto frac = static_cast<float>(v.pos - static_cast<double>(i));
    float l0, r0, l1 = 0, r1 = 0;
    clip.Frame(i, l0, r0);
    // Linear interpolation needs the next frame. At the clip's end a loop takes frame 0, and
    // otherwise index n lies outside the clip and reads as silence. Position 2.25 between samples
    // 0.4 and 0.8 gives 0.5.
    if (frac != 0) clip.Frame(i + 1 < n ? i + 1 : (v.loop ? 0 : n), l1, r1);
    const float g = v.gain * v.fade;
    out[2 * f] += (l0 + (l1 - l0) * frac) * g * v.panL;
    out[2 * f + 1] += (r0 + (r1 - r0) * frac) * g * v.panR;
    v.pos += v.pitch;
    if (StepFade(v)) return;
  }
  // Tested after the loop as well, so a voice reaching its end on the buffer's last frame is
  // reported now and not one buffer later. A voice stopped by its fade returns earlier and never
  // counts as ended.
  if (v.pos >= length && !v.loop) {
    v.active = false;
    v.ended = true;
    v.pos = length;
  }
}

void Mixer::TakeCommands() {
  int count;
  uint64_t serial;
  {
    std::lock_guard lock(mutex_);
    count = pendingCount_;
    // Only the copy is made under the lock; the commands are applied from the inbox, in the order
    // they were queued.
    std::copy_n(pending_.begin(), count, inbox_.begin());
    pendingCount_ = 0;
    serial = pendingSerial_;
  }
  for (int k = 0; k < count; ++k) {
    const Command& c = inbox_[static_cast<std::size_t>(k)];
    if (c.op == Op::Master) {
      if (c.a >= 0) master_ = c.a;
      mute_ = c.flag;
    } else if (c.slot < voices_.size()) {
      Apply(voices_[c.slot], c);
      changed_ |= 1u << c.slot;
    }
  }
  // Remembered for Publish, because more commands may be queued during mixing and must not be
  // reported as applied.
  takenSerial_ = serial;
}

void Mixer::Publish(int frames) {
  std::lock_guard lock(mutex_);
  // Any other voice is as it was at the last publish, and so is its published state.
  for (uint32_t left = changed_; left != 0; left &= left - 1) {
    const auto i = static_cast<std::size_t>(std::countr_zero(left));
    const Voice& v = voices_[i];
    // The lowest set bit picks the voice and the loop then clears it: for bits 1 and 3, voice 1
    // goes first, then voice 3.
    status_[i] = {v.gen, !v.active, v.ended, static_cast<int64_t>(v.pos)};
  }
  changed_ = 0;
  // Written under the same lock as the states, so Sync never sees a serial without the states that
  // go with it.
  appliedSerial_ = takenSerial_;
  rendered_ += frames;
}

void Mixer::Render(float* out, int frames) {
  if (frames <= 0) return;
  TakeCommands();
  std::memset(out, 0, sizeof(float) * 2 * static_cast<std::size_t>(frames));
  for (std::size_t i = 0; i < voices_.size(); ++i)
    if (voices_[i].active) {
      // Marked before mixing, so a voice that ends within this buffer still gets its last state
      // published.
      changed_ |= 1u << i;
      MixVoice(voices_[i], out, frames);
    }

  const float master = mute_ ? 0.0f : master_;
  for (int f = 0; f < frames; ++f) {
    float& l = out[2 * f];
    float& r = out[2 * f + 1];
    l *= master;
    r *= master;
    // Peak limiter: instant attack to the gain that keeps this frame under the ceiling, then a
    // smooth release back towards unity.
    const float peak = std::max(std::fabs(l), std::fabs(r));
    // A peak of 1.96 wants a gain of 0.98 / 1.96 = 0.5. Both channels share this gain, which keeps
    // the stereo balance.
    const float want = peak > kCeiling ? kCeiling / peak : 1.0f;
    limiterGain_ = std::min(limiterGain_ + (1 - limiterGain_) * releaseCoef_, want);
    // The clamp only catches the last bit of rounding in peak × (ceiling / peak).
    l = std::clamp(l * limiterGain_, -kCeiling, kCeiling);
    r = std::clamp(r * limiterGain_, -kCeiling, kCeiling);
  }
  Publish(frames);
}

void Mixer::Advance(int frames) {
  if (frames <= 0) return;
  TakeCommands();
  for (std::size_t i = 0; i < voices_.size(); ++i)
    if (voices_[i].active) {
      changed_ |= 1u << i;
      AdvanceVoice(voices_[i], frames);
    }
  Publish(frames);
}

// Moves a voice on as MixVoice does, reading no sample. Positions are kept in whole units of
// 2^-29 frames: every pitch the mixer accepts (a float in [1/64, 8]) is a multiple of that unit,
// and so is every position reached from a whole start frame by adding pitches and wrapping at
// the clip's end; below 2^24 frames a double holds such a position exactly, so a run of additions
// collapses into one multiplication with the very same result.
void Mixer::AdvanceVoice(Voice& v, int frames) {
  constexpr double kUnit = 536870912.0;  // 2^29 units per frame
  const int64_t n = v.clip->frames();
  // The position needs its own test because Seek sets no upper bound. 2^23 frames is about 175 s.
  if (n >= (int64_t{1} << 23) || !(v.pos < 16777216.0)) {
    // Too long for the exact shortcut: the frame-by-frame walk of MixVoice, without the samples.
    const double length = static_cast<double>(n);
    for (int f = 0; f < frames; ++f) {
      if (v.pos >= length) {
        if (!v.loop || n == 0) break;
        v.pos = std::fmod(v.pos, length);
      }
      v.pos += v.pitch;
      if (StepFade(v)) return;
    }
  } else {
    auto pos = static_cast<int64_t>(v.pos * kUnit);
    const auto step = static_cast<int64_t>(static_cast<double>(v.pitch) * kUnit);
    const int64_t end = n * static_cast<int64_t>(kUnit);
    int64_t left = frames;
    while (left > 0) {
      if (pos >= end) {
        if (!v.loop || n == 0) break;
        pos %= end;
      }
      // The division rounds up to the first frame at or past the end: with 100 frames, position
      // 98.5 and pitch 1, the run is 2 and the position 100.5, which wraps to 0.5.
      int64_t run = std::min((end - pos + step - 1) / step, left);  // frames until the clip's end
      // A run also stops where the fade ends, so a voice that stops after its fade halts on the
      // same frame as in MixVoice.
      if (v.fadeLeft > 0) run = std::min(run, v.fadeLeft);
      pos += run * step;
      left -= run;
      if (v.fadeLeft > 0) {
        // Added one step at a time as StepFade does, since a single multiplication could round to
        // a different float level.
        for (int64_t k = 0; k < run; ++k) v.fade += v.fadeStep;
        v.fadeLeft -= run;
        if (v.fadeLeft == 0) {
          v.fade = v.fadeTarget;
          if (v.stopAfterFade) {
            v.active = false;
            v.pos = static_cast<double>(pos) / kUnit;
            return;
          }
        }
      }
    }
    v.pos = static_cast<double>(pos) / kUnit;
  }
  const double length = static_cast<double>(n);
  if (v.pos >= length && !v.loop) {
    v.active = false;
    v.ended = true;
    v.pos = length;
  }
}

}  // namespace engine
