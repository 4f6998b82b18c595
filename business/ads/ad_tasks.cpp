/*
 * Starts routines on the shared host and pairs each one still running with the object it needs,
 * releasing that object on a later Update.
 */
#include "business/ads/ad_tasks.h"

#include <algorithm>

namespace morvik::business::ads::internal {

void AdTaskHost::Run(engine::Routine task, std::shared_ptr<const void> keepAlive) {
  if (ShuttingDown() || !engine::World::CurrentOrNull()) return;
  AdTaskHost* host = Singleton();
  if (!host) return;
  engine::RoutineHandle handle = host->StartRoutine(std::move(task));
  // A task that already ended in its first step needs no entry.
  if (handle.Running() && keepAlive) host->m_Running.emplace_back(std::move(handle), std::move(keepAlive));
}

void AdTaskHost::Update() {
  m_Running.erase(std::remove_if(m_Running.begin(), m_Running.end(), [](auto& r) { return !r.first.Running(); }),
                  m_Running.end());
}

}  // namespace morvik::business::ads::internal
