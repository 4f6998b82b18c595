#include "engine/sdk/analytics_sdk.h"

#include <cstdio>
#include <utility>

#include "engine/core/statics.h"
#include "engine/core/trace.h"

namespace engine::sdk {
namespace {
// A call as the stand-in keeps it: its name and status or severity (static texts) and its few
// strings, which for the game's calls fit in the strings' own room; so recording a level's start
// or end allocates nothing. Tests read the calls as JSON (Calls), made from these when asked.
struct Kept {
  const char* call = "";
  const char* first = nullptr;  // status or severity; null: no arguments
  std::string second;
  std::optional<std::string> third;
  std::optional<int> score;
};
constexpr std::size_t kMostKept = 100000;
// Room made at the first call: a level makes two calls, so this lasts some hundreds of levels.
constexpr std::size_t kKeptRoom = 512;

struct SdkState {
  bool initialized = false;
  std::vector<Kept> kept;
  std::vector<AnalyticsCall> calls;  // kept[0, calls.size()) as JSON, made by Calls()
  std::FILE* file = nullptr;
  ~SdkState() {
    if (file) std::fclose(file);
  }
};
SdkState& S() { return ProcessSingleton<SdkState>(); }

nlohmann::ordered_json Args(const Kept& k) {
  nlohmann::ordered_json args = nlohmann::ordered_json::array();
  if (!k.first) return args;
  args = nlohmann::ordered_json::array({k.first, k.second});
  if (k.third) args.push_back(*k.third);
  if (k.score) args.push_back(*k.score);
  return args;
}

void Record(Kept k) {
  auto& s = S();
  if (Trace::Enabled() || s.file) {
    const nlohmann::ordered_json args = Args(k);
    if (Trace::Enabled()) Trace::Emit("analytics", {{"call", k.call}, {"args", args}});
    if (s.file) {
      nlohmann::ordered_json line = {{"call", k.call}, {"args", args}};
      std::fputs((line.dump() + "\n").c_str(), s.file);
      std::fflush(s.file);
    }
  }
  if (s.kept.capacity() == 0) s.kept.reserve(kKeptRoom);
  if (s.kept.size() < kMostKept) s.kept.push_back(std::move(k));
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
  Record({"initialize"});
}

void AnalyticsSdk::Progression(ProgressionStatus status, const std::string& progression01,
                               std::optional<std::string> progression02, std::optional<int> score) {
  Record({"progression", ToString(status), progression01, std::move(progression02), score});
}

void AnalyticsSdk::Error(ErrorSeverity severity, const std::string& message) {
  Record({"error", ToString(severity), message});
}

bool AnalyticsSdk::Initialized() { return S().initialized; }

const std::vector<AnalyticsCall>& AnalyticsSdk::Calls() {
  auto& s = S();
  for (std::size_t i = s.calls.size(); i < s.kept.size(); ++i) s.calls.push_back({s.kept[i].call, Args(s.kept[i])});
  return s.calls;
}

void AnalyticsSdk::SetOutputFile(const std::string& path) {
  auto& s = S();
  if (s.file) std::fclose(s.file);
  // Append mode keeps earlier lines. If the open fails, file is null and Record skips the write.
  s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

}  // namespace engine::sdk
