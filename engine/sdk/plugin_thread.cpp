#include "engine/sdk/plugin_thread.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/core/failure.h"
#include "engine/core/log.h"
#include "engine/core/pool.h"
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
  Callable<void()> fn;
};

// Its lists come from the pool: the first posts are made in the first frames.
using PostedList = std::vector<Posted, pool::Allocator<Posted>>;
struct Queue {
  PostedList items;
  PostedList spare;  // the due list's storage, kept between frames
  uint64_t next_seq = 0;
};
Queue& Q() { return ProcessSingleton<Queue>(); }

void Drain() {
  auto& q = Q();
  double now = Time::unscaledTime();
  int64_t frame = Time::frameCount();
  if (q.items.empty()) return;
  // The due calls move out in order, the others close up in order (storage kept on both sides).
  PostedList due = std::move(q.spare);
  due.clear();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < q.items.size(); ++i) {
    Posted& p = q.items[i];
    if (p.frame < frame && now + kEpsilon >= p.due) {
      due.push_back(std::move(p));
    } else {
      if (kept != i) q.items[kept] = std::move(p);
      ++kept;
    }
  }
  q.items.erase(q.items.begin() + static_cast<std::ptrdiff_t>(kept), q.items.end());
  std::sort(due.begin(), due.end(), [](const Posted& a, const Posted& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (auto& p : due) {
    Guard(reporters::ToLog{"Plug-in callback failed: "}, p.fn);
  }
  due.clear();
  if (q.spare.capacity() < due.capacity()) q.spare = std::move(due);
}
const ModuleHookRegistration kPluginAnswersHook(ModuleHook::PluginAnswers, [](float) { Drain(); });
}  // namespace

void PluginThread::Post(double delay, Callable<void()> fn) {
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
