// The browser's storage behind the settings file: on the web the game's files live in a memory
// folder that mirrors the page's localStorage, one key per file ("<app>:" + file name).
// Prefs keeps working on files as on the desktop (same keys, same move-aside of a corrupt file);
// Load fills the folder from storage, Sync writes back whatever changed or went away.
// Owner: process-wide; the folder's files and the storage entries under the prefix are its own.
#pragma once
#include <map>
#include <string>

namespace engine::player {

class WebStorage {
 public:
  static constexpr const char* kFolder = "/storage";
  // Creates the folder and writes every file stored under "<appName>:" into it. False when the
  // browser has no storage (private mode may refuse it): the game then keeps its settings for
  // this page only.
  static bool Load(const std::string& appName);
  // Stores each file of the folder whose text changed and removes entries of files that are gone.
  static void Sync();

 private:
  static std::map<std::string, std::string>& Stored();
  static std::string& Prefix();
};

}  // namespace engine::player
