// Whole runs with sound: the recorded mix matches the run and the trace, is the same at every
// run, and honours the sound and vibration switches of the settings file and the start screen.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "tests/app/app_run.h"

namespace app_test {
namespace {
// What ReadWav found in a recording. The valid flag stays false until the header has been checked,
// so tests assert it before they rely on the samples. Only the left channel is kept for loudness
// measurements, while the peak is taken over both channels.
struct Wav {
  bool valid = false;
  std::vector<int16_t> left;
  int16_t peak = 0;
};

// Reads a 16-bit stereo file with a plain 44-byte header. A file that is too short or lacks the
// expected tags gives an empty result. One whose format fields are off still has its samples
// collected, with valid left false.
Wav ReadWav(const std::string& path) {
  Wav w;
  const std::string bytes = AppRun::Text(path);
  // The size test comes first so that the tag checks and header reads below stay inside the
  // string. compare returns non-zero on a mismatch, so a single wrong tag rejects the file.
  // Finding "data" at byte 36 means a 16-byte format chunk with no other chunk in between.
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") || bytes.compare(8, 8, "WAVEfmt ") || bytes.compare(36, 4, "data"))
    return w;
  // memcpy allows a read at any byte offset without alignment trouble. The value is taken in the
  // host's byte order, which must be little-endian to match the file.
  auto u32 = [&](std::size_t at) {
    uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  auto u16 = [&](std::size_t at) {
    uint16_t v;
    std::memcpy(&v, bytes.data() + at, 2);
    return v;
  };
  // Requires uncompressed PCM, two channels, 48000 Hz and 16 bits. The stored data length must
  // also equal what follows the header, which fails if the length was never filled in or the file
  // was cut off.
  w.valid = u16(20) == 1 && u16(22) == 2 && u32(24) == 48000 && u16(34) == 16 && u32(40) == bytes.size() - 44;
  // One stereo frame takes 4 bytes, left then right. The bound leaves out an incomplete frame at
  // the end.
  for (std::size_t at = 44; at + 4 <= bytes.size(); at += 4) {
    int16_t l, r;
    std::memcpy(&l, bytes.data() + at, 2);
    std::memcpy(&r, bytes.data() + at + 2, 2);
    w.left.push_back(l);
    w.peak = std::max<int16_t>(w.peak, static_cast<int16_t>(std::max(std::abs(l), std::abs(r))));
  }
  return w;
}

// Root mean square over the part of the window that lies inside the recording. With from = -1600
// and count = 2400 it averages samples 0 to 799 only, and a window wholly outside gives 0 rather
// than a division by zero.
double Rms(const std::vector<int16_t>& s, int64_t from, int64_t count) {
  double sum = 0;
  int64_t n = 0;
  for (int64_t i = std::max<int64_t>(from, 0); i < from + count && i < static_cast<int64_t>(s.size()); ++i, ++n)
    sum += static_cast<double>(s[static_cast<std::size_t>(i)]) * s[static_cast<std::size_t>(i)];
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
}

struct SoundRun : AppRun {
  void Prefs(const std::string& json) { std::ofstream(P("prefs.json")) << json; }
  // Plays three levels with a fixed seed, so two calls differ only through the settings file and
  // the output names.
  RunResult Levels(const std::string& wav, const std::string& trace, const std::string& extra = "") {
    return Run("--headless --autoplay --levels 3 --seed 2 --prefs " + P("prefs.json") + " --audio-out " + P(wav) +
               " --trace " + P(trace) + " " + extra);
  }
};
}  // namespace

TEST_F(SoundRun, TheMixMatchesTheRunEveryHitIsHeardAndNothingClips) {
  ASSERT_EQ(Levels("a.wav", "t.jsonl").code, 0);
  auto trace = Read(P("t.jsonl"));
  Wav wav = ReadWav(P("a.wav"));
  ASSERT_TRUE(wav.valid);
  // The frame number of the quit event is the length of the run. At 48000 Hz and 60 frames a
  // second each frame owns 800 samples.
  const int64_t frames = Of(trace, "quit").at(0)["frame"].get<int64_t>();
  EXPECT_EQ(static_cast<int64_t>(wav.left.size()), frames * 800) << "800 sound frames per 1/60 s frame";
  EXPECT_LT(wav.peak, 32767) << "the limiter keeps every sample inside the range";

  auto hits = Of(trace, "hit");
  ASSERT_GE(hits.size(), 10u);
  for (const auto& hit : hits) {
    const int64_t frame = hit["frame"].get<int64_t>();
    bool heard = false;
    for (const auto& s : Of(trace, "sound")) heard |= s["frame"] == frame;
    EXPECT_TRUE(heard) << "no sound in the frame of the hit at frame " << frame;
    // Frame f is rendered into samples [(f - 1) × 800, f × 800).
    const int64_t start = (frame - 1) * 800;
    // Compares the 50 ms from the start of the hit's frame with the 50 ms before it. A hit at
    // frame 100 starts at sample 79200, so the windows are 79200 to 81599 and 76800 to 79199.
    const double after = Rms(wav.left, start, 2400), before = Rms(wav.left, start - 2400, 2400);
    EXPECT_GT(after, 2.5 * before) << "hit at frame " << frame;
    // An absolute floor of about 1638. Without it a faint sound after near silence would satisfy
    // the ratio alone.
    EXPECT_GT(after, 0.05 * 32767) << "hit at frame " << frame;
  }

  fs::remove(P("prefs.json"));  // the same start again
  ASSERT_EQ(Levels("b.wav", "t2.jsonl").code, 0);
  // Comparing inside EXPECT_TRUE keeps a failure from printing both recordings in full.
  EXPECT_TRUE(Text(P("a.wav")) == Text(P("b.wav"))) << "same seed and input, same sound, byte for byte";
}

TEST_F(SoundRun, SwitchesInTheSettingsFileSilenceSoundAndVibration) {
  Prefs(R"({"SoundEnabled": 0})");
  ASSERT_EQ(Levels("off.wav", "off.jsonl").code, 0);
  auto trace = Read(P("off.jsonl"));
  Wav wav = ReadWav(P("off.wav"));
  ASSERT_TRUE(wav.valid);
  // Muting must not shorten the recording: more than a second of samples is still written, all of
  // them zero.
  EXPECT_GT(wav.left.size(), 48000u);
  EXPECT_EQ(wav.peak, 0);
  EXPECT_TRUE(Of(trace, "sound").empty());
  EXPECT_FALSE(Of(trace, "haptic").empty()) << "vibration is still on";
  EXPECT_FALSE(Of(trace, "hit").empty()) << "the game plays on regardless";

  // This replaces the whole file, so the SoundEnabled entry from the first half is gone and sound
  // is back at its default.
  Prefs(R"({"VibrationEnabled": 0})");
  ASSERT_EQ(Levels("on.wav", "vib.jsonl").code, 0);
  trace = Read(P("vib.jsonl"));
  EXPECT_TRUE(Of(trace, "haptic").empty());
  EXPECT_FALSE(Of(trace, "sound").empty());
}

TEST_F(SoundRun, StartScreenTogglesAreRememberedAndAreNotTapsOfTheGame) {
  // No settings file exists yet, so both switches start on. One click leaves sound at 0, and two
  // clicks bring vibration back to 1.
  std::ofstream(P("taps.txt")) << "0.5 click SoundToggle\n0.7 click VibrationToggle\n0.9 click VibrationToggle\n";
  ASSERT_EQ(Run("--headless --seconds 3 --prefs " + P("prefs.json") + " --taps " + P("taps.txt") + " --trace " +
                P("t.jsonl")).code,
            0);
  auto prefs = json::parse(Text(P("prefs.json")));
  EXPECT_EQ(prefs["SoundEnabled"], 0);
  EXPECT_EQ(prefs["VibrationEnabled"], 1);
  auto trace = Read(P("t.jsonl"));
  EXPECT_EQ(Of(trace, "click").size(), 3u);
  EXPECT_TRUE(Of(trace, "tap").empty());
  for (const auto& s : Of(trace, "state")) EXPECT_NE(s["state"], "Playing") << "a toggle does not start the round";
  for (const auto& s : Of(trace, "sound")) EXPECT_LT(s["t"].get<double>(), 0.5) << "no sound once it is off";
  EXPECT_TRUE(Of(trace, "haptic").size() >= 1);

  // The next start reads the switch back.
  ASSERT_EQ(Run("--headless --autoplay --levels 1 --prefs " + P("prefs.json") + " --trace " + P("t2.jsonl")).code, 0);
  EXPECT_TRUE(Of(Read(P("t2.jsonl")), "sound").empty());
}

}  // namespace app_test

namespace app_test {

// A window (SDL's offscreen video driver, no display needed) playing on SDL's disk audio driver,
// then with no audio driver at all. Skipped where no window can be opened.
TEST_F(SoundRun, AWindowPlaysOnTheAudioDeviceAndRunsSilentWithOneWarningWithoutOne) {
  auto windowed = [&](const std::string& env, const std::string& args) {
    // Leak checks stay off in a window: the GL driver keeps a few bytes it never frees.
    const std::string cmd = "env SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " + env + " " + RR_BINARY + " --autoplay --seconds 2.5 --prefs " +
                            P("prefs.json") + " " + args + " 2>" + P("stderr.txt") + " >/dev/null";
    // std::system returns a wait status, not the exit code, so the code has to be extracted before
    // it can be compared with 2 or 0 below.
    const int status = std::system(cmd.c_str());
    return RunResult{WEXITSTATUS(status), Text(P("stderr.txt"))};
  };
  auto r = windowed("SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + P("device.raw"),
                    "--audio-out " + P("w.wav") + " --trace " + P("w.jsonl"));
  if (r.code == 2) GTEST_SKIP() << "no window here: " << r.err;
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string device = Text(P("device.raw"));
  float loudest = 0;
  for (std::size_t at = 0; at + 4 <= device.size(); at += 4) {
    float v;
    std::memcpy(&v, device.data() + at, 4);
    loudest = std::max(loudest, std::fabs(v));
  }
  // The device file is read as 32-bit floats, 8 bytes per stereo frame, so 48000 × 8 = 384000
  // bytes hold one second.
  EXPECT_GT(device.size(), 48000u * 8) << "a second or more reached the device";
  EXPECT_GT(loudest, 0.1f);
  Wav wav = ReadWav(P("w.wav"));
  EXPECT_TRUE(wav.valid);
  EXPECT_GT(wav.peak, 3000) << "what the device played is recorded";
  EXPECT_FALSE(Of(Read(P("w.jsonl")), "sound").empty());

  // SDL cannot find a driver of this name, so audio fails to open while the window still works.
  // The run must nevertheless end with code 0.
  r = windowed("SDL_AUDIODRIVER=no-such-driver", "--trace " + P("n.jsonl"));
  ASSERT_EQ(r.code, 0) << r.err;
  int warnings = 0;
  for (const auto& e : Of(Read(P("n.jsonl")), "log")) warnings += e["level"] == "warning";
  EXPECT_EQ(warnings, 1);
  EXPECT_NE(r.err.find("Audio: no audio driver"), std::string::npos) << r.err;
  EXPECT_FALSE(Of(Read(P("n.jsonl")), "hit").empty()) << "the game plays on";
}

}  // namespace app_test
