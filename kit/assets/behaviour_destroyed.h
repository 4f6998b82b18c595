// The notice an object gives when it is destroyed, for holders (such as pools) that must forget
// it. Owner: the implementing object owns its event; subscribers own their subscriptions.
#pragma once
#include "engine/event/signal.h"

namespace morvik::kit {

template <class T>
class IBehaviourDestroyed {
 public:
  virtual ~IBehaviourDestroyed() = default;
  // Raised with the object itself when it is destroyed.
  virtual engine::Sink<T*>& Destroyed() = 0;
};

}  // namespace morvik::kit
