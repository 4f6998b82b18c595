#include "engine/core/trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/core/time.h"

namespace engine {
namespace {
constexpr std::size_t kBuffer = 8 * 1024;  // bytes of whole lines kept before a write (little is lost on a crash)

struct TraceState {
  int fd = -1;
  std::string path;
  std::string buffer;     // whole lines not yet written
  bool eachLine = false;  // written at once, line by line (not a regular file)
  off_t written = 0;      // bytes of whole lines in the file
  std::string failure;
  bool capture = false;
  std::vector<std::string> lines;
};
TraceState& S() {
  static TraceState s;
  return s;
}
// Times are written rounded to microseconds so that traces stay short and byte-stable.
double Round6(double v) { return std::round(v * 1e6) / 1e6; }

void Fail(const std::string& why) {
  auto& s = S();
  s.failure = "cannot write the trace '" + s.path + "': " + why;
  s.buffer.clear();
  ::close(s.fd);
  s.fd = -1;
}

void WriteBuffer() {
  auto& s = S();
  if (s.fd < 0 || s.buffer.empty()) return;
  std::size_t off = 0;
  while (off < s.buffer.size()) {
    ssize_t n = ::write(s.fd, s.buffer.data() + off, s.buffer.size() - off);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int err = n < 0 ? errno : ENOSPC;
      // A partial write may end inside a line: cut the file back to the last whole line.
      std::size_t whole = s.buffer.rfind('\n', off == 0 ? 0 : off - 1);
      off_t keep = s.written + (off == 0 || whole == std::string::npos ? 0 : static_cast<off_t>(whole + 1));
      (void)!::ftruncate(s.fd, keep);  // a device or a pipe cannot be cut; nothing more to do there
      return Fail(std::strerror(err));
    }
    off += static_cast<std::size_t>(n);
  }
  s.written += static_cast<off_t>(off);
  s.buffer.clear();
}
}  // namespace

std::string Trace::Open(const std::string& path) {
  Close();
  auto& s = S();
  s.failure.clear();
  s.path = path;
  s.written = 0;
  s.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (s.fd < 0) return "cannot write the trace '" + path + "': " + std::strerror(errno);
  // A console or a pipe is read as the run goes (the browser's console above all): line by line.
  struct stat st {};
  s.eachLine = ::fstat(s.fd, &st) == 0 && !S_ISREG(st.st_mode);
  return "";
}

void Trace::Close() {
  auto& s = S();
  if (s.fd < 0) return;
  WriteBuffer();
  if (s.fd >= 0 && ::close(s.fd) != 0) s.failure = "cannot write the trace '" + s.path + "': " + std::strerror(errno);
  s.fd = -1;
}

bool Trace::Enabled() { return S().fd >= 0 || S().capture; }
const std::string& Trace::Failure() { return S().failure; }

namespace {
constexpr auto kReplace = nlohmann::ordered_json::error_handler_t::replace;

// A key the library would write as it stands: printable ASCII with no quote or backslash.
bool Plain(const std::string& key) {
  for (char c : key)
    if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') return false;
  return true;
}

// The line as the library writes the object {"t","u","frame","ev", ...fields}, without that
// object being built: each value goes through the library's own writer, in the same order.
struct LineWriter {
  std::string text;
  nlohmann::detail::serializer<TraceFields> out{nlohmann::detail::output_adapter<char, std::string>(text), ' ', kReplace};

  void String(const std::string& v) {
    if (Plain(v)) {
      text += '"';
      text += v;
      text += '"';
    } else {
      out.dump(TraceFields(v), false, false, 0);
    }
  }
  void Key(const char* sep, const std::string& key) {
    text += sep;
    String(key);
    text += ':';
  }
  void Value(const TraceFields& v) { out.dump(v, false, false, 0); }
};
}  // namespace

void Trace::Emit(const std::string& ev, const TraceFields& fields) {
  if (!Enabled()) return;
  // A field named like one of the leading four replaces that one in place: the general way.
  bool general = false;
  if (fields.is_object())
    for (auto it = fields.begin(); it != fields.end() && !general; ++it)
      general = it.key() == "t" || it.key() == "u" || it.key() == "frame" || it.key() == "ev";
  std::string built;
  static LineWriter w;  // its storage is kept from line to line
  const std::string* text = &w.text;
  if (general) {
    TraceFields line = TraceFields::object();
    line["t"] = Round6(Time::time());
    line["u"] = Round6(Time::unscaledTime());
    line["frame"] = Time::frameCount();
    line["ev"] = ev;
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    built = line.dump(-1, ' ', false, kReplace);
    text = &built;
  } else {
    w.text.clear();
    w.Key("{", "t");
    w.Value(Round6(Time::time()));
    w.Key(",", "u");
    w.Value(Round6(Time::unscaledTime()));
    w.Key(",", "frame");
    w.Value(Time::frameCount());
    w.Key(",", "ev");
    w.String(ev);
    if (fields.is_object())
      for (auto it = fields.begin(); it != fields.end(); ++it) {
        w.Key(",", it.key());
        w.Value(it.value());
      }
    w.text += '}';
  }
  auto& s = S();
  if (s.fd >= 0) {
    s.buffer += *text;
    s.buffer += '\n';
    if (s.eachLine || s.buffer.size() >= kBuffer) WriteBuffer();
  }
  if (s.capture) s.lines.push_back(*text);
}

void Trace::CaptureInMemory(bool on) {
  // Switching capture on or off discards the lines collected so far.
  S().capture = on;
  S().lines.clear();
}

const std::vector<std::string>& Trace::Captured() { return S().lines; }

}  // namespace engine
