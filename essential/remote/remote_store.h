// The abstract store that fills settings from a remote source: typed arrays of settings, typed
// reads by key and a completion event. Owner: a store shares the settings it holds; the
// completion event holds its handlers' owners by handle only.
#pragma once
#include <cstdint>
#include <string>

#include "engine/event/signal.h"
#include "essential/remote/remote_setting.h"

namespace morvik::essential {

class RemoteStore {
 public:
  virtual ~RemoteStore() = default;

  RemoteSettingList<bool>& BoolElements() { return m_BoolElements; }
  RemoteSettingList<float>& FloatElements() { return m_FloatElements; }
  RemoteSettingList<int>& IntElements() { return m_IntElements; }
  RemoteSettingList<int64_t>& LongElements() { return m_LongElements; }
  RemoteSettingList<std::string>& StringElements() { return m_StringElements; }
  void SetBoolElements(RemoteSettingList<bool> v) { m_BoolElements = std::move(v); }
  void SetFloatElements(RemoteSettingList<float> v) { m_FloatElements = std::move(v); }
  void SetIntElements(RemoteSettingList<int> v) { m_IntElements = std::move(v); }
  void SetLongElements(RemoteSettingList<int64_t> v) { m_LongElements = std::move(v); }
  void SetStringElements(RemoteSettingList<std::string> v) { m_StringElements = std::move(v); }

  engine::Signal<RemoteStore> Completed;
  bool WasUpdatedFromServer() const { return m_WasUpdatedFromServer; }
  void SetWasUpdatedFromServer(bool value) { m_WasUpdatedFromServer = value; }

  void InvokeCompleted() { Completed.Raise(); }
  // Sets every held setting with a usable key to the store's value for it: bool, float, int,
  // long, then string settings, each array in order.
  void FilterSettings();

  virtual void RegisterEvent(engine::Handler<> completed) = 0;
  virtual bool GetBool(const std::string& key, bool defaultValue) const = 0;
  virtual float GetFloat(const std::string& key, float defaultValue) const = 0;
  virtual int GetInt(const std::string& key, int defaultValue) const = 0;
  virtual int64_t GetLong(const std::string& key, int64_t defaultValue) const = 0;
  virtual std::string GetString(const std::string& key, const std::string& defaultValue) const = 0;

 private:
  RemoteSettingList<bool> m_BoolElements;
  RemoteSettingList<float> m_FloatElements;
  RemoteSettingList<int> m_IntElements;
  RemoteSettingList<int64_t> m_LongElements;
  RemoteSettingList<std::string> m_StringElements;
  bool m_WasUpdatedFromServer = false;
};

}  // namespace morvik::essential
