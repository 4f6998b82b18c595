/*
 * Holds the process-wide run flags and the queued start-up hooks in one state object. Quit only
 * records a request, while SetQuitting sets a separate flag.
 */
#include "engine/core/application.h"

#include <vector>

namespace engine {
namespace {
struct AppState {
  bool quit_requested = false;
  bool quitting = false;
  bool headless = true;
  std::vector<std::function<void()>> before, after;
};
AppState& S() {
  // Built on first use, so static initialisers in other source files can already register hooks.
  static AppState s;
  return s;
}
}  // namespace

void Application::Quit() { S().quit_requested = true; }
bool Application::QuitRequested() { return S().quit_requested; }
bool Application::isQuitting() { return S().quitting; }
std::string Application::version() {
#ifdef RR_VERSION
  return RR_VERSION;
#else
  return "0.0.0";
#endif
}
bool Application::isHeadless() { return S().headless; }
void Application::SetHeadless(bool headless) { S().headless = headless; }
// Also discards hooks not yet taken and returns headless to true.
void Application::Reset() { S() = AppState{}; }
void Application::BeforeSceneLoad(std::function<void()> hook) { S().before.push_back(std::move(hook)); }
void Application::AfterSceneLoad(std::function<void()> hook) { S().after.push_back(std::move(hook)); }

namespace detail {
// Moving the vector out leaves the queue empty, so each hook is handed over once.
std::vector<std::function<void()>> TakeBeforeHooks() { return std::move(S().before); }
std::vector<std::function<void()>> TakeAfterHooks() { return std::move(S().after); }
void SetQuitting() { S().quitting = true; }
}  // namespace detail

}  // namespace engine
