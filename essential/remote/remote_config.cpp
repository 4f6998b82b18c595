/*
 * Keeps a process-wide list of configs, each holding shared settings sorted by value type.
 * GetRemoteConfig finds a config or creates it, the Receive overloads append settings through
 * ReceiveInto, and FilterSettings later walks the lists to put defaults in place. Because settings
 * are shared pointers, whoever handed them over sees those changes too.
 */
#include "essential/remote/remote_config.h"

#include "engine/core/statics.h"

namespace morvik::essential {
namespace {
struct ConfigRegistry {
  std::string s_DefaultEnvironmentId;  // never set
  // Held by unique_ptr so that the pointers GetRemoteConfig gives out stay valid when the vector
  // grows and moves its elements.
  std::vector<std::unique_ptr<RemoteConfig>> s_RemoteConfigs;
};
ConfigRegistry& Registry() { return engine::ProcessSingleton<ConfigRegistry>(); }

template <class List>
void ResetToDefaults(const List& settings) {
  // Null entries and settings with a blank key are passed over, and their remote value stays as it
  // was.
  for (auto& s : settings)
    if (s && !IsBlankKey(s->Key())) s->SetRemote(s->Default());
}
}  // namespace

RemoteConfig* RemoteConfig::GetRemoteConfig(const std::string& environmentId, UserAttributes user,
                                            AppAttributes app) {
  auto& reg = Registry();
  // Both tests are made on one config before moving to the next, so the first entry in list order
  // that meets either one wins. The attributes play no part in the match.
  for (auto& config : reg.s_RemoteConfigs) {
    if (config->m_EnvironmentId == environmentId) return config.get();
    if (environmentId.empty() && config->m_EnvironmentId == reg.s_DefaultEnvironmentId) return config.get();
  }
  reg.s_RemoteConfigs.push_back(std::make_unique<RemoteConfig>(environmentId, user, app));
  // The list keeps ownership; callers must not delete the result.
  return reg.s_RemoteConfigs.back().get();
}

const std::vector<std::unique_ptr<RemoteConfig>>& RemoteConfig::RemoteConfigs() {
  return Registry().s_RemoteConfigs;
}

const std::string& RemoteConfig::DefaultEnvironmentId() { return Registry().s_DefaultEnvironmentId; }

RemoteConfig::RemoteConfig(std::string environmentId, UserAttributes, AppAttributes)
    : m_EnvironmentId(std::move(environmentId)) {}

void RemoteConfig::FilterSettings() {
  ResetToDefaults(m_BoolSettings);
  ResetToDefaults(m_FloatSettings);
  ResetToDefaults(m_IntSettings);
  FilterJsonSettings();
  ResetToDefaults(m_LongSettings);
  ResetToDefaults(m_StringSettings);
}

void RemoteConfig::FilterJsonSettings() {
  ResetToDefaults(m_StringJsonSettings);
  ResetToDefaults(m_AssetJsonSettings);
  ResetToDefaults(m_ComponentJsonSettings);
}

// This template can be defined here instead of in the header because it is private and its callers
// are the Receive functions below.
template <class List>
void RemoteConfig::ReceiveInto(List& list, const List& settings) {
  if (settings.empty()) return;
  // Resets only the arriving settings. Before completion they keep their remote value until
  // FilterSettings runs.
  if (m_IsFetchCompleted) ResetToDefaults(settings);
  // Appends without looking for duplicates, so a setting received twice is listed twice.
  list.insert(list.end(), settings.begin(), settings.end());
}

void RemoteConfig::Receive(const RemoteSettingList<bool>& s) { ReceiveInto(m_BoolSettings, s); }
void RemoteConfig::Receive(const RemoteSettingList<float>& s) { ReceiveInto(m_FloatSettings, s); }
void RemoteConfig::Receive(const RemoteSettingList<int>& s) { ReceiveInto(m_IntSettings, s); }
void RemoteConfig::Receive(const RemoteSettingList<int64_t>& s) { ReceiveInto(m_LongSettings, s); }
void RemoteConfig::Receive(const RemoteSettingList<std::string>& s) { ReceiveInto(m_StringSettings, s); }
void RemoteConfig::ReceiveJson(const std::vector<std::shared_ptr<StringJsonRemoteSetting>>& s) {
  ReceiveInto(m_StringJsonSettings, s);
}
void RemoteConfig::ReceiveJson(const std::vector<std::shared_ptr<AssetJsonRemoteSetting>>& s) {
  ReceiveInto(m_AssetJsonSettings, s);
}
void RemoteConfig::ReceiveJson(const std::vector<std::shared_ptr<ComponentJsonRemoteSetting>>& s) {
  ReceiveInto(m_ComponentJsonSettings, s);
}

void RemoteConfig::RegisterCompletedEvent(engine::Handler<> callback) {
  if (!callback.Bound()) return;
  // Only the subscription depends on this check. Once a fetch has completed, a handler that is
  // already subscribed is still called below.
  if (!Exists(Completed, callback)) Completed.Subscribe(callback);
  if (m_IsFetchCompleted) callback.call();
}

bool RemoteConfig::Exists(const engine::Sink<>& event, const engine::Handler<>& handler) {
  if (event.Empty() || !handler.Bound()) return false;
  // Handlers are matched by key alone, so two with the same key count as one whatever they call.
  return event.Contains(handler.key);
}

}  // namespace morvik::essential
