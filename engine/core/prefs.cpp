#include "engine/core/prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <utility>

#include "engine/core/checked_read.h"
#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {
// Where the saves of one binding go; the writer keeps it, so a save copies no path.
struct Target {
  std::string file, tmp, folder;  // folder: "" for the current one
};
// What became of a save; the caller's thread reports it (Prefs::Wait).
enum class Step { kNone, kCreate, kWrite, kReplace };
struct Outcome {
  Step failed = Step::kNone;
  int err = 0;
};

bool FsyncPath(const char* p, int flags) {
  int fd = ::open(p, flags);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Temp file in the same folder, fsync, rename over the target, fsync the folder. Logs nothing:
// it runs on the writer thread.
Outcome WriteAtomically(const Target& t, const std::string& text) {
  auto fail = [&](Step step) {
    Outcome out{step, errno};
    ::unlink(t.tmp.c_str());
    return out;
  };
  constexpr int kFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
  int fd = ::open(t.tmp.c_str(), kFlags, 0644);
  if (fd < 0 && errno == ENOENT && !t.folder.empty()) {  // the folder is made by the first save
    std::error_code ec;
    fs::create_directories(t.folder, ec);
    fd = ::open(t.tmp.c_str(), kFlags, 0644);
  }
  if (fd < 0) return fail(Step::kCreate);
  size_t off = 0;
  bool ok = true;
  while (off < text.size()) {
    ssize_t n = ::write(fd, text.data() + off, text.size() - off);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    off += static_cast<size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  int err = errno;
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    errno = err;
    return fail(Step::kWrite);
  }
  if (std::rename(t.tmp.c_str(), t.file.c_str()) != 0) return fail(Step::kReplace);
  FsyncPath(t.folder.empty() ? "." : t.folder.c_str(), O_RDONLY | O_DIRECTORY);
  return {};
}

// The thread that does the writes and fsyncs, so the frame that saves never waits on the disk.
// It holds one save at a time: a save is handed over only after the previous one's outcome was
// taken (Wait), so each outcome is reported at a fixed point of the caller's sequence, never at
// whatever frame the disk happened to finish. Started at the first save; at process exit its
// destructor finishes the save in hand before the process ends.
class Writer {
 public:
  ~Writer() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(m_);
      stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }

  // The calls below come from one thread, each after Wait.
  const std::string& File() const { return target_.file; }
  void Bind(const std::string& file) {
    fs::path p(file);
    target_ = {file, file + ".tmp", p.has_parent_path() ? p.parent_path().string() : ""};
  }
  // Room for `bytes` of text in the buffer the writer gives back at the first save.
  void Reserve(std::size_t bytes) {
    std::lock_guard lock(m_);
    if (job_.capacity() < bytes) job_.reserve(bytes);
  }
  // Takes the text and gives back the buffer of the save before: two buffers serve every save.
  void Hand(std::string& text) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    done_ = WriteAtomically(target_, text);  // no threads in the browser; the memory folder is fast
#else
    Start();
    {
      std::lock_guard lock(m_);
      job_.swap(text);
      has_job_ = true;
    }
    cv_.notify_all();
#endif
  }

  // Waits until the save in hand is written (or failed); its outcome, once.
  std::optional<Outcome> Wait() {
    std::unique_lock lock(m_);
    cv_.wait(lock, [&] { return !has_job_ && !busy_; });
    return std::exchange(done_, std::nullopt);
  }

  // The writer thread, once (the first save starts it when nothing did before).
  void Start() {
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
#endif
  }

 private:
  void Run() {
    std::unique_lock lock(m_);
    for (;;) {
      cv_.wait(lock, [&] { return has_job_ || stop_; });
      if (!has_job_) return;  // stopping with nothing in hand
      has_job_ = false;
      busy_ = true;
      lock.unlock();
      Outcome out = WriteAtomically(target_, job_);
      lock.lock();
      done_ = out;
      busy_ = false;
      cv_.notify_all();
    }
  }

  std::mutex m_;
  std::condition_variable cv_;
  Target target_;
  std::string job_;  // the text in hand (the writer's while busy_)
  std::optional<Outcome> done_;
  bool has_job_ = false;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
};

// A key written as it stands by the JSON library: printable ASCII with no quote or backslash.
bool Plain(std::string_view key) {
  for (char c : key)
    if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') return false;
  return true;
}

