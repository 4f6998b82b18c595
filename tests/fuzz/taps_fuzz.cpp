// Fuzz target: the --taps script parser. Every input is parsed or refused with a ScriptError;
// every action it accepts lies at a time >= 0 and, with a position, on the screen.
#include <cstdlib>

#include "engine/player/script.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    for (auto& a : engine::player::ParseScript(fuzz::Text(data, size), "fuzz", {320, 480})) {
      bool on_screen = !a.position || (a.position->x >= 0 && a.position->x <= 320 && a.position->y >= 0 &&
                                       a.position->y <= 480);
      if (!(a.time >= 0) || !on_screen) std::abort();
    }
  } catch (const engine::player::ScriptError&) {
  }
  return 0;
}
