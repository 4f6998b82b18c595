/*
 * Turns events into single-line JSON stamped with both clocks and the frame number, then sends the
 * text to an open file, the in-memory list, or both. File and capture are independent, and either
 * one enables Emit.
 */
#include "engine/core/trace.h"

#include <cmath>
#include <cstdio>

#include "engine/core/time.h"

namespace engine {
namespace {
struct TraceState {
  std::FILE* file = nullptr;
  bool capture = false;
  std::vector<std::string> lines;
};
TraceState& S() {
  static TraceState s;
  return s;
}
// Times are written rounded to microseconds so that traces stay short and byte-stable.
double Round6(double v) { return std::round(v * 1e6) / 1e6; }
}  // namespace

bool Trace::Open(const std::string& path) {
  Close();
  S().file = std::fopen(path.c_str(), "w");
  return S().file != nullptr;
}

void Trace::Close() {
  if (S().file) std::fclose(S().file);
  S().file = nullptr;
}

bool Trace::Enabled() { return S().file != nullptr || S().capture; }

void Trace::Emit(const std::string& ev, const TraceFields& fields) {
  if (!Enabled()) return;
  TraceFields line = TraceFields::object();
  line["t"] = Round6(Time::time());
  line["u"] = Round6(Time::unscaledTime());
  line["frame"] = Time::frameCount();
  line["ev"] = ev;
  if (fields.is_object())
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  // Invalid UTF-8 is replaced, since the default handler would throw.
  std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  if (S().file) {
    std::fputs(text.c_str(), S().file);
    std::fputc('\n', S().file);
  }
  if (S().capture) S().lines.push_back(std::move(text));
}

void Trace::CaptureInMemory(bool on) {
  // Switching capture on or off discards the lines collected so far.
  S().capture = on;
  S().lines.clear();
}

const std::vector<std::string>& Trace::Captured() { return S().lines; }

}  // namespace engine
