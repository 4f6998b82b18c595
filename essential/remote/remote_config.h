// A registry of settings per configuration environment. It contacts no service: its fetch does
// nothing, every getter answers the caller's default and a fetch never completes.
// Owner: configs made by GetRemoteConfig are kept in a process-wide list until the process ends;
// a config shares the settings it receives.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/event/signal.h"
#include "essential/remote/remote_setting.h"

namespace morvik::essential {

// Attribute records handed to a fetch; they carry nothing.
struct UserAttributes {};
struct AppAttributes {};

class RemoteConfig {
 public:
  // The listed config of `environmentId` (an empty id also matches the default environment),
  // or a new one added to the list.
  static RemoteConfig* GetRemoteConfig(const std::string& environmentId, UserAttributes user = {},
                                       AppAttributes app = {});
  static const std::vector<std::unique_ptr<RemoteConfig>>& RemoteConfigs();
  static const std::string& DefaultEnvironmentId();
  static void InitDefaultEnvironmentId() {}

  RemoteConfig(std::string environmentId, UserAttributes user = {}, AppAttributes app = {});

  const std::string& EnvironmentId() const { return m_EnvironmentId; }
  bool IsFetchCompleted() const { return m_IsFetchCompleted; }
  engine::Signal<RemoteConfig> Completed;

  void Fetch(const std::string& /*environmentId*/, UserAttributes = {}, AppAttributes = {}) {}

  // Sets Remote = Default on every held setting with a usable key: bool, float, int, then the
  // three JSON kinds, then long and string.
  void FilterSettings();
  void FilterJsonSettings();

  bool GetBool(const std::string&, bool defaultValue) const { return defaultValue; }
  float GetFloat(const std::string&, float defaultValue) const { return defaultValue; }
  int GetInt(const std::string&, int defaultValue) const { return defaultValue; }
  int64_t GetLong(const std::string&, int64_t defaultValue) const { return defaultValue; }
  std::string GetString(const std::string&, const std::string& defaultValue) const { return defaultValue; }
  std::string GetJson(const std::string&, const std::string& defaultValue) const { return defaultValue; }
  std::string GetStringJson(const std::string&, const std::string& defaultValue) const { return defaultValue; }
  std::shared_ptr<DataAsset> GetAssetJson(const std::string&, std::shared_ptr<DataAsset> defaultValue) const {
    return defaultValue;
  }
  engine::Ref<engine::Component> GetComponentJson(const std::string&,
                                                  engine::Ref<engine::Component> defaultValue) const {
    return defaultValue;
  }
  bool IsAppConfigValid() const { return false; }

  // Adds the settings to the list of their type (nothing for an empty array).
  void Receive(const RemoteSettingList<bool>& settings);
  void Receive(const RemoteSettingList<float>& settings);
  void Receive(const RemoteSettingList<int>& settings);
  void Receive(const RemoteSettingList<int64_t>& settings);
  void Receive(const RemoteSettingList<std::string>& settings);
  void ReceiveJson(const std::vector<std::shared_ptr<StringJsonRemoteSetting>>& settings);
  void ReceiveJson(const std::vector<std::shared_ptr<AssetJsonRemoteSetting>>& settings);
  void ReceiveJson(const std::vector<std::shared_ptr<ComponentJsonRemoteSetting>>& settings);

  // Subscribes `callback` to Completed once (an equal handler already there is not added again);
  // calls it at once when the fetch has completed.
  void RegisterCompletedEvent(engine::Handler<> callback);
  static bool Exists(const engine::Sink<>& event, const engine::Handler<>& handler);

  const RemoteSettingList<bool>& BoolSettings() const { return m_BoolSettings; }
  const RemoteSettingList<float>& FloatSettings() const { return m_FloatSettings; }
  const RemoteSettingList<int>& IntSettings() const { return m_IntSettings; }
  const RemoteSettingList<int64_t>& LongSettings() const { return m_LongSettings; }
  const RemoteSettingList<std::string>& StringSettings() const { return m_StringSettings; }
  const std::vector<std::shared_ptr<StringJsonRemoteSetting>>& StringJsonSettings() const {
    return m_StringJsonSettings;
  }
  const std::vector<std::shared_ptr<AssetJsonRemoteSetting>>& AssetJsonSettings() const {
    return m_AssetJsonSettings;
  }
  const std::vector<std::shared_ptr<ComponentJsonRemoteSetting>>& ComponentJsonSettings() const {
    return m_ComponentJsonSettings;
  }

 private:
  template <class List>
  void ReceiveInto(List& list, const List& settings);

  std::string m_EnvironmentId;
  bool m_IsFetchCompleted = false;  // no fetch ever completes
  RemoteSettingList<bool> m_BoolSettings;
  RemoteSettingList<float> m_FloatSettings;
  RemoteSettingList<int> m_IntSettings;
  RemoteSettingList<int64_t> m_LongSettings;
  RemoteSettingList<std::string> m_StringSettings;
  std::vector<std::shared_ptr<StringJsonRemoteSetting>> m_StringJsonSettings;
  std::vector<std::shared_ptr<AssetJsonRemoteSetting>> m_AssetJsonSettings;
  std::vector<std::shared_ptr<ComponentJsonRemoteSetting>> m_ComponentJsonSettings;
};

}  // namespace morvik::essential
