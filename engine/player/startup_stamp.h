// Start-up phases for the cold-start benchmarks: with RR_STARTUP_STAMP set, each call prints
// "<phase>_unix_ns N" on stderr, N the wall clock (CLOCK_REALTIME) in nanoseconds, so that a script
// that notes the time before exec can tell how long each phase took from exec on.
// Owner: stateless; the environment is read once.
#pragma once

namespace engine::player {

void StampStartup(const char* phase);

}  // namespace engine::player
