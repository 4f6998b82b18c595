// The engine log: levelled messages, kept in memory (tests read them) and passed to listeners
// (the trace, stderr). Owner: the Log keeps copies of the messages; listeners are owned by callers.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };
const char* LogLevelName(LogLevel level);

struct LogEntry {
  LogLevel level;
  std::string message;
};

class Log {
 public:
  static void Info(const std::string& message) { Write(LogLevel::Info, message); }
  static void Warning(const std::string& message) { Write(LogLevel::Warning, message); }
  static void Error(const std::string& message) { Write(LogLevel::Error, message); }
  static void Write(LogLevel level, const std::string& message);

  static const std::vector<LogEntry>& Entries();
  static bool Contains(LogLevel level, const std::string& text);  // any entry containing text
  static void Clear();

  // Listener called for every message; returns an id for RemoveListener.
  static int AddListener(std::function<void(const LogEntry&)> listener);
  static void RemoveListener(int id);
  // Messages at or above this level are also written to stderr, each distinct text once (default: off).
  static void SetEchoLevel(LogLevel level, bool echo);
};

}  // namespace engine
