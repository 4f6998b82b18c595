#include "engine/player/startup_stamp.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace engine::player {

void StampStartup(const char* phase) {
  // Not SDL_getenv: a headless run stamps its start too and must not load SDL for it.
  static const bool on = std::getenv("RR_STARTUP_STAMP") != nullptr;
  if (!on) return;
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  std::fprintf(stderr, "%s_unix_ns %lld\n", phase, static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
}

}  // namespace engine::player
