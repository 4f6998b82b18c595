// Typed remote settings and the store bound to the engine's remote-settings service. Settings
// keep their defaults unless a connected service supplies values (none is connected by default).
// Owner: stores made by RegisterRemote are kept for the rest of the run; a store unsubscribes
// from the service when it is destroyed.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/sdk/remote_settings_service.h"
#include "essential/remote/remote_config.h"
#include "essential/remote/remote_setting.h"
#include "essential/remote/remote_store.h"

namespace morvik::essential {

class RemoteSettings : public RemoteStore {
 public:
  static constexpr int c_ResponseSuccess = 200;

  RemoteSettings() = default;
  RemoteSettings(const RemoteSettings&) = delete;
  RemoteSettings& operator=(const RemoteSettings&) = delete;
  ~RemoteSettings() override = default;

  bool SettingsChanged() const { return m_SettingsChanged; }
  void SetSettingsChanged(bool value);  // raises Completed when true
  bool ServerResponeSuccess() const { return m_ServerResponeSuccess; }
  void SetServerResponeSuccess(bool value) { m_ServerResponeSuccess = value; }
  int ServerResponse() const { return m_ServerResponse; }
  void SetServerResponse(int value);  // also sets ServerResponeSuccess

  // Subscribes `completed` to Completed and this store to the connected service's notifications.
  void RegisterEvent(engine::Handler<> completed) override;

  // Service handlers.
  void RemoteSettings_BeforeFetchFromServer() {}
  void RemoteSettings_Updated() { FilterSettings(); }
  void RemoteSettings_Completed(bool wasUpdatedFromServer, bool settingsChanged, int serverResponse);

  // A new store holding `settings` (nothing for an empty array), registered with `completed`
  // when that is bound. The store is kept for the rest of the run.
  static RemoteSettings* RegisterRemote(engine::Handler<> completed, RemoteSettingList<std::string> settings);
  static RemoteSettings* RegisterRemote(engine::Handler<> completed, RemoteSettingList<float> settings);
  static RemoteSettings* RegisterRemote(engine::Handler<> completed, RemoteSettingList<int> settings);

  // A blank key gives the default without asking the service; so does a service without the key
  // or no service at all.
  bool GetBool(const std::string& key, bool defaultValue) const override;
  float GetFloat(const std::string& key, float defaultValue) const override;
  int GetInt(const std::string& key, int defaultValue) const override;
  int64_t GetLong(const std::string& key, int64_t defaultValue) const override;
  std::string GetString(const std::string& key, const std::string& defaultValue) const override;

 private:
  static RemoteSettings& Keep(std::unique_ptr<RemoteSettings> store);

  bool m_SettingsChanged = false;
  bool m_ServerResponeSuccess = false;
  int m_ServerResponse = 0;
  // The services this store listens to; weak, so the store never keeps a service alive.
  engine::Connections m_ServiceConnections;  // to the connected service, released with this store
};

}  // namespace morvik::essential
