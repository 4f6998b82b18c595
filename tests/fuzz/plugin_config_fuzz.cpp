// Fuzz target: the --plugin-config parser. An input is accepted or refused with a message; a
// refused one leaves the configuration unchanged, an accepted one holds only sane values.
#include <cmath>
#include <cstdlib>

#include "engine/sdk/plugin_config.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::sdk::PluginConfig c;
  c.login_code = 42;
  std::string why = engine::sdk::PluginConfig::Parse(fuzz::Text(data, size), c);
  if (!why.empty() && c.login_code != 42) std::abort();
  if (why.size() > 400) std::abort();  // messages quote excerpts, never the input
  for (auto* ad : {&c.banner, &c.interstitial, &c.app_open, &c.reward})
    if (!std::isfinite(ad->latency) || ad->latency < 0 || ad->results.empty()) std::abort();
  if (!std::isfinite(c.show_seconds) || !std::isfinite(c.reachable_from)) std::abort();
  return 0;
}
