#include "engine/sdk/analytics_sdk.h"

#include <cstdio>

#include "engine/core/statics.h"
#include "engine/core/trace.h"

namespace engine::sdk {
namespace {
struct SdkState {
  bool initialized = false;
  std::vector<AnalyticsCall> calls;
  std::FILE* file = nullptr;
  ~SdkState() {
    if (file) std::fclose(file);
  }
};
SdkState& S() { return ProcessSingleton<SdkState>(); }

void Record(const std::string& call, nlohmann::ordered_json args) {
  auto& s = S();
  if (Trace::Enabled()) Trace::Emit("analytics", {{"call", call}, {"args", args}});
  if (s.file) {
    nlohmann::ordered_json line = {{"call", call}, {"args", args}};
    std::fputs((line.dump() + "\n").c_str(), s.file);
    std::fflush(s.file);
  }
  if (s.calls.size() < 100000) s.calls.push_back({call, std::move(args)});
}
}  // namespace

const char* ToString(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start: return "start";
    case ProgressionStatus::Complete: return "complete";
    case ProgressionStatus::Fail: return "fail";
  }
  return "start";
}

const char* ToString(ErrorSeverity severity) {
  switch (severity) {
    case ErrorSeverity::Debug: return "debug";
    case ErrorSeverity::Info: return "info";
    case ErrorSeverity::Warning: return "warning";
    case ErrorSeverity::Error: return "error";
    case ErrorSeverity::Critical: return "critical";
  }
  return "error";
}

void AnalyticsSdk::Initialize() {
  S().initialized = true;
  Record("initialize", nlohmann::ordered_json::array());
}

void AnalyticsSdk::Progression(ProgressionStatus status, const std::string& progression01,
                               std::optional<std::string> progression02, std::optional<int> score) {
  nlohmann::ordered_json args = nlohmann::ordered_json::array({ToString(status), progression01});
  if (progression02) args.push_back(*progression02);
  if (score) args.push_back(*score);
  Record("progression", std::move(args));
}

void AnalyticsSdk::Error(ErrorSeverity severity, const std::string& message) {
  Record("error", nlohmann::ordered_json::array({ToString(severity), message}));
}

bool AnalyticsSdk::Initialized() { return S().initialized; }
const std::vector<AnalyticsCall>& AnalyticsSdk::Calls() { return S().calls; }

void AnalyticsSdk::SetOutputFile(const std::string& path) {
  auto& s = S();
  if (s.file) std::fclose(s.file);
  s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

}  // namespace engine::sdk
