// The platform's integer key-value settings, kept in one JSON file that is rewritten atomically
// (temp file in the same folder, fsync, rename, fsync the folder) when a change matters.
// Owner: process-wide; Open() binds it to a file, the values live in memory and on disk.
//
// SetInt writes the file at once (a setting changed, a level was completed). SetIntDeferred only
// changes the value in memory; it reaches the file with the next write or Flush(), which the game
// calls at the moments that matter (a level ends) and the player calls when the run ends.
#pragma once
#include <functional>
#include <map>
#include <string>

namespace engine {

class Prefs {
 public:
  // Binds the store to `path` and loads it; answers "" or the reason the path cannot be used at
  // all (a directory, a device or a fifo, or a symlink to one; the store is then memory only and
  // the caller must not run). A missing file is an empty store. A corrupt or unreadable file is
  // moved aside (path + ".corrupt", numbered if taken) with a warning and the store starts empty;
  // when it cannot be moved, the warning says so and the store never writes the file this run.
  // An empty path means memory only (tests).
  static std::string Open(const std::string& path);
  // The file format alone: "" and the values, or the fault (a corrupt file). Keeps no state.
  static std::string ParseText(const std::string& text, std::map<std::string, int>& out);
  // The first check of Open alone, touching nothing: "" when `path` may be used.
  static std::string CheckPath(const std::string& path);
  // $XDG_DATA_HOME/<app>/prefs.json, else $HOME/.local/share/<app>/prefs.json; "" when neither
  // variable gives an absolute folder or there is no application name.
  static std::string DefaultPath(const std::string& app);
  static const std::string& Path();

  static bool HasKey(const std::string& key);
  static int GetInt(const std::string& key, int default_value = 0);
  static void SetInt(const std::string& key, int value);
  static void SetIntDeferred(const std::string& key, int value);
  static void DeleteKey(const std::string& key);
  static void Flush();  // writes the file when a deferred change is pending
  static const std::map<std::string, int>& All();
  static int FileWrites();  // files written since Open (tests and benchmarks count them)

  // Called after every set, deferred or not (the trace listens).
  static void SetWriteListener(std::function<void(const std::string&, int)> listener);
  static void Reset();  // memory-only and empty

 private:
  static void Save();
};

}  // namespace engine