// The library's dump(2) of the store as an object, plus a newline, built in `out` without
// building the object: once `out` has grown, a save allocates nothing.
void Compose(const Prefs::Values& values, std::string& out) {
  out.clear();
  if (values.empty()) {
    out += "{}\n";
    return;
  }
  const char* sep = "{\n  ";
  for (auto& [key, value] : values) {
    out += sep;
    sep = ",\n  ";
    if (Plain(key)) {
      out += '"';
      out += key;
      out += '"';
    } else {
      out += nlohmann::json(std::string(key)).dump();  // escapes, and refuses bytes that are not UTF-8, as before
    }
    out += ": ";
    char digits[16];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
  }
  out += "\n}\n";
}

constexpr std::size_t kTextRoom = 1024;  // a settings file's text: a few dozen keys

struct PrefsState {
  std::string path;     // as given (messages)
  std::string target;   // the file written: `path` with symlinks followed
  Prefs::Values values;
  std::function<void(const std::string&, int)> listener;
  bool pending = false;       // a deferred change has not been handed to the writer
  bool read_only = false;     // a corrupt file could not be moved aside: never overwrite it
  bool save_failing = false;  // the last save failed (logged once until a save works again)
  int writes = 0;
  std::string text;  // the next save's text (a buffer kept from save to save)
  Writer writer;  // last: destroyed first, while the rest is still whole
};
PrefsState& S() {
  static PrefsState s;
  return s;
}

Prefs::Values Parse(const std::string& text) {
  nlohmann::json j = checked::ParseJson(text, "");
  if (!j.is_object()) throw checked::CheckError("not a JSON object");
  Prefs::Values out;
  for (auto& [k, v] : j.items())
    out.insert_or_assign(pool::String(std::string_view(k)), checked::JsonInt32(v, "the value of " + checked::Excerpt(k)));
  return out;
}

// Follows a chain of symlinks to the file they name (which may not exist yet).
fs::path FollowLinks(fs::path p) {
  std::error_code ec;
  for (int i = 0; i < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++i) {
    fs::path t = fs::read_symlink(p, ec);
    if (ec) break;
    p = t.is_absolute() ? t : p.parent_path() / t;
  }
  return p;
}

// "" when `p` may hold the settings: absent, or a regular file in a folder.
std::string Unusable(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "it is a directory";
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
    return "";
  }
  if (errno == ENOTDIR) return "a folder on its path is a file";
  if (errno != ENOENT) return std::strerror(errno);
  fs::path parent = p.has_parent_path() ? p.parent_path() : fs::path(".");
  if (::stat(parent.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return "its folder '" + parent.string() + "' is a file";
  return "";
}

void MoveAside(const std::string& why) {
  auto& s = S();
  std::string aside = s.target + ".corrupt";
  std::error_code ec;
  for (int i = 1; fs::exists(fs::symlink_status(aside, ec)); ++i) aside = s.target + ".corrupt." + std::to_string(i);
  if (std::rename(s.target.c_str(), aside.c_str()) == 0) {
    Log::Warning("Prefs file '" + s.path + "' is unreadable (" + why + "); it was moved to '" + aside +
                 "' and the game starts from default settings.");
    return;
  }
  s.read_only = true;
  Log::Warning("Prefs file '" + s.path + "' is unreadable (" + why + ") and could not be moved aside (" +
               std::strerror(errno) + "); the game runs from default settings and leaves the file as it is.");
}
}  // namespace

std::string Prefs::DefaultPath(const std::string& app) {
  if (app.empty()) return "";
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg == '/') return std::string(xdg) + "/" + app + "/prefs.json";  // relative: ignored, as XDG asks
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::string(home) + "/.local/share/" + app + "/prefs.json";
  return "";
}

std::string Prefs::ParseText(const std::string& text, Prefs::Values& out) {
  try {
    out = Parse(text);
    return "";
  } catch (const checked::CheckError& e) {
    return e.what();
  }
}

std::string Prefs::CheckPath(const std::string& path) {
  if (path.empty()) return "";
  std::string why = Unusable(FollowLinks(path));
  return why.empty() ? why : "cannot use '" + path + "' as the settings file: " + why;
}

