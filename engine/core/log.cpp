/*
 * Works on one process-wide state, made on first use. Write stores an entry, may echo it to stderr
 * and then passes it to the listeners, while Entries and Contains read back what is still stored.
 * Clearing the entries leaves the listeners and the echo memory as they were.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <map>
#include <set>

namespace engine {
namespace {
struct LogState {
  std::vector<LogEntry> entries;
  std::map<int, std::function<void(const LogEntry&)>> listeners;
  int next_id = 1;
  LogLevel echo_level = LogLevel::Warning;
  bool echo = false;
  std::set<std::string> echoed;  // a message repeated every frame reaches stderr once
};
LogState& State() {
  static LogState s;
  return s;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Log::Write(LogLevel level, const std::string& message) {
  auto& s = State();
  s.entries.push_back({level, message});
  // The 10001st entry drops the oldest 5000 and leaves 5001, so the cost of shifting comes once
  // per 5000 messages.
  if (s.entries.size() > 10000) s.entries.erase(s.entries.begin(), s.entries.begin() + 5000);
  // The insert runs last, so a text is remembered only when it is really echoed; the level is not
  // part of the key.
  if (s.echo && level >= s.echo_level && s.echoed.insert(message).second)
    std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), message.c_str());
  auto listeners = s.listeners;  // a listener may remove itself
  for (auto& [id, l] : listeners) l({level, message});
}

const std::vector<LogEntry>& Log::Entries() { return State().entries; }

bool Log::Contains(LogLevel level, const std::string& text) {
  for (const auto& e : State().entries)
    if (e.level == level && e.message.find(text) != std::string::npos) return true;
  return false;
}

void Log::Clear() { State().entries.clear(); }

int Log::AddListener(std::function<void(const LogEntry&)> listener) {
  auto& s = State();
  // Ids only count up from 1, so the map calls listeners in the order they were added.
  s.listeners[s.next_id] = std::move(listener);
  return s.next_id++;
}

void Log::RemoveListener(int id) { State().listeners.erase(id); }

void Log::SetEchoLevel(LogLevel level, bool echo) {
  State().echo_level = level;
  State().echo = echo;
}

}  // namespace engine
