// Writes float stereo frames as a 16-bit PCM WAV file at kAudioRate (--audio-out).
// Owner: the writer owns its open file until Close() (or destruction), which fills in the sizes.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter() { Close(); }
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  bool Open(const std::string& path);  // false when the file cannot be created
  bool IsOpen() const { return file_ != nullptr; }
  // Interleaved stereo; values are clamped to [-1, 1] and rounded to 16 bits.
  void Write(const float* frames, int count);
  // Finishes the header; false when a write failed along the way.
  bool Close();
  int64_t frames() const { return frames_; }

  static int16_t ToPcm16(float v);

 private:
  std::FILE* file_ = nullptr;
  int64_t frames_ = 0;
  bool failed_ = false;
  std::vector<int16_t> pcm_;
};

}  // namespace engine
