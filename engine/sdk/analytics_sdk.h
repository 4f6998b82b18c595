// Stand-in for the analytics SDK: initialisation, progression events and error events, written
// as JSON lines to a file (when one is set), to the trace, and kept in memory for tests (Calls
// makes their JSON when asked; recording a call keeps only its strings).
// Owner: process-wide; it owns its output file.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::sdk {

enum class ProgressionStatus { Start, Complete, Fail };
enum class ErrorSeverity { Debug, Info, Warning, Error, Critical };

struct AnalyticsCall {
  std::string call;            // "initialize", "progression", "error"
  nlohmann::ordered_json args;  // the call's arguments in order
};

class AnalyticsSdk {
 public:
  static void Initialize();
  static void Progression(ProgressionStatus status, const std::string& progression01,
                          std::optional<std::string> progression02 = std::nullopt,
                          std::optional<int> score = std::nullopt);
  static void Error(ErrorSeverity severity, const std::string& message);

  static bool Initialized();
  static const std::vector<AnalyticsCall>& Calls();
  static void SetOutputFile(const std::string& path);  // empty: no file
};

const char* ToString(ProgressionStatus status);
const char* ToString(ErrorSeverity severity);

}  // namespace engine::sdk
