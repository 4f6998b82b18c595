#include "engine/core/failure.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/log.h"

namespace engine {
namespace {
// The file's name without the folders of the machine it was built on, so messages (and the
// traces that carry them) are the same everywhere.
const char* ShortFile(const char* file) {
  const char* slash = std::strrchr(file, '/');
  return slash ? slash + 1 : file;
}
}  // namespace

std::string Describe(const std::exception_ptr& error) {
  if (!error) return "no error";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

void LogFailure(const std::string& prefix, const std::exception_ptr& error) { Log::Error(prefix + Describe(error)); }

void reporters::ToLog::operator()(const std::exception_ptr& error) const { LogFailure(prefix, error); }

namespace detail {
void SoftFail(const char* what, const std::string& message, const char* function, const char* file, int line) {
  std::string text = std::string(function) + " (" + ShortFile(file) + ":" + std::to_string(line) + "): " + what;
  if (!message.empty()) text += ". " + message;
  Log::Error(text);
}

void DevAssertFailed(const char* condition, const char* function, const char* file, int line) {
  std::fprintf(stderr, "%s (%s:%d): development assertion \"%s\" failed\n", function, ShortFile(file), line, condition);
  std::abort();
}
}  // namespace detail

}  // namespace engine
