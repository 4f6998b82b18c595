/*
 * Keeps one process-wide handle on the settings service in use, and implements the service that
 * answers from a JSON object in memory. Connected() returns its own shared handle, so a caller's
 * service outlives a later Connect(). The typed reads go through Find() and differ only in which
 * JSON types and ranges they accept. SetValues() raises no notification by itself, so call it
 * before Fetch() if listeners are to read the new values.
 */
#include "engine/sdk/remote_settings_service.h"

#include <limits>

#include "engine/core/statics.h"

namespace engine::sdk {
namespace {
struct Connection {
  std::shared_ptr<RemoteSettingsService> service;
};
}  // namespace

std::shared_ptr<RemoteSettingsService> RemoteSettingsService::Connected() {
  return ProcessSingleton<Connection>().service;
}

void RemoteSettingsService::Connect(std::shared_ptr<RemoteSettingsService> service) {
  ProcessSingleton<Connection>().service = std::move(service);
}

InMemoryRemoteSettingsService::InMemoryRemoteSettingsService(nlohmann::json values) {
  SetValues(std::move(values));
}

void InMemoryRemoteSettingsService::SetValues(nlohmann::json values) {
  // The test runs before the move, and an array or null is replaced, so values_ is an object
  // whatever comes in.
  values_ = values.is_object() ? std::move(values) : nlohmann::json::object();
}

void InMemoryRemoteSettingsService::Fetch(bool wasUpdatedFromServer, bool settingsChanged,
                                          int serverResponse) {
  NotifyFetch(wasUpdatedFromServer, settingsChanged, serverResponse);
}

// The pointer aims into values_ and is good only until the next SetValues(); the readers copy out
// of it at once.
const nlohmann::json* InMemoryRemoteSettingsService::Find(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &*it;
}

// A key holding JSON null counts as present here, while the typed reads give their default for it.
bool InMemoryRemoteSettingsService::HasKey(const std::string& key) const { return Find(key) != nullptr; }

bool InMemoryRemoteSettingsService::GetBool(const std::string& key, bool defaultValue) const {
  auto* v = Find(key);
  return v && v->is_boolean() ? v->get<bool>() : defaultValue;
}

float InMemoryRemoteSettingsService::GetFloat(const std::string& key, float defaultValue) const {
  auto* v = Find(key);
  // Integers pass too, so a stored 3 reads as 3.0f; GetInt() does not accept a stored 3.0 in
  // return.
  return v && v->is_number() ? v->get<float>() : defaultValue;
}

int InMemoryRemoteSettingsService::GetInt(const std::string& key, int defaultValue) const {
  auto* v = Find(key);
  if (!v || !v->is_number_integer()) return defaultValue;
  // Out-of-range integers are refused rather than wrapped.
  if (v->is_number_unsigned()) {
    // The JSON parser stores non-negative integers as unsigned, so ordinary positive values come
    // this way: 3000000000 is above the int limit and gives the default.
    auto u = v->get<uint64_t>();
    return u <= static_cast<uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(u) : defaultValue;
  }
  auto i = v->get<int64_t>();
  if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return defaultValue;
  return static_cast<int>(i);
}

int64_t InMemoryRemoteSettingsService::GetLong(const std::string& key, int64_t defaultValue) const {
  auto* v = Find(key);
  if (!v || !v->is_number_integer()) return defaultValue;
  if (v->is_number_unsigned()) {
    auto u = v->get<uint64_t>();
    return u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? static_cast<int64_t>(u)
                                                                            : defaultValue;
  }
  // A signed value already has the width of the result, so only the unsigned branch needs a range
  // check.
  return v->get<int64_t>();
}

std::string InMemoryRemoteSettingsService::GetString(const std::string& key,
                                                     const std::string& defaultValue) const {
  auto* v = Find(key);
  return v && v->is_string() ? v->get<std::string>() : defaultValue;
}

}  // namespace engine::sdk
