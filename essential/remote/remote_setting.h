// A named, typed setting with a local default and the effective ("remote") value that a store may
// replace. Owner: the code that creates a setting owns it; stores share it through shared_ptr.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace morvik::essential {

template <class T>
class RemoteSetting {
 public:
  RemoteSetting(std::string key, T defaultSetting)
      : m_Key(std::move(key)), m_Default(defaultSetting), m_Remote(std::move(defaultSetting)) {}
  virtual ~RemoteSetting() = default;

  const std::string& Key() const { return m_Key; }
  void SetKey(std::string key) { m_Key = std::move(key); }
  const T& Default() const { return m_Default; }
  void SetDefault(T value) { m_Default = std::move(value); }
  // The value code should read: the default until a store hands in an override.
  const T& Remote() const { return m_Remote; }
  void SetRemote(T value) { m_Remote = std::move(value); }

 private:
  std::string m_Key;
  T m_Default;
  T m_Remote;
};

template <class T>
using RemoteSettingPtr = std::shared_ptr<RemoteSetting<T>>;
template <class T>
using RemoteSettingList = std::vector<RemoteSettingPtr<T>>;

// A string setting whose value is a JSON text.
class StringJsonRemoteSetting : public RemoteSetting<std::string> {
 public:
  using RemoteSetting<std::string>::RemoteSetting;
};

// Base of the data assets a setting may carry (plain data, shared by whoever holds it).
class DataAsset {
 public:
  virtual ~DataAsset() = default;
};

// A setting carrying a data asset.
class AssetJsonRemoteSetting : public RemoteSetting<std::shared_ptr<DataAsset>> {
 public:
  using RemoteSetting<std::shared_ptr<DataAsset>>::RemoteSetting;
  // The remote asset as a T; empty when it is none or of another type.
  template <class T>
  std::shared_ptr<T> GetRemote() const {
    return std::dynamic_pointer_cast<T>(Remote());
  }
};

// A setting carrying a component (held by handle, so a destroyed component reads as none).
class ComponentJsonRemoteSetting : public RemoteSetting<engine::Ref<engine::Component>> {
 public:
  using RemoteSetting<engine::Ref<engine::Component>>::RemoteSetting;
  // The remote component as a T; null when it is none, destroyed or of another type.
  template <class T>
  T* GetRemote() const {
    return dynamic_cast<T*>(Remote().Get());
  }
};

// True for an empty key or one made of white space only; such keys are never looked up.
bool IsBlankKey(const std::string& key);

}  // namespace morvik::essential
