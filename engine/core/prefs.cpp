/*
 * Holds integer settings in one sorted in-memory map and mirrors it to a JSON file. Open binds the
 * path and loads through Parse, and a file that cannot be used is renamed out of the way; SetInt
 * and DeleteKey then change the map and rewrite the whole file through Save. Lookups read the map
 * and not the disk. With an empty path Save returns at once, so the store lives in memory only.
 * Save reports its failures through the log, not to the caller.
 */
#include "engine/core/prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {
struct PrefsState {
  std::string path;
  std::map<std::string, int> values;
  std::function<void(const std::string&, int)> listener;
};
PrefsState& S() {
  static PrefsState s;
  return s;
}

// Fills out as it goes, so after a failure it may hold some of the keys; Open therefore passes a
// scratch map and adopts it only on success.
bool Parse(const std::string& text, std::map<std::string, int>& out, std::string& why) {
  // The false argument makes a syntax error come back as a discarded value instead of an
  // exception.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    why = "not valid JSON";
    return false;
  }
  if (!j.is_object()) {
    why = "not a JSON object";
    return false;
  }
  for (auto& [k, v] : j.items()) {
    if (!v.is_number_integer()) {
      why = "value of '" + k + "' is not an integer";
      return false;
    }
    auto n = v.get<long long>();
    if (n < INT32_MIN || n > INT32_MAX) {
      why = "value of '" + k + "' is out of the 32-bit range";
      return false;
    }
    out[k] = static_cast<int>(n);
  }
  return true;
}

void MoveAside(const std::string& path, const std::string& why) {
  std::string aside = path + ".corrupt";
  // With "p.corrupt" taken it tries "p.corrupt.1", then "p.corrupt.2", so earlier copies are not
  // overwritten.
  for (int i = 1; fs::exists(aside); ++i) aside = path + ".corrupt." + std::to_string(i);
  std::error_code ec;
  fs::rename(path, aside, ec);
  Log::Warning("Prefs file '" + path + "' is unreadable (" + why + "); it was kept as '" + aside +
               "' and the game starts from default settings.");
}

bool FsyncPath(const std::string& p, int flags) {
  int fd = ::open(p.c_str(), flags);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}
}  // namespace

std::string Prefs::DefaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::string base;
  // An empty variable counts as unset; with HOME missing too, the base is "./.local/share",
  // relative to the working directory.
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : ".") + "/.local/share";
  }
  return base + "/rallyroad/prefs.json";
}

void Prefs::Open(const std::string& path) {
  auto& s = S();
  s.path = path;
  s.values.clear();
  if (path.empty()) return;
  std::error_code ec;
  if (!fs::exists(path, ec)) return;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    MoveAside(path, std::strerror(errno));
    return;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  std::map<std::string, int> parsed;
  std::string why;
  if (!Parse(buf.str(), parsed, why)) {
    in.close();
    MoveAside(path, why);
    return;
  }
  s.values = std::move(parsed);
}

const std::string& Prefs::Path() { return S().path; }
bool Prefs::HasKey(const std::string& key) { return S().values.count(key) > 0; }

int Prefs::GetInt(const std::string& key, int default_value) {
  auto it = S().values.find(key);
  return it == S().values.end() ? default_value : it->second;
}

void Prefs::SetInt(const std::string& key, int value) {
  S().values[key] = value;
  // The map is updated before saving and the listener runs last, even when the save failed or the
  // store is memory only.
  Save();
  if (S().listener) S().listener(key, value);
}

void Prefs::DeleteKey(const std::string& key) {
  if (S().values.erase(key)) Save();
}

const std::map<std::string, int>& Prefs::All() { return S().values; }

void Prefs::SetWriteListener(std::function<void(const std::string&, int)> listener) {
  S().listener = std::move(listener);
}

void Prefs::Reset() {
  // Clearing the path unbinds the store, so the file on disk stays as it was.
  S().path.clear();
  S().values.clear();
  S().listener = nullptr;
}

void Prefs::Save() {
  auto& s = S();
  if (s.path.empty()) return;
  fs::path target(s.path);
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : s.values) j[k] = v;
  std::string text = j.dump(2) + "\n";
  std::string tmp = s.path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    Log::Error("Prefs: cannot write '" + tmp + "': " + std::strerror(errno));
    return;
  }
  size_t off = 0;
  bool ok = true;
  // write may take fewer bytes than asked, so off advances by what was accepted; an interrupted
  // call is retried.
  while (off < text.size()) {
    ssize_t n = ::write(fd, text.data() + off, text.size() - off);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    off += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the real name on an
  // incomplete file.
  ok = ok && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || std::rename(tmp.c_str(), s.path.c_str()) != 0) {
    Log::Error("Prefs: cannot save '" + s.path + "': " + std::strerror(errno));
    ::unlink(tmp.c_str());
    return;
  }
  FsyncPath(target.has_parent_path() ? target.parent_path().string() : ".", O_RDONLY | O_DIRECTORY);
}

}  // namespace engine
