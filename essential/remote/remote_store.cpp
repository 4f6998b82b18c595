/*
 * Refreshes a store's settings by key. FilterSettings runs each typed list through one template,
 * which asks the matching virtual getter, so the subclass decides where the values come from.
 */
#include "essential/remote/remote_store.h"

#include <algorithm>
#include <cctype>

namespace morvik::essential {

bool IsBlankKey(const std::string& key) {
  // all_of is true for an empty range, so an empty key counts as blank. The unsigned char
  // parameter matters: isspace is undefined for negative char values.
  return std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

namespace {
template <class T, class Get>
void Filter(RemoteSettingList<T>& settings, Get get) {
  for (auto& s : settings) {
    if (!s || IsBlankKey(s->Key())) continue;
    // The fallback passed is Default, not the current Remote, so an earlier override is not
    // offered as the fallback.
    s->SetRemote(get(s->Key(), s->Default()));
  }
}
}  // namespace

void RemoteStore::FilterSettings() {
  Filter(m_BoolElements, [this](const std::string& k, bool d) { return GetBool(k, d); });
  Filter(m_FloatElements, [this](const std::string& k, float d) { return GetFloat(k, d); });
  Filter(m_IntElements, [this](const std::string& k, int d) { return GetInt(k, d); });
  Filter(m_LongElements, [this](const std::string& k, int64_t d) { return GetLong(k, d); });
  Filter(m_StringElements, [this](const std::string& k, const std::string& d) { return GetString(k, d); });
}

}  // namespace morvik::essential