std::string Prefs::Open(const std::string& path) {
  Wait();
  auto& s = S();
  s.path = path;
  s.target = path.empty() ? path : FollowLinks(path).string();
  s.values.clear();
  s.pending = s.read_only = s.save_failing = false;
  s.writes = 0;
  if (path.empty()) return "";
  if (std::string why = CheckPath(path); !why.empty()) {
    s.path.clear();
    s.target.clear();
    return why;
  }
  // The writer's paths and the text's room now, at start-up, rather than at the first save, which
  // comes in the first level.
  if (s.writer.File() != s.target) s.writer.Bind(s.target);
  if (s.text.capacity() < kTextRoom) s.text.reserve(kTextRoom);
  s.writer.Reserve(kTextRoom);
  std::error_code ec;
  if (!fs::exists(s.target, ec)) return "";
  try {
    s.values = Parse(checked::ReadFile(s.target, "the settings file", 1u << 20));
  } catch (const checked::CheckError& e) {
    MoveAside(e.what());
  }
  return "";
}

const std::string& Prefs::Path() { return S().path; }
bool Prefs::HasKey(const std::string& key) { return S().values.count(key) > 0; }

int Prefs::GetInt(const std::string& key, int default_value) {
  auto it = S().values.find(key);
  return it == S().values.end() ? default_value : it->second;
}

namespace {
// The entry for `key`, made with `value` when there is none; whether it was made.
std::pair<Prefs::Values::iterator, bool> Entry(const std::string& key, int value) {
  auto& values = S().values;
  if (auto it = values.find(key); it != values.end()) return {it, false};
  return {values.emplace(pool::String(std::string_view(key)), value).first, true};
}
}  // namespace

void Prefs::SetInt(const std::string& key, int value) {
  auto [it, added] = Entry(key, value);
  bool changed = added || it->second != value;
  it->second = value;
  if (changed || S().pending) Save();  // the same value again changes nothing on disk
  if (S().listener) S().listener(key, value);
}

void Prefs::SetIntDeferred(const std::string& key, int value) {
  auto [it, added] = Entry(key, value);
  if (added || it->second != value) S().pending = true;
  it->second = value;
  if (S().listener) S().listener(key, value);
}

void Prefs::DeleteKey(const std::string& key) {
  auto& values = S().values;
  if (auto it = values.find(key); it != values.end()) {
    values.erase(it);
    Save();
  }
}

void Prefs::Flush() {
  if (S().pending) Save();
}

const Prefs::Values& Prefs::All() { return S().values; }
int Prefs::FileWrites() {
  Wait();
  return S().writes;
}


void Prefs::SetWriteListener(std::function<void(const std::string&, int)> listener) {
  S().listener = std::move(listener);
}

void Prefs::Reset() {
  Wait();
  auto& s = S();
  s.path.clear();
  s.target.clear();
  s.values.clear();
  s.listener = nullptr;
  s.pending = s.read_only = s.save_failing = false;
  s.writes = 0;
}

void Prefs::Save() {
  auto& s = S();
  if (s.target.empty() || s.read_only) return;
  s.pending = false;
  Compose(s.values, s.text);
  Wait();  // the previous save is reported here, before this one is handed over
  if (s.writer.File() != s.target) s.writer.Bind(s.target);
  const std::size_t size = s.text.size();
  s.writer.Hand(s.text);
  // The buffer given back grows with the one handed over, so the next save of the same keys,
  // at the next level's end, finds room in whichever buffer it gets.
  if (s.text.capacity() < size) s.text.reserve(size);
}

void Prefs::StartWriter() { S().writer.Start(); }

void Prefs::Wait() {
  auto& s = S();
  std::optional<Outcome> out = s.writer.Wait();
  if (!out) return;
  if (out->failed != Step::kNone) {
    // One message per run of failures: a full disk must not flood the log on every save.
    if (!s.save_failing) {
      std::string tmp = s.writer.File() + ".tmp";
      std::string what = out->failed == Step::kCreate  ? "cannot create '" + tmp + "'"
                         : out->failed == Step::kWrite ? "cannot write '" + tmp + "'"
                                                       : "cannot replace it";
      Log::Error("Prefs: cannot save '" + s.path + "' (" + what + ": " + std::strerror(out->err) +
                 "); the settings are kept in memory and saved again at the next change.");
    }
    s.save_failing = true;
    return;
  }
  ++s.writes;
  if (s.save_failing) Log::Info("Prefs: '" + s.path + "' saved again.");
  s.save_failing = false;
}

}  // namespace engine
