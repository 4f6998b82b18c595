/*
 * Turns text and files into values only when the whole input has the expected form and lies within
 * the given limits. The number parsers return false and leave `out` untouched on failure, while
 * the file and JSON readers throw CheckError. OpenChecked() does not throw: it records the problem
 * in the OpenedFile, perhaps with the descriptor still open, and FailRead() turns that record into
 * a message and closes the descriptor. Callers therefore test both fd and fault before they read.
 */
#include "engine/core/checked_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace engine::checked {
namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// -?(digits[.digits?] | .digits)([eE][+-]?digits)?  — the whole of `s`.
bool IsDecimalNumber(std::string_view s) {
  std::size_t i = 0, n = s.size();
  auto digits = [&] {
    std::size_t start = i;
    while (i < n && IsDigit(s[i])) ++i;
    return i - start;
  };
  if (i < n && s[i] == '-') ++i;
  std::size_t whole = digits(), frac = 0;
  if (i < n && s[i] == '.') {
    ++i;
    frac = digits();
  }
  // One side of the point may be empty but not both: "5." and "-.5e3" pass, "." and "-" do not.
  if (whole == 0 && frac == 0) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  // Anything left over, such as the x in "12x", makes the text no number.
  return i == n;
}

// Line and column (both from 1) of byte `offset` of `text`.
std::string Position(std::string_view text, std::size_t offset) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

constexpr int kMaxJsonDepth = 64;  // deeper nesting is no settings file, only an attack on the stack
}  // namespace

std::string Excerpt(std::string_view text, std::size_t max) {
  bool cut = text.size() > max;
  // When cut, `end` is a valid index, so the loop below can look at the first dropped byte.
  // Cutting "aéb" at 2 lands inside the é, steps back to 1 and gives 'a...'.
  std::size_t end = cut ? max : text.size();
  while (cut && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // whole UTF-8 chars
  std::string out = "'";
  for (std::size_t i = 0; i < end; ++i) {
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and fall into the control
    // character case.
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      // Byte 0x1B becomes \x1b, so one input byte can take four characters; `max` limits the
      // input, not the result.
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + (cut ? "...'" : "'");
}

bool ParseInteger(std::string_view s, int64_t min, int64_t max, int64_t& out) {
  // Leading spaces, a plus sign and a lone minus are refused here.
  if (s.empty() || !(IsDigit(s[0]) || (s[0] == '-' && s.size() > 1))) return false;
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
  // Overflow arrives through `ec`, and trailing text through `end` stopping short.
  if (ec != std::errc() || end != s.data() + s.size() || v < min || v > max) return false;
  out = v;
  return true;
}

bool ParseUnsigned(std::string_view s, uint64_t max, uint64_t& out) {
  if (s.empty() || !IsDigit(s[0])) return false;
  uint64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
  if (ec != std::errc() || end != s.data() + s.size() || v > max) return false;
  out = v;
  return true;
}

bool ParseDecimal(std::string_view s, double min, double max, double& out) {
  // This must come first: the library parsers would also accept words such as "inf" and "nan".
  if (!IsDecimalNumber(s)) return false;
  double v = 0;
#ifdef __EMSCRIPTEN__
  // The web toolchain's library has no floating-point from_chars; the text is already known to
  // be a plain decimal number, which strtod reads the same way in the C locale.
  std::string text(s);
  char* stop = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
  // refuse a good number.
  errno = 0;
  v = std::strtod(text.c_str(), &stop);
  if (errno == ERANGE || stop != text.c_str() + text.size() || !std::isfinite(v) || v < min || v > max) return false;
#else
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v) || v < min || v > max) return false;
#endif
  out = v;
  return true;
}

std::string ReadFile(const std::string& path, const std::string& what, std::size_t max_bytes) {
  detail::OpenedFile file = detail::OpenChecked(path.c_str(), max_bytes);
  if (file.fd < 0 || file.fault) detail::FailRead(path.c_str(), what.c_str(), file, max_bytes);
  std::string text;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(file.fd, buf, sizeof buf);
    // A signal can interrupt the call before any data arrives; that is no failure, so the read is
    // repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      file.error = errno;
      detail::FailRead(path.c_str(), what.c_str(), file, max_bytes);
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    // The size was checked at opening, but the file may have grown since. The text passes the
    // limit by at most one buffer before it is refused.
    if (text.size() > max_bytes) {
      file.fault = detail::kLargerThanTheLimit;
      detail::FailRead(path.c_str(), what.c_str(), file, max_bytes);
    }
  }
  ::close(file.fd);
  return text;
}

namespace detail {

OpenedFile OpenChecked(const char* path, std::size_t max_bytes) {
  OpenedFile file;
  if (!path || !*path) {
    file.fault = "the file name is empty";
    return file;
  }
  // Non-blocking, so that naming a fifo cannot hang the game before the type check below.
  file.fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (file.fd < 0) {
    file.error = errno;
    return file;
  }
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) {
    file.error = errno;
    // An empty fault still marks the file as failed, yet makes FailRead() use the system's text
    // for `error`.
    file.fault = "";
  } else if (S_ISDIR(st.st_mode)) {
    file.fault = "it is a directory";
  } else if (!S_ISREG(st.st_mode)) {
    file.fault = "it is not a regular file";
  } else if (static_cast<uint64_t>(st.st_size) > max_bytes) {
    file.fault = kLargerThanTheLimit;
  }
  file.size = static_cast<std::size_t>(st.st_size);
  return file;
}

