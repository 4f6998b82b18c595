/*
 * Streams float stereo to disk as 16-bit samples behind a 44-byte header. Open writes that header
 * with a data size of 0 to reserve its place, Write appends converted frames and counts them, and
 * Close seeks back to write the header again with the real size. Errors on the way collect in
 * failed_, which Close reports.
 */
#include "engine/audio/wav_writer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"

namespace engine {
namespace {
void Le(std::FILE* f, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((v >> (8 * i)) & 0xff), f);
}
void Header(std::FILE* f, uint32_t dataBytes) {
  std::fwrite("RIFF", 1, 4, f);
  Le(f, 36 + dataBytes, 4);
  std::fwrite("WAVEfmt ", 1, 8, f);
  Le(f, 16, 4);                      // fmt chunk size
  Le(f, 1, 2);                       // PCM
  Le(f, 2, 2);                       // channels
  Le(f, kAudioRate, 4);              // sample rate
  Le(f, kAudioRate * 2 * 2, 4);      // byte rate
  Le(f, 4, 2);                       // block align
  Le(f, 16, 2);                      // bits per sample
  std::fwrite("data", 1, 4, f);
  Le(f, dataBytes, 4);
}
}  // namespace

// NaN and infinities become silence, since clamp lets NaN through and lround has no defined result
// for it. 0.5 gives 16384, and -1 gives -32767.
int16_t WavWriter::ToPcm16(float v) {
  if (!std::isfinite(v)) v = 0;
  return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

bool WavWriter::Open(const std::string& path) {
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  frames_ = 0;
  failed_ = false;
  Header(file_, 0);
  return !std::ferror(file_);
}

void WavWriter::Write(const float* frames, int count) {
  if (!file_ || count <= 0) return;
  pcm_.resize(static_cast<std::size_t>(count) * 2);
  for (std::size_t i = 0; i < pcm_.size(); ++i) pcm_[i] = ToPcm16(frames[i]);
  // WAV is little-endian, as is every machine this builds for.
  if (std::fwrite(pcm_.data(), sizeof(int16_t), pcm_.size(), file_) != pcm_.size()) failed_ = true;
  frames_ += count;
}

bool WavWriter::Close() {
  if (!file_) return !failed_;
  const uint64_t bytes = static_cast<uint64_t>(frames_) * 4;
  // The cap leaves room for the 36 that Header adds, so the RIFF size cannot overflow 32 bits: 100
  // frames give 400 data bytes and a RIFF size of 436.
  if (std::fseek(file_, 0, SEEK_SET) == 0) Header(file_, static_cast<uint32_t>(std::min<uint64_t>(bytes, 0xffffffd0u)));
  else failed_ = true;
  if (std::ferror(file_)) failed_ = true;
  // Closing flushes buffered data, so a full disk may show up only here.
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

}  // namespace engine
