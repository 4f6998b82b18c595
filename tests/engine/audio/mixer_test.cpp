// The mixer, sample for sample on tiny clips: sums, gain and pan, pitch, loop, start offset,
// fades, the end of a clip, the stealing rule, the sound switch and the limiter.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/audio/mixer.h"

using engine::AudioClip;
using engine::Mixer;
using engine::VoiceParams;

namespace {
// Plays very short mono clips through a mixer and compares the interleaved stereo output, voice
// positions and playing states with values worked out by hand. The exact comparisons use samples
// such as 0.25 and 0.125, which floats hold without rounding. Tests start voices with Play, change
// them through the returned id, and call Render to move time on, because commands reach the sound
// at the next buffer. The last tests run the mixer from two threads and compare Advance, which
// produces no samples, with Render.
engine::ClipRef Clip(std::vector<float> s, const char* name = "c") { return AudioClip::Mono(name, std::move(s)); }

// Renders `frames` frames and returns the left channel (or the right one).
std::vector<float> Render(Mixer& m, int frames, bool right = false) {
  std::vector<float> out(2 * static_cast<std::size_t>(frames));
  // Each call moves the mixer on, so asking for the left side and then the right returns two
  // successive stretches, not two sides of the same one.
  m.Render(out.data(), frames);
  std::vector<float> side;
  for (int f = 0; f < frames; ++f) side.push_back(out[2 * static_cast<std::size_t>(f) + (right ? 1 : 0)]);
  return side;
}

// Sets only the clip and leaves the other settings at their defaults, so each test states just
// what it varies.
VoiceParams P(engine::ClipRef c) {
  VoiceParams p;
  p.clip = std::move(c);
  return p;
}
}  // namespace

TEST(Mixer, SumsVoicesWithGainAndBalancePan) {
  Mixer m;
  VoiceParams a = P(Clip({0.25f, 0.25f, 0.25f}));
  VoiceParams b = P(Clip({0.5f, 0.5f}));
  b.gain = 0.5f;
  b.pan = 0.5f;  // right full, left halved
  m.Play(a);
  m.Play(b);
  std::vector<float> out(8);
  m.Render(out.data(), 4);
  // Frame 0 left is 0.25 + 0.5 * 0.5 * 0.5 = 0.375, and right is 0.25 + 0.5 * 0.5 = 0.5. The
  // second clip ends after two frames, leaving 0.25 on both sides, and frame 3 is silent.
  EXPECT_EQ(out, (std::vector<float>{0.375f, 0.5f, 0.375f, 0.5f, 0.25f, 0.25f, 0, 0}));
}

TEST(Mixer, PitchResamplesLinearlyAndChangesTheLength) {
  struct Case {
    float pitch;
    std::vector<float> left;
  };
  const std::vector<float> ramp = {0, 0.25f, 0.5f, 0.75f};
  // At pitch 2 the read positions are 0 and 2, so four samples last two frames. At pitch 0.5 they
  // last eight: position 0.5 gives 0.125, and position 3.5 blends the last sample with silence,
  // 0.75 / 2 = 0.375.
  for (const Case& c : {Case{2, {0, 0.5f, 0, 0}}, Case{0.5f, {0, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.375f, 0}},
                        Case{1, {0, 0.25f, 0.5f, 0.75f, 0}}}) {
    Mixer m;
    VoiceParams p = P(Clip(ramp));
    p.pitch = c.pitch;
    auto id = m.Play(p);
    EXPECT_EQ(Render(m, static_cast<int>(c.left.size())), c.left) << "pitch " << c.pitch;
    EXPECT_FALSE(m.IsPlaying(id)) << "pitch " << c.pitch;
  }
}

TEST(Mixer, LoopsFromAStartOffsetUntilLoopingIsSwitchedOff) {
  Mixer m;
  VoiceParams p = P(Clip({0.125f, 0.25f, 0.5f}));
  p.loop = true;
  p.startFrame = 1;
  auto id = m.Play(p);
  // Reading starts at sample 1 and wraps to sample 0, not back to the start offset. After seven
  // frames the position is (1 + 7) mod 3 = 2.
  EXPECT_EQ(Render(m, 7), (std::vector<float>{0.25f, 0.5f, 0.125f, 0.25f, 0.5f, 0.125f, 0.25f}));
  EXPECT_TRUE(m.IsPlaying(id));
  EXPECT_EQ(m.Position(id), 2);
  m.SetLoop(id, false);
  // Switching the loop off does not cut the voice: it plays the remaining sample 2 and then ends.
  EXPECT_EQ(Render(m, 3), (std::vector<float>{0.5f, 0, 0}));
  EXPECT_FALSE(m.IsPlaying(id));
  EXPECT_EQ(m.Position(id), 3) << "a clip played to its end reads as its length";
}

