// The one way engine and game code fail: soft-fail macros that log function, file and line and
// return a safe value; a development assert compiled out of release builds; and one guard that
// runs a body under a catch-all and hands what it caught to a named reporter.
// Owner: no state; reporters are small values copied into each guard.
#pragma once
#include <exception>
#include <string>
#include <utility>

#include "engine/core/object.h"
#include "engine/core/type_name.h"

namespace engine {

// What a caught failure says: its message, or "unknown error" for a non-standard exception.
std::string Describe(const std::exception_ptr& error);

namespace detail {
// Logs "<function> (<file>:<line>): <what>" as an error.
void SoftFail(const char* what, const std::string& message, const char* function, const char* file, int line);
[[noreturn]] void DevAssertFailed(const char* condition, const char* function, const char* file, int line);
}  // namespace detail

// ---- guard and reporters ----------------------------------------------------------------------

// Runs `body`; a failure it throws is handed to `report` (called with the exception_ptr) and the
// guard returns false. Nothing escapes a guard.
template <class Reporter, class F>
bool Guard(Reporter&& report, F&& body) {
  try {
    std::forward<F>(body)();
    return true;
  } catch (...) {
    report(std::current_exception());
    return false;
  }
}

namespace reporters {
// Writes "<prefix><message>" to the engine log as an error.
struct ToLog {
  const char* prefix;
  void operator()(const std::exception_ptr& error) const;
};
// The same with a prefix made only when something failed (for guards on every frame's calls).
template <class Prefix>
struct ToLogAs {
  Prefix prefix;  // callable returning std::string
  void operator()(const std::exception_ptr& error) const { ToLogWith(prefix(), error); }
  static void ToLogWith(const std::string& prefix, const std::exception_ptr& error);
};
template <class Prefix>
ToLogAs(Prefix) -> ToLogAs<Prefix>;
// Swallows the failure without a word: for helpers whose callers expect nothing but a safe value.
struct Silently {
  void operator()(const std::exception_ptr&) const noexcept {}
};
}  // namespace reporters

void LogFailure(const std::string& prefix, const std::exception_ptr& error);
template <class Prefix>
void reporters::ToLogAs<Prefix>::ToLogWith(const std::string& prefix, const std::exception_ptr& error) {
  LogFailure(prefix, error);
}

// ---- typed Need ---------------------------------------------------------------------------------

// `*object`, or the engine's missing-reference error naming T when it is null.
template <class T>
T& Need(T* object) {
  if (!object)
    throw MissingReferenceError("The " + SimpleTypeName(typeid(T)) + " is missing.");
  return *object;
}
// The same, naming the missing thing in the caller's words ("The racket template").
template <class T>
T& Need(T* object, const char* what) {
  if (!object) throw MissingReferenceError(std::string(what) + " is missing.");
  return *object;
}

}  // namespace engine

// ---- soft failures ------------------------------------------------------------------------------
// A broken precondition in shipped code: log where it happened and return a safe value.
#define RR_FAIL_COND(cond)                                                                 \
  do {                                                                                     \
    if (cond) [[unlikely]] {                                                               \
      ::engine::detail::SoftFail("\"" #cond "\" is true", {}, __func__, __FILE__, __LINE__); \
      return;                                                                              \
    }                                                                                      \
  } while (0)
#define RR_FAIL_COND_V(cond, value)                                                        \
  do {                                                                                     \
    if (cond) [[unlikely]] {                                                               \
      ::engine::detail::SoftFail("\"" #cond "\" is true", {}, __func__, __FILE__, __LINE__); \
      return value;                                                                        \
    }                                                                                      \
  } while (0)
#define RR_FAIL_COND_MSG(cond, message)                                                         \
  do {                                                                                          \
    if (cond) [[unlikely]] {                                                                    \
      ::engine::detail::SoftFail("\"" #cond "\" is true", message, __func__, __FILE__, __LINE__); \
      return;                                                                                   \
    }                                                                                           \
  } while (0)
#define RR_FAIL_COND_V_MSG(cond, value, message)                                                \
  do {                                                                                          \
    if (cond) [[unlikely]] {                                                                    \
      ::engine::detail::SoftFail("\"" #cond "\" is true", message, __func__, __FILE__, __LINE__); \
      return value;                                                                             \
    }                                                                                           \
  } while (0)
#define RR_FAIL_NULL(ptr) RR_FAIL_COND((ptr) == nullptr)
#define RR_FAIL_NULL_V(ptr, value) RR_FAIL_COND_V((ptr) == nullptr, value)

// ---- development assert -------------------------------------------------------------------------
// A programmer error: stops a development build at once; compiled out of release builds (NDEBUG)
// unless RR_DEV_CHECKS is defined.
#if !defined(NDEBUG) || defined(RR_DEV_CHECKS)
#define RR_DEV_ASSERT(cond) \
  ((cond) ? static_cast<void>(0) : ::engine::detail::DevAssertFailed(#cond, __func__, __FILE__, __LINE__))
#else
#define RR_DEV_ASSERT(cond) static_cast<void>(0)
#endif
