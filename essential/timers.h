// Game-time timers: DelayTimer calls back once after an interval, RepeatTimer every interval.
// Owner: each running timer is a component on the persistent [BehaviourTimer] node and removes
// itself when done; the callback's owner is held by handle, so a destroyed owner is not called.
#pragma once
#include <functional>

#include "engine/event/signal.h"
#include "essential/singleton_behaviour.h"

namespace morvik::essential {

class BehaviourTimer : public SingletonBehaviour<BehaviourTimer> {};

class DelayTimer : public engine::Component {
 public:
  using Callback = engine::Handler<>;

  // Starts a timer of `interval` seconds of game time; null when the interval is negative or NaN
  // or the callback is unbound. An interval of 0 calls back before Create returns.
  static DelayTimer* Create(float interval, Callback callback);
  template <class P>
  static DelayTimer* Create(float interval, engine::Handler<P> callback, P param) {
    if (!callback.Bound()) return nullptr;
    Callback invoker;
    invoker.key = callback.key;
    invoker.owner_slot = callback.owner_slot;
    invoker.call = [call = std::move(callback.call), m_Param = std::move(param)] { call(m_Param); };
    return Create(interval, std::move(invoker));
  }

  void Begin();
  void Stop();
  void InvokeElapsed();
  float Interval() const { return m_Interval; }

 protected:
  template <class T>
  static T* CreateOf(float interval, Callback callback);
  virtual engine::Routine TimerRoutine();

  float m_Interval = 0;
  engine::RoutineHandle m_TimerRoutine;
  Callback Elapsed;
};

class RepeatTimer : public DelayTimer {
 public:
  // First call one interval after Create, then every interval until Stop().
  static RepeatTimer* Create(float interval, Callback callback);

 protected:
  engine::Routine TimerRoutine() override;
};

}  // namespace morvik::essential
