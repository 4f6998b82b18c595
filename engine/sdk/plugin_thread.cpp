#include "engine/sdk/plugin_thread.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/core/failure.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine::sdk {
namespace {
constexpr double kEpsilon = 1e-7;  // accumulated frame times are not exact

struct Posted {
  double due = 0;      // unscaled time
  int64_t frame = 0;   // frame in which it was posted
  uint64_t seq = 0;
  std::function<void()> fn;
};

struct Queue {
  std::vector<Posted> items;
  uint64_t next_seq = 0;
};
Queue& Q() { return ProcessSingleton<Queue>(); }

void Drain() {
  auto& q = Q();
  double now = Time::unscaledTime();
  int64_t frame = Time::frameCount();
  std::vector<Posted> due;
  auto keep = std::stable_partition(q.items.begin(), q.items.end(), [&](const Posted& p) {
    return !(p.frame < frame && now + kEpsilon >= p.due);
  });
  std::move(keep, q.items.end(), std::back_inserter(due));
  q.items.erase(keep, q.items.end());
  std::sort(due.begin(), due.end(), [](const Posted& a, const Posted& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (auto& p : due) {
    Guard(reporters::ToLog{"Plug-in callback failed: "}, p.fn);
  }
}
const ModuleHookRegistration kPluginAnswersHook(ModuleHook::PluginAnswers, [](float) { Drain(); });
}  // namespace

void PluginThread::Post(double delay, std::function<void()> fn) {
  if (!fn) return;
  auto& q = Q();
  World* world = World::CurrentOrNull();
  if (!world) {
    Log::Warning("Plug-in callback dropped: no World is running.");
    return;
  }
  q.items.push_back({Time::unscaledTime() + std::max(0.0, delay), Time::frameCount(), q.next_seq++, std::move(fn)});
}

std::size_t PluginThread::Pending() { return Q().items.size(); }

}  // namespace engine::sdk
