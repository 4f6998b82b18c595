/*
 * Binds a store's settings to the connected remote-settings service. A store is built around one
 * list of settings, kept process-wide, and subscribed to the service when a bound handler comes
 * with it. The service's Updated notification then makes the store filter its settings through the
 * typed getters here, and its Completed notification records the outcome and raises the store's
 * own Completed event if settings changed.
 */
#include "essential/remote_settings.h"

#include <vector>

#include "engine/core/statics.h"

namespace morvik::essential {
namespace {
// Holds the stores through unique_ptr, so growing the vector moves only the pointers and the store
// addresses returned by RegisterRemote stay valid.
struct KeptStores {
  std::vector<std::unique_ptr<RemoteSettings>> stores;
};

// Asked again on each call instead of cached here, so a getter uses whatever service is connected
// at that moment; callers must handle null.
std::shared_ptr<engine::sdk::RemoteSettingsService> Service() {
  return engine::sdk::RemoteSettingsService::Connected();
}
}  // namespace

void RemoteSettings::SetSettingsChanged(bool value) {
  m_SettingsChanged = value;
  if (value) InvokeCompleted();
}

// Success means exactly 200: a response of 200 sets the flag, 204 or 404 clears it.
void RemoteSettings::SetServerResponse(int value) {
  m_ServerResponse = value;
  m_ServerResponeSuccess = value == c_ResponseSuccess;
}

void RemoteSettings::RegisterEvent(engine::Handler<> completed) {
  // Subscribed before the service check, so even without a service SetSettingsChanged(true) still
  // reaches the handler.
  Completed.Subscribe(std::move(completed));
  auto service = Service();
  if (!service) return;  // nothing to listen to: the settings keep their defaults
  m_ServiceConnections.Add(
      service->BeforeFetchFromServer.Connect(this, &RemoteSettings::RemoteSettings_BeforeFetchFromServer));
  m_ServiceConnections.Add(service->Updated.Connect(this, &RemoteSettings::RemoteSettings_Updated));
  m_ServiceConnections.Add(service->Completed.Connect(this, &RemoteSettings::RemoteSettings_Completed));
}

void RemoteSettings::RemoteSettings_Completed(bool wasUpdatedFromServer, bool settingsChanged,
                                              int serverResponse) {
  // Both flags are stored before Completed is raised, so its handlers can read them; a fetch that
  // changed nothing raises nothing.
  SetWasUpdatedFromServer(wasUpdatedFromServer);
  m_SettingsChanged = settingsChanged;
  if (settingsChanged) InvokeCompleted();
  SetServerResponse(serverResponse);
}

RemoteSettings& RemoteSettings::Keep(std::unique_ptr<RemoteSettings> store) {
  auto& kept = engine::ProcessSingleton<KeptStores>().stores;
  kept.push_back(std::move(store));
  return *kept.back();
}

RemoteSettings* RemoteSettings::RegisterRemote(engine::Handler<> completed,
                                               RemoteSettingList<std::string> settings) {
  // Returning before Keep means an empty list adds no store to the process-wide list.
  if (settings.empty()) return nullptr;
  auto& store = Keep(std::make_unique<RemoteSettings>());
  // Filled before the store subscribes, so an Updated notification finds the settings in place.
  store.SetStringElements(std::move(settings));
  if (completed.Bound()) store.RegisterEvent(std::move(completed));
  return &store;
}

RemoteSettings* RemoteSettings::RegisterRemote(engine::Handler<> completed, RemoteSettingList<float> settings) {
  if (settings.empty()) return nullptr;
  auto& store = Keep(std::make_unique<RemoteSettings>());
  store.SetFloatElements(std::move(settings));
  if (completed.Bound()) store.RegisterEvent(std::move(completed));
  return &store;
}

RemoteSettings* RemoteSettings::RegisterRemote(engine::Handler<> completed, RemoteSettingList<int> settings) {
  if (settings.empty()) return nullptr;
  auto& store = Keep(std::make_unique<RemoteSettings>());
  store.SetIntElements(std::move(settings));
  if (completed.Bound()) store.RegisterEvent(std::move(completed));
  return &store;
}

bool RemoteSettings::GetBool(const std::string& key, bool defaultValue) const {
  if (IsBlankKey(key)) return defaultValue;
  // The local shared_ptr keeps the service alive until the read has returned.
  auto service = Service();
  return service ? service->GetBool(key, defaultValue) : defaultValue;
}

float RemoteSettings::GetFloat(const std::string& key, float defaultValue) const {
  if (IsBlankKey(key)) return defaultValue;
  auto service = Service();
  return service ? service->GetFloat(key, defaultValue) : defaultValue;
}

int RemoteSettings::GetInt(const std::string& key, int defaultValue) const {
  if (IsBlankKey(key)) return defaultValue;
  auto service = Service();
  return service ? service->GetInt(key, defaultValue) : defaultValue;
}

int64_t RemoteSettings::GetLong(const std::string& key, int64_t defaultValue) const {
  if (IsBlankKey(key)) return defaultValue;
  auto service = Service();
  return service ? service->GetLong(key, defaultValue) : defaultValue;
}

std::string RemoteSettings::GetString(const std::string& key, const std::string& defaultValue) const {
  if (IsBlankKey(key)) return defaultValue;
  auto service = Service();
  return service ? service->GetString(key, defaultValue) : defaultValue;
}

}  // namespace morvik::essential
