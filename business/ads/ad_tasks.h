// The host of the advertising layer's asynchronous tasks: frame-stepped routines run on one
// persistent component, since the ad objects themselves are plain objects.
// Owner: the host is a singleton component on its own persistent node; it keeps each task's
// keep-alive (usually the ad object whose member routine runs) until the task ends.
#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/pool.h"
#include "engine/core/routine.h"
#include "essential/singleton_behaviour.h"

namespace morvik::business::ads::internal {

class AdTaskHost : public essential::SingletonBehaviour<AdTaskHost> {
 public:
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::Update;
  // Starts `task` (it runs to its first wait at once). `keepAlive` is held until it ends. Does
  // nothing while the application is shutting down.
  static void Run(engine::Routine task, std::shared_ptr<const void> keepAlive = {});

  void Update() override;

 private:
  using Running = std::pair<engine::RoutineHandle, std::shared_ptr<const void>>;
  std::vector<Running, engine::pool::Allocator<Running>> m_Running;  // from the pool
};

}  // namespace morvik::business::ads::internal
