// Fuzz target: the command line. The input is split into arguments at NUL bytes; it parses into
// options inside their ranges or into one short error.
#include <cstdlib>

#include "app/options.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back() += static_cast<char>(data[i]);
  }
  auto r = app::ParseOptions(args);
  if (r.error.empty()) {
    const auto& o = r.options;
    if (o.screen_width < 16 || o.screen_height < 16 || o.screen_width > 16384 || o.screen_height > 16384) std::abort();
    if (o.autoplay_miss < 0 || o.autoplay_miss > 1 || (o.levels != -1 && (o.levels < 1 || o.levels > 1000000)))
      std::abort();
  } else if (r.error.size() > 400) {
    std::abort();
  }
  return 0;
}
