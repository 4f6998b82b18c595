// The machine-readable trace: one JSON object per line, each with t (game time), u (unscaled
// time), frame and ev, then the event's own fields in the order given.
// Owner: process-wide; Open() owns the output file until Close().
#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

using TraceFields = nlohmann::ordered_json;

class Trace {
 public:
  static bool Open(const std::string& path);  // false when the file cannot be created
  static void Close();
  static bool Enabled();
  // Writes {"t":..,"u":..,"frame":..,"ev":ev, ...fields}. Does nothing while no trace is open.
  static void Emit(const std::string& ev, const TraceFields& fields = TraceFields::object());
  // Tests may collect lines in memory instead of (or as well as) a file.
  static void CaptureInMemory(bool on);
  static const std::vector<std::string>& Captured();
};

}  // namespace engine
