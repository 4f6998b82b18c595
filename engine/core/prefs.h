// The platform's integer key-value settings, kept in one JSON file and rewritten atomically on
// every change (temp file in the same folder, fsync, rename, fsync the folder).
// Owner: process-wide; Open() binds it to a file, the values live in memory and on disk.
#pragma once
#include <functional>
#include <map>
#include <string>

namespace engine {

class Prefs {
 public:
  // Binds the store to `path` and loads it. A missing file is an empty store; a corrupt or
  // unreadable one is moved aside (path + ".corrupt", numbered if taken), a warning is logged and
  // the store starts empty. An empty path means memory only (tests).
  static void Open(const std::string& path);
  static std::string DefaultPath();  // $XDG_DATA_HOME/rallyroad/prefs.json (~/.local/share/...)
  static const std::string& Path();

  static bool HasKey(const std::string& key);
  static int GetInt(const std::string& key, int default_value = 0);
  static void SetInt(const std::string& key, int value);
  static void DeleteKey(const std::string& key);
  static const std::map<std::string, int>& All();

  // Called after every write (the trace listens).
  static void SetWriteListener(std::function<void(const std::string&, int)> listener);
  static void Reset();  // memory-only and empty

 private:
  static void Save();
};

}  // namespace engine
