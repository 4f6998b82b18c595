// What leaves the mixer: the null sink's frame clock, the WAV recording, and the trace of every
// started sound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/wav_writer.h"
#include "engine/core/statics.h"
#include "engine/core/trace.h"

using engine::Audio;

namespace {
// Follows sound out of the mixer: Pump turns elapsed time into frames, a recording turns them into
// a WAV file that is read back byte by byte, and started sounds leave lines in the trace. Audio is
// a process-wide service, so the fixture captures the trace in memory for each test and resets all
// statics afterwards; otherwise clips and voices would carry over. Clips must be registered before
// they are played by name.
struct AudioService : ::testing::Test {
  void SetUp() override { engine::Trace::CaptureInMemory(true); }
  void TearDown() override {
    engine::Trace::CaptureInMemory(false);
    engine::Statics::ResetAll();
  }
  static int Traced(const std::string& text) {
    int n = 0;
    // A line counts once however often it contains the text, since the comparison adds 0 or 1.
    for (auto& line : engine::Trace::Captured()) n += line.find(text) != std::string::npos;
    return n;
  }
};

// A file that cannot be opened yields an empty vector, so callers assert the size before indexing.
std::vector<unsigned char> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
uint32_t U32(const std::vector<unsigned char>& b, std::size_t at) {
  // WAV numbers are little-endian: bytes 80 BB 00 00 give 48000. The top byte is cast before
  // shifting because a value of 128 or more would overflow a signed int.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
}  // namespace

TEST_F(AudioService, NullSinkRendersEightHundredFramesPerSixtiethIntoAValidWav) {
  const std::string path = testing::TempDir() + "/null_sink.wav";
  ASSERT_TRUE(Audio::StartRecording(path));
  Audio::Register(engine::AudioClip::Mono("beep", std::vector<float>(1000, 0.5f)));
  Audio::PlayOneShot("beep");
  // Each pump is 48000 / 60 = 800 frames, so 120 of them give two seconds, or 96000 frames.
  for (int i = 0; i < 120; ++i) Audio::Pump(1.0 / 60.0);
  EXPECT_EQ(Audio::mixer().RenderedFrames(), 120 * 800);
  ASSERT_TRUE(Audio::StopRecording());

  auto b = ReadAll(path);
  // A frame is two 16-bit samples, 4 bytes, after a 44-byte header: 44 + 384000 = 384044. The RIFF
  // size below leaves out the first 8 bytes.
  ASSERT_EQ(b.size(), 44u + 120 * 800 * 4);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  EXPECT_EQ(U32(b, 4), b.size() - 8);
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(U32(b, 24), 48000u);
  EXPECT_EQ(b[22], 2) << "stereo";
  EXPECT_EQ(b[34], 16) << "bits";
  EXPECT_EQ(U32(b, 40), 120u * 800 * 4);
  auto sample = [&](std::size_t frame) { return static_cast<int16_t>(b[44 + frame * 4] | b[45 + frame * 4] << 8); };
  EXPECT_EQ(sample(0), engine::WavWriter::ToPcm16(0.5f));
  EXPECT_EQ(sample(999), engine::WavWriter::ToPcm16(0.5f));
  // The clip has 1000 frames, so frame 999 is its last and frame 1000 must already be silence.
  EXPECT_EQ(sample(1000), 0);
}

TEST_F(AudioService, EveryStartedSoundIsTracedUnlessSoundIsOff) {
  Audio::Register(engine::AudioClip::Mono("chime", std::vector<float>(10, 0.5f)));
  EXPECT_TRUE(Audio::PlayOneShot("chime"));
  EXPECT_FALSE(Audio::PlayOneShot("no such clip"));
  EXPECT_EQ(Traced("\"ev\":\"sound\",\"clip\":\"chime\""), 1);
  Audio::SetEnabled(false);
  EXPECT_TRUE(Audio::PlayOneShot("chime")) << "the voice still runs, muted";
  EXPECT_EQ(Traced("\"ev\":\"sound\""), 1);
  std::vector<float> out(20);
  Audio::mixer().Render(out.data(), 10);
  EXPECT_EQ(out, std::vector<float>(20, 0.0f));
}

TEST(WavWriter, ClampsAndRoundsToSixteenBits) {
  EXPECT_EQ(engine::WavWriter::ToPcm16(2.0f), 32767);
  // The scale is symmetric, so the lowest result is -32767 and not -32768. Below, 0.5 * 32767 =
  // 16383.5 rounds up to 16384.
  EXPECT_EQ(engine::WavWriter::ToPcm16(-2.0f), -32767);
  EXPECT_EQ(engine::WavWriter::ToPcm16(0.5f), 16384);
  EXPECT_EQ(engine::WavWriter::ToPcm16(std::nanf("")), 0);
  engine::WavWriter w;
  EXPECT_FALSE(w.Open("/nonexistent-folder/x.wav"));
}

// A clip made later has its length from the start. Nobody hears the null sink, so it never makes
// the samples; the voice still plays at its pace. A recording (or a device) makes them, once.
TEST_F(AudioService, ClipsMadeLaterGetTheirSamplesOnlyWhenSomethingPlaysThem) {
  int made = 0;
  auto clip = engine::AudioClip::MonoLater("later", 1000, [&made] {
    ++made;
    return std::vector<float>(1000, 0.5f);
  });
  Audio::Register(clip);
  EXPECT_EQ(clip->frames(), 1000);
  auto id = Audio::PlayOneShot("later");
  Audio::Pump(1.0 / 60.0);
  EXPECT_EQ(Audio::mixer().Position(id), 800);
  // Filling the buffer with ones proves that Render writes the silence itself instead of leaving
  // the buffer untouched.
  std::vector<float> out(2 * 100, 1.0f);
  Audio::mixer().Render(out.data(), 100);
  EXPECT_EQ(out, std::vector<float>(2 * 100, 0.0f)) << "silence until the samples exist";
  EXPECT_EQ(Audio::mixer().Position(id), 900);
  Audio::Pump(1.0 / 60.0);
  // The voice stood at 900, so another 800 frames overrun the clip; its position must stop at
  // 1000, not read 1700.
  EXPECT_FALSE(Audio::mixer().IsPlaying(id));
  EXPECT_EQ(Audio::mixer().Position(id), 1000) << "played to its end";
  EXPECT_EQ(made, 0) << "nobody heard it";

  const std::string path = testing::TempDir() + "/later.wav";
  ASSERT_TRUE(Audio::StartRecording(path));
  // Starting the recording already makes the samples of the registered clip, before it is played
  // again; playing it then must not make them a second time.
  EXPECT_EQ(made, 1);
  Audio::PlayOneShot("later");
  Audio::Pump(1.0 / 60.0);
  ASSERT_TRUE(Audio::StopRecording());
  EXPECT_EQ(made, 1);
  auto b = ReadAll(path);
  ASSERT_EQ(b.size(), 44u + 800 * 4);
  EXPECT_EQ(static_cast<int16_t>(b[44] | b[45] << 8), engine::WavWriter::ToPcm16(0.5f));
}