void FailRead(const char* path, const char* what, OpenedFile& file, std::size_t max_bytes) {
  std::string why;
  // Compared by address, so callers must set this very constant; the message then gives the limit
  // in bytes.
  if (file.fault == kLargerThanTheLimit)
    why = "it is larger than " + std::to_string(max_bytes) + " bytes";
  else if (file.fault && *file.fault)
    why = file.fault;
  else
    why = std::strerror(file.error);
  // The exchange leaves -1 behind, so the descriptor cannot be closed a second time through
  // `file`.
  if (file.fd >= 0) ::close(std::exchange(file.fd, -1));
  throw CheckError(std::string("cannot read ") + (what ? what : "the file") + " " + Excerpt(path ? path : "", 200) +
                   ": " + why);
}

// `out` needs room for file.size bytes. The result is smaller than that if the file shrank after
// it was opened, so the caller has to compare the two.
std::size_t ReadAllAndClose(OpenedFile& file, unsigned char* out, const char* path, const char* what) {
  std::size_t got = 0;
  for (;;) {
    // One byte more than the size asks the end of the file: a file that grew is refused.
    unsigned char extra = 0;
    const bool full = got == file.size;
    // For a size of 10, reads of 6 and 4 fill the buffer, and the third asks for one byte: none
    // means the end, one means the file grew.
    ssize_t n = full ? ::read(file.fd, &extra, 1) : ::read(file.fd, out + got, file.size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      file.error = errno;
      // A fault outranks `error` in FailRead(), so it is cleared to let the read error show.
      file.fault = nullptr;
      FailRead(path, what, file, file.size);
    }
    if (n == 0) break;
    if (full) {
      file.fault = "it changed while it was read";
      FailRead(path, what, file, file.size);
    }
    got += static_cast<std::size_t>(n);
  }
  ::close(std::exchange(file.fd, -1));
  return got;
}

}  // namespace detail

// Returns the reason the file cannot be written, or an empty string when it can.
std::string CheckWritable(const std::string& path) {
  if (path.empty()) return "the file name is empty";
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "it is a directory";
    // Opened for writing but neither truncated nor written: the run's end replaces the content.
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    return "";
  }
  // A missing folder also reports ENOENT; the attempt to create the file below then gives the
  // reason.
  if (errno != ENOENT) return std::strerror(errno);
  // A file made and removed again proves the folder takes it (read-only mounts included).
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  // O_EXCL fails if a file has appeared since the stat call, so the unlink below is reached only
  // for a file created here.
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  ::unlink(path.c_str());
  return "";
}

nlohmann::json ParseJson(std::string_view text, const std::string& source) {
  using json = nlohmann::json;
  const std::string at_source = source.empty() ? "" : source + ": ";
  if (auto nul = text.find('\0'); nul != std::string_view::npos)
    throw CheckError(at_source + "a NUL byte at " + Position(text, nul) + " (the file is not text)");
  // The parser calls this as it goes, so the throw ends the parse at the first level beyond the
  // limit.
  auto too_deep = [](int depth, json::parse_event_t, json&) {
    if (depth > kMaxJsonDepth) throw CheckError("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    return true;
  };
  try {
    return json::parse(text.begin(), text.end(), too_deep);
  } catch (const CheckError& e) {
    // The callback does not know the source, so its name is put in front here.
    throw CheckError(at_source + e.what());
  } catch (const json::parse_error& e) {
    // The parser counts bytes from 1: byte 5 is offset 4. An offset at or past the text's length
    // is reported as the end.
    std::size_t at = e.byte > 0 ? e.byte - 1 : 0;
    std::string near = at < text.size() ? ", near " + Excerpt(text.substr(at), 20) : ", at the end";
    throw CheckError(at_source + "not valid JSON at " + Position(text, at) + near);
  } catch (const json::out_of_range&) {
    throw CheckError(at_source + "a number is too large (beyond the range of a double)");
  } catch (const json::exception&) {
    // The handlers above must stay ahead of this one, since json::exception is their base and
    // would catch their cases too.
    throw CheckError(at_source + "not valid JSON");
  }
}

int64_t JsonInteger(const nlohmann::json& j, const std::string& where, int64_t min, int64_t max) {
  std::string range = " from " + std::to_string(min) + " to " + std::to_string(max);
  // The stored type decides, not the value: 3.0 is held as a floating-point number and is refused.
  if (!j.is_number_integer()) throw CheckError(where + " must be an integer" + range);
  // Unsigned values above INT64_MAX must not wrap to negative numbers.
  if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
    throw CheckError(where + " must be an integer" + range + " (got " + std::to_string(j.get<uint64_t>()) + ")");
  int64_t v = j.get<int64_t>();
  if (v < min || v > max) throw CheckError(where + " must be an integer" + range + " (got " + std::to_string(v) + ")");
  return v;
}

int32_t JsonInt32(const nlohmann::json& j, const std::string& where) {
  // The limits passed in are those of int32_t, so the cast loses nothing.
  return static_cast<int32_t>(JsonInteger(j, where, INT32_MIN, INT32_MAX));
}

double JsonNumber(const nlohmann::json& j, const std::string& where, double min, double max) {
  if (!j.is_number()) throw CheckError(where + " must be a number");
  double v = j.get<double>();
  if (!std::isfinite(v) || v < min || v > max) {
    std::string lo = nlohmann::json(min).dump();
    // A maximum of 1e300 or more is worded as no upper limit: with a minimum of 0 the message ends
    // "0.0 or more".
    throw CheckError(where + (max >= 1e300 ? " must be a number, " + lo + " or more"
                                           : " must be a number from " + lo + " to " + nlohmann::json(max).dump()));
  }
  return v;
}

}  // namespace engine::checked