TEST(Mixer, FadesInAndOutLinearlyPerSample) {
  Mixer m;
  VoiceParams p = P(Clip(std::vector<float>(16, 1.0f) /* above the ceiling? no: one voice at 1 */));
  p.gain = 0.5f;
  p.fadeIn = 4.0 / engine::kAudioRate;
  auto id = m.Play(p);
  // The four-frame fade scales the gain of 0.5 by 0, 1/4, 2/4 and 3/4, reaching the full 0.5 at
  // the fifth frame.
  EXPECT_EQ(Render(m, 6), (std::vector<float>{0, 0.125f, 0.25f, 0.375f, 0.5f, 0.5f}));
  m.FadeOut(id, 2.0 / engine::kAudioRate);
  // Only 9 of the clip's 16 frames have been rendered by now, so it is the fade reaching zero that
  // ends the voice.
  EXPECT_EQ(Render(m, 3), (std::vector<float>{0.5f, 0.25f, 0}));
  EXPECT_FALSE(m.IsPlaying(id));
  EXPECT_EQ(m.Position(id), 0) << "a faded-out voice was stopped, not played to its end";
}

TEST(Mixer, CommandsWaitForTheNextBufferAndStaleIdsReadAsStopped) {
  Mixer m;
  auto id = m.Play(P(Clip({0.5f, 0.5f, 0.5f, 0.5f})));
  EXPECT_TRUE(m.IsPlaying(id)) << "started, though not yet rendered";
  EXPECT_EQ(m.Position(id), 0);
  Render(m, 2);
  EXPECT_EQ(m.Position(id), 2);
  m.Stop(id);
  EXPECT_FALSE(m.IsPlaying(id));
  EXPECT_EQ(Render(m, 2), (std::vector<float>{0, 0}));
  // A stopped voice reads as 0, whereas one that ran to its end reads as the clip's length;
  // callers can tell the two apart by this.
  EXPECT_EQ(m.Position(id), 0);
  m.SetGain(id, 1);  // a stale id is ignored
  EXPECT_FALSE(m.Play(P(nullptr))) << "no clip, no voice";
}

TEST(Mixer, StealsTheOldestOfTheLowestPriorityAndRefusesLowerOnes) {
  Mixer m;
  auto clip = Clip(std::vector<float>(100, 0.01f));
  std::vector<engine::VoiceId> ids;
  for (int i = 0; i < Mixer::kMaxVoices; ++i) {
    VoiceParams p = P(clip);
    p.priority = i == 0 ? 1 : 0;  // the very first voice (music, say) outranks the rest
    ids.push_back(m.Play(p));
  }
  Render(m, 1);
  EXPECT_EQ(m.ActiveVoices(), Mixer::kMaxVoices);
  auto newer = m.Play(P(clip));
  ASSERT_TRUE(newer);
  EXPECT_TRUE(m.IsPlaying(ids[0])) << "higher priority survives";
  EXPECT_FALSE(m.IsPlaying(ids[1])) << "the oldest of the lowest priority is stolen";
  EXPECT_TRUE(m.IsPlaying(ids[2]));
  // Both ids name the same slot, yet the old one must read as stopped, so an id has to carry more
  // than its slot number.
  EXPECT_EQ(newer.slot, ids[1].slot);

  Mixer full;
  for (int i = 0; i < Mixer::kMaxVoices; ++i) {
    VoiceParams p = P(clip);
    p.priority = 2;
    full.Play(p);
  }
  VoiceParams low = P(clip);
  low.priority = 1;
  EXPECT_FALSE(full.Play(low)) << "below every busy voice: not started";
  EXPECT_EQ(full.ActiveVoices(), Mixer::kMaxVoices);
}

TEST(Mixer, MutedOutputIsSilentWhileVoicesGoOn) {
  Mixer m;
  auto id = m.Play(P(Clip({0.5f, 0.5f, 0.5f, 0.5f})));
  m.SetMuted(true);
  EXPECT_EQ(Render(m, 2), (std::vector<float>{0, 0}));
  // Muting silences the output but not the clock: the two muted frames are used up, and unmuting
  // continues with samples 2 and 3.
  EXPECT_EQ(m.Position(id), 2);
  m.SetMuted(false);
  EXPECT_EQ(Render(m, 2), (std::vector<float>{0.5f, 0.5f}));
}

