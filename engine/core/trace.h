// The machine-readable trace: one JSON object per line, each with t (game time), u (unscaled
// time), frame and ev, then the event's own fields in the order given.
// Owner: process-wide; Open() owns the output file until Close().
//
// Lines are buffered and written whole. When a write fails (a full disk, a file size limit) the
// file is cut back to its last complete line, nothing more is written and Failure() says why;
// the players stop the run on it.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

using TraceFields = nlohmann::ordered_json;

class Trace {
 public:
  static std::string Open(const std::string& path);  // "" or why the file cannot be created
  static void Close();                                // writes what is buffered
  static bool Enabled();
  // Writes {"t":..,"u":..,"frame":..,"ev":ev, ...fields}. Does nothing while no trace is open;
  // callers on a frame's path test Enabled() first, so that no fields are built (allocated) then.
  static void Emit(const std::string& ev, const TraceFields& fields = TraceFields::object());
  // "" while every line has been written; else the reason the trace stopped (kept after Close).
  static const std::string& Failure();
  // Tests may collect lines in memory instead of (or as well as) a file.
  static void CaptureInMemory(bool on);
  static const std::vector<std::string>& Captured();
};

}  // namespace engine
