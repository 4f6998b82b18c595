// Completion of a sound source: callbacks raised each time the source's clip has played to its
// end. One observer per source, each with a waiting routine run by a host component.
// Owner: AudioSourceEx keeps the observers (process-wide); an observer refers to its source and
// host by handle and lives until its last callback is removed.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/event/signal.h"

namespace morvik::kit {

class AudioSourceObserver {
 public:
  engine::Ref<engine::Component> Host;
  engine::Ref<engine::AudioSource> AudioSource;
  std::vector<engine::Handler<>> Completed;  // raised in order, from a snapshot
  std::deque<engine::RoutineHandle> Routines;  // the running waiting routines, oldest first
  int64_t mReportedPlay = -1;  // the source's play whose end was last reported

  bool Has(const engine::Handler<>& callback) const;
};

class AudioSourceEx {
 public:
  static void AddCompletedListener(engine::AudioSource* audioSource, engine::Component* host,
                                   const engine::Handler<>& callback);
  static void RemoveCompletedListener(engine::AudioSource* audioSource, const engine::Handler<>& callback);
  static AudioSourceObserver* Observer(const engine::AudioSource* audioSource);
  static std::size_t ObserverCount();
};

}  // namespace morvik::kit
