/*
 * Keeps one weakly held overlay source per layer, and the interactive flag, in process-wide state.
 */
#include "engine/sdk/overlay_source.h"

#include <map>

#include "engine/core/statics.h"

namespace engine::sdk {
namespace {
struct Registry {
  std::map<int, std::weak_ptr<OverlaySource>> sources;  // by layer
  bool interactive = false;
};
Registry& R() { return ProcessSingleton<Registry>(); }
}  // namespace

void OverlaySources::Register(int layer, std::weak_ptr<OverlaySource> source) { R().sources[layer] = std::move(source); }

std::vector<std::shared_ptr<OverlaySource>> OverlaySources::Live() {
  std::vector<std::shared_ptr<OverlaySource>> out;
  // The map runs in ascending key order, so layers 5 and 1 come out as 1, 5. Expired sources are
  // skipped, and their slots stay until replaced.
  for (auto& [layer, weak] : R().sources)
    if (auto s = weak.lock()) out.push_back(std::move(s));
  return out;
}

void OverlaySources::SetInteractive(bool interactive) { R().interactive = interactive; }
bool OverlaySources::Interactive() { return R().interactive; }

}  // namespace engine::sdk
