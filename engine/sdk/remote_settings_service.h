// The engine's remote-settings service: typed reads by key and three fetch notifications.
// Owner: process-wide; Connect() shares ownership of a service until another one is connected or
// the process state is reset. None is connected by default, so callers keep their defaults.
#pragma once
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/event/signal.h"

namespace engine::sdk {

class RemoteSettingsService {
 public:
  virtual ~RemoteSettingsService() = default;

  // Notifications, raised on the main thread: before a fetch from the server starts, when the
  // settings were updated, and when a fetch has completed.
  Signal<RemoteSettingsService> BeforeFetchFromServer;
  Signal<RemoteSettingsService> Updated;
  Signal<RemoteSettingsService, bool, bool, int> Completed;  // wasUpdatedFromServer, settingsChanged, server response code

  // Typed reads; a key the service does not hold (or holds with another type) gives the default.
  virtual bool HasKey(const std::string& key) const = 0;
  virtual bool GetBool(const std::string& key, bool defaultValue) const = 0;
  virtual float GetFloat(const std::string& key, float defaultValue) const = 0;
  virtual int GetInt(const std::string& key, int defaultValue) const = 0;
  virtual int64_t GetLong(const std::string& key, int64_t defaultValue) const = 0;
  virtual std::string GetString(const std::string& key, const std::string& defaultValue) const = 0;

  // The connected service, or empty.
  static std::shared_ptr<RemoteSettingsService> Connected();
  // Connects `service` (empty disconnects). Stores already subscribed to a previous service keep
  // listening to that one.
  static void Connect(std::shared_ptr<RemoteSettingsService> service);

 protected:
  // One fetch round as a service reports it: before, updated (when changed), completed.
  void NotifyFetch(bool wasUpdatedFromServer, bool settingsChanged, int serverResponse) {
    BeforeFetchFromServer.Raise();
    if (settingsChanged) Updated.Raise();
    Completed.Raise(wasUpdatedFromServer, settingsChanged, serverResponse);
  }
};

// A service whose values are one JSON object held in memory; Fetch() stands in for a round trip
// to a server. Used by tests and by runs that script remote values.
class InMemoryRemoteSettingsService : public RemoteSettingsService {
 public:
  InMemoryRemoteSettingsService() = default;
  explicit InMemoryRemoteSettingsService(nlohmann::json values);

  // Replaces the values; anything but a JSON object counts as empty.
  void SetValues(nlohmann::json values);
  const nlohmann::json& Values() const { return values_; }

  // Raises the notifications of a finished fetch: before-fetch, then updated (when
  // settingsChanged), then completed with the given flags and response code.
  void Fetch(bool wasUpdatedFromServer, bool settingsChanged, int serverResponse = 200);

  bool HasKey(const std::string& key) const override;
  bool GetBool(const std::string& key, bool defaultValue) const override;
  float GetFloat(const std::string& key, float defaultValue) const override;
  int GetInt(const std::string& key, int defaultValue) const override;
  int64_t GetLong(const std::string& key, int64_t defaultValue) const override;
  std::string GetString(const std::string& key, const std::string& defaultValue) const override;

 private:
  const nlohmann::json* Find(const std::string& key) const;
  nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace engine::sdk
