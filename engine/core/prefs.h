// The platform's integer key-value settings, kept in one JSON file that is rewritten atomically
// (temp file in the same folder, fsync, rename, fsync the folder) when a change matters.
// Owner: process-wide; Open() binds it to a file, the values live in memory and on disk.
//
// SetInt saves at once when the value changes (a setting changed, a level was completed).
// SetIntDeferred only changes the value in memory; it is saved with the next save or Flush(), which
// the game calls at the moments that matter (a level ends) and the player calls when the run ends.
//
// A save takes the file's text on the caller's thread and hands it to one writer thread, which
// writes, fsyncs and renames while the game goes on. How a save went (the error logged for a
// failure, "saved again" after one, FileWrites) is taken on the caller's thread at the next save,
// Wait, FileWrites, Open or Reset, each of which first waits for the save in hand; so the log is
// the same from run to run whatever the disk's speed. Process exit finishes the last save.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/pool.h"

namespace engine {

class Prefs {
 public:
  // The keys and values, sorted by key; the entries and the keys' text from the pool, so a key
  // first set in play (a mode's first best score, a level's end) takes no trip to the heap.
  struct KeyOrder {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a < b; }
  };
  using Values = std::map<pool::String, int, KeyOrder, pool::Allocator<std::pair<const pool::String, int>>>;
  // Binds the store to `path` and loads it; answers "" or the reason the path cannot be used at
  // all (a directory, a device or a fifo, or a symlink to one; the store is then memory only and
  // the caller must not run). A missing file is an empty store. A corrupt or unreadable file is
  // moved aside (path + ".corrupt", numbered if taken) with a warning and the store starts empty;
  // when it cannot be moved, the warning says so and the store never writes the file this run.
  // An empty path means memory only (tests).
  static std::string Open(const std::string& path);
  // The file format alone: "" and the values, or the fault (a corrupt file). Keeps no state.
  static std::string ParseText(const std::string& text, Values& out);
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
  static void Flush();  // saves when a deferred change is pending
  // Starts the writer thread now rather than at the first save, which comes in the middle of
  // play; the players call it before their first frame.
  static void StartWriter();
  // Waits until the save in hand is on disk (or failed) and reports how it went; the player calls
  // it when the run ends, so a failing last save is logged while the run's log is still open.
  static void Wait();
  static const Values& All();
  static int FileWrites();  // files written since Open (tests and benchmarks count them); waits

  // Called after every set, deferred or not (the trace listens).
  static void SetWriteListener(std::function<void(const std::string&, int)> listener);
  static void Reset();  // memory-only and empty (after the save in hand is done)

 private:
  static void Save();
};

}  // namespace engine
