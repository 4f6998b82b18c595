// Fuzz target: the settings file format. An input is a store of 32-bit integers or a fault;
// an accepted store written back and read again is the same store.
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/prefs.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Prefs::Values values;
  std::string why = engine::Prefs::ParseText(fuzz::Text(data, size), values);
  if (!why.empty()) {
    if (!values.empty() || why.size() > 400) std::abort();
    return 0;
  }
  // Keys come from a parsed document, so they are valid UTF-8 and survive being written back.
  nlohmann::json j = values;
  engine::Prefs::Values again;
  if (!engine::Prefs::ParseText(j.dump(2), again).empty() || again != values) std::abort();
  return 0;
}
