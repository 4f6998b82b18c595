// Checked reading of everything the outside hands the game (flags, script files, JSON files).
// Owner: stateless functions; every result is a plain value and every fault a CheckError.
//
// The rules, the same for every parser: numbers are decimal (no hex, no "inf"/"nan", no spaces),
// integers must fit their range, floats must be finite, files must be regular files read whole,
// JSON must be one document with nothing after it and no NUL byte. Messages quote at most a short
// excerpt of the offending text, so a huge bad input never floods the terminal.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine::checked {

// A fault in outside input; what() is the whole message (names the source and the fault).
class CheckError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// At most `max` characters of `text`, quoted, with control bytes escaped and "..." when cut.
std::string Excerpt(std::string_view text, std::size_t max = 40);

// Whole-string decimal numbers: "-12", "1.5", "2e3", ".5". Answers false on anything else,
// including hex, surrounding spaces, "inf", "nan" and values outside the range (or beyond double).
bool ParseInteger(std::string_view text, int64_t min, int64_t max, int64_t& out);
bool ParseUnsigned(std::string_view text, uint64_t max, uint64_t& out);
bool ParseDecimal(std::string_view text, double min, double max, double& out);

// Reads a whole regular file (a directory, device or fifo is refused, so is a file above
// `max_bytes`). Throws CheckError "cannot read <what> '<path>': <reason>".
std::string ReadFile(const std::string& path, const std::string& what,
                     std::size_t max_bytes = 16u << 20);

// ReadFile's checks, reading into storage the caller gives: `room(size)` is asked once the size is
// known and answers where the bytes go (at least `size` of them). Nothing is taken from the heap
// unless the read fails. Answers the size read; throws CheckError as ReadFile does, also when the
// file grows while it is read.
template <class Room>
std::size_t ReadFileInto(const char* path, const char* what, std::size_t max_bytes, Room&& room);

// "" when a file the run writes at its end can be written at `path`: a regular file (or none
// yet) in an existing folder we may write. Else why not. Nothing is created or changed.
std::string CheckWritable(const std::string& path);

// One JSON document: no NUL byte, no trailing bytes but white space, no number beyond double.
// Throws CheckError "<source>: <fault>" (just the fault when source is empty).
nlohmann::json ParseJson(std::string_view text, const std::string& source);

// Typed reads of one JSON value; `where` names it (a key path) in the message.
int64_t JsonInteger(const nlohmann::json& j, const std::string& where, int64_t min, int64_t max);
int32_t JsonInt32(const nlohmann::json& j, const std::string& where);
double JsonNumber(const nlohmann::json& j, const std::string& where, double min, double max);

namespace detail {
// The open, checked file of ReadFileInto: its descriptor and size, or a fault to report.
inline constexpr const char* kLargerThanTheLimit = "it is larger than the limit";  // reported with the limit
struct OpenedFile {
  int fd = -1;
  std::size_t size = 0;
  const char* fault = nullptr;  // a static text, or null
  int error = 0;                // errno when fault is null and fd < 0
};
OpenedFile OpenChecked(const char* path, std::size_t max_bytes);
// Reads the whole file into `out` (room for `size` bytes) and closes it; throws CheckError.
std::size_t ReadAllAndClose(OpenedFile& file, unsigned char* out, const char* path, const char* what);
[[noreturn]] void FailRead(const char* path, const char* what, OpenedFile& file, std::size_t max_bytes);
}  // namespace detail

template <class Room>
std::size_t ReadFileInto(const char* path, const char* what, std::size_t max_bytes, Room&& room) {
  detail::OpenedFile file = detail::OpenChecked(path, max_bytes);
  if (file.fd < 0 || file.fault) detail::FailRead(path, what, file, max_bytes);
  unsigned char* out = room(file.size);
  return detail::ReadAllAndClose(file, out, path, what);
}

}  // namespace engine::checked
