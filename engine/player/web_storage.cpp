/*
 * Copies a page's settings between localStorage and files in a memory folder, and keeps a map of
 * the text last read from or offered to storage for each file. Load sets the key prefix and fills
 * the folder and the map, so it has to run before Sync. Sync compares the folder with that map and
 * passes on the differences. The script helpers catch browser exceptions and report them as null
 * or 0.
 */
#include "engine/player/web_storage.h"

#include <emscripten.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/log.h"

namespace {

// Each returns a malloc'ed string (or null) that the caller frees.
EM_JS(char*, rr_storage_keys, (const char* prefix), {
  try {
    var p = UTF8ToString(prefix), names = [];
    for (var i = 0; i < localStorage.length; ++i) {
      var k = localStorage.key(i);
      // With the prefix "demo:" (5 characters) the key "demo:a.txt" gives "a.txt"; keys of other
      // apps on the same origin are skipped.
      if (k && k.indexOf(p) === 0) names.push(k.substring(p.length));
    }
    // No matching keys still gives an allocated empty string (n = 1), so null means only that
    // storage failed.
    var s = names.join("\n"), n = lengthBytesUTF8(s) + 1, out = _malloc(n);
    stringToUTF8(s, out, n);
    return out;
  } catch (e) {
    return 0;
  }
});
EM_JS(char*, rr_storage_get, (const char* key), {
  try {
    var v = localStorage.getItem(UTF8ToString(key));
    if (v === null) return 0;
    var n = lengthBytesUTF8(v) + 1, out = _malloc(n);
    stringToUTF8(v, out, n);
    return out;
  } catch (e) {
    return 0;
  }
});
EM_JS(int, rr_storage_set, (const char* key, const char* value), {
  try {
    localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (e) {
    return 0;
  }
});
EM_JS(void, rr_storage_remove, (const char* key), {
  try {
    localStorage.removeItem(UTF8ToString(key));
  } catch (e) {
  }
});

std::string Take(char* s) {
  // Null and an empty text look alike after this, so Load tests for null first.
  std::string out = s ? s : "";
  std::free(s);
  return out;
}

// File names are single path parts; anything else in storage is not ours to write.
bool PlainName(const std::string& n) { return !n.empty() && n != "." && n != ".." && n.find('/') == std::string::npos; }

}  // namespace

namespace engine::player {
namespace fs = std::filesystem;

std::map<std::string, std::string>& WebStorage::Stored() {
  static std::map<std::string, std::string> stored;
  return stored;
}

std::string& WebStorage::Prefix() {
  static std::string prefix;
  return prefix;
}

bool WebStorage::Load(const std::string& appName) {
  Prefix() = appName + ":";
  std::error_code ec;
  fs::create_directories(kFolder, ec);
  char* keys = rr_storage_keys(Prefix().c_str());
  if (!keys) {
    Log::Warning("The browser's storage cannot be read; settings are kept for this page only.");
    return false;
  }
  std::istringstream names(Take(keys));
  for (std::string name; std::getline(names, name);) {
    if (!PlainName(name)) continue;
    char* value = rr_storage_get((Prefix() + name).c_str());
    if (!value) continue;
    std::string text = Take(value);
    std::ofstream(std::string(kFolder) + "/" + name, std::ios::binary) << text;
    // Recorded so that a Sync with the file unchanged writes nothing back; the move comes last
    // because the file needs the text.
    Stored()[name] = std::move(text);
  }
  return true;
}

void WebStorage::Sync() {
  std::map<std::string, std::string> now;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(kFolder, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    now[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  auto& stored = Stored();
  // Erasing invalidates the iterator, so the loop advances either by ++ or by what erase returns.
  for (auto it = stored.begin(); it != stored.end();) {
    if (now.count(it->first)) {
      ++it;
      continue;
    }
    // Goes by names in the map, so entries that Load skipped stay in storage.
    rr_storage_remove((Prefix() + it->first).c_str());
    it = stored.erase(it);
  }
  for (auto& [name, text] : now) {
    auto it = stored.find(name);
    if (it != stored.end() && it->second == text) continue;
    if (!rr_storage_set((Prefix() + name).c_str(), text.c_str())) {
      // Full or forbidden: warn once per change; the next change tries again.
      Log::Warning("The browser's storage refused '" + name + "'; it is kept for this page only.");
    }
    stored[name] = text;
  }
}

}  // namespace engine::player