TEST(Mixer, LimiterKeepsEverySampleUnderTheCeilingAndReleasesAfterwards) {
  Mixer m;
  const int loud = 4800;
  // Four voices at 0.9 and four at -0.3 sum to 2.4, and the quiet voice below brings the loud part
  // to 2.65, far enough over to keep the limiter working.
  for (int i = 0; i < 8; ++i) m.Play(P(Clip(std::vector<float>(loud, i % 2 ? 0.9f : -0.3f))));
  // This voice outlasts the loud ones by nine times their length, which leaves the limiter time to
  // release and shows the restored level at the end.
  m.Play(P(Clip(std::vector<float>(10 * loud, 0.25f))));
  auto left = Render(m, 10 * loud);
  float peak = 0;
  for (float v : left) peak = std::max(peak, std::fabs(v));
  EXPECT_LE(peak, Mixer::kCeiling);
  EXPECT_NEAR(left[loud - 1], Mixer::kCeiling, 1e-6) << "the loud part is held at the ceiling";
  EXPECT_NEAR(left.back(), 0.25f, 1e-3) << "the gain comes back within the release time";
}

TEST(Mixer, RendersOnAnotherThreadWhileTheMainThreadPlaysAndStops) {
  Mixer m;
  auto clip = Clip(std::vector<float>(480, 0.01f));
  std::atomic<bool> run{true};
  std::thread device([&] {
    std::vector<float> out(2 * 256);
    while (run) m.Render(out.data(), 256);
  });
  for (int i = 0; i < 2000; ++i) {
    auto id = m.Play(P(clip));
    if (i % 3 == 0) m.Stop(id);
    // When i is a multiple of 15 the voice was stopped just above, so the fade also meets an id
    // that is already stale.
    if (i % 5 == 0) m.FadeOut(id, 0.001);
  }
  run = false;
  // The flag must be cleared first or the join would not return, and the join must come before the
  // mixer and the flag, both captured by reference, go out of scope.
  device.join();
  EXPECT_LE(m.ActiveVoices(), Mixer::kMaxVoices);
}

// A sink that plays nowhere only advances the voices; the game must not see the difference:
// the same positions, ends and stops, buffer for buffer, as a mixer that renders.
TEST(Mixer, AdvanceMovesVoicesExactlyAsRenderDoes) {
  struct Case {
    const char* what;
    int64_t clipFrames;
    float pitch;
    bool loop;
    double fadeIn;
    int64_t start;
    int buffer;
  };
  const Case cases[] = {
      {"plain", 3000, 1, false, 0, 0, 800},
      {"odd pitch", 2999, 1.37f, false, 0, 5, 800},
      {"slowest pitch, looping", 101, 1.0f / 64, true, 0, 0, 333},
      {"fastest pitch, looping", 1234, 8, true, 0, 17, 800},
      {"irrational pitch, looping across buffers", 977, 0.7071f, true, 0.01, 3, 512},
      {"start past the end", 100, 1, false, 0, 5000, 800},
      {"empty clip", 0, 1, true, 0, 0, 800},
      {"long clip, frame by frame", int64_t{1} << 23, 1.5f, false, 0, (int64_t{1} << 23) - 3000, 800},
  };
  for (const Case& c : cases) {
    Mixer rendered, advanced;
    auto clip = Clip(std::vector<float>(static_cast<std::size_t>(c.clipFrames), 0.1f));
    VoiceParams p = P(clip);
    p.pitch = c.pitch;
    p.loop = c.loop;
    p.fadeIn = c.fadeIn;
    p.startFrame = c.start;
    auto a = rendered.Play(p);
    auto b = advanced.Play(p);
    std::vector<float> out(2 * static_cast<std::size_t>(c.buffer));
    // Twelve buffers leave room for all three command points. Short voices are over before the
    // first: the plain clip's 3000 frames end within the fourth buffer of 800, so its commands go
    // to a stopped id and must be ignored alike.
    for (int i = 0; i < 12; ++i) {
      if (i == 4) {  // the same commands to both, between two buffers
        rendered.SetPitch(a, c.pitch * 1.25f);
        advanced.SetPitch(b, c.pitch * 1.25f);
        rendered.FadeTo(a, 0.5f, 0.004);
        advanced.FadeTo(b, 0.5f, 0.004);
      }
      if (i == 6) {
        rendered.Seek(a, c.start / 2);
        advanced.Seek(b, c.start / 2);
      }
      if (i == 8) {
        // At 48000 frames a second this fade takes 720 frames: one buffer of 800 but three of 333.
        // Looping voices thus also come to a stop within the run, some of them several buffers
        // after the command.
        rendered.FadeOut(a, 0.015);
        advanced.FadeOut(b, 0.015);
      }
      rendered.Render(out.data(), c.buffer);
      advanced.Advance(c.buffer);
      // ASSERT leaves at the first mismatch, because once the two mixers differ the later buffers
      // say nothing new.
      ASSERT_EQ(advanced.IsPlaying(b), rendered.IsPlaying(a)) << c.what << ", buffer " << i;
      ASSERT_EQ(advanced.Position(b), rendered.Position(a)) << c.what << ", buffer " << i;
    }
    EXPECT_EQ(advanced.RenderedFrames(), rendered.RenderedFrames()) << c.what;
  }
}
