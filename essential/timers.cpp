/*
 * Runs each timer as a component on the shared BehaviourTimer node, waiting in a coroutine before
 * it calls back. Create checks the input, fills in the timer and then calls Begin, which picks the
 * routine through the virtual TimerRoutine.
 */
#include "essential/timers.h"

namespace morvik::essential {

template <class T>
T* DelayTimer::CreateOf(float interval, Callback callback) {
  // Written as !(interval >= 0) because a comparison with NaN is false, so NaN is refused along
  // with negatives.
  if (!(interval >= 0) || !callback.Bound()) return nullptr;
  BehaviourTimer* host = BehaviourTimer::Singleton();
  if (!host) return nullptr;
  T* timer = host->node().AddComponent<T>();
  timer->m_Interval = interval;
  timer->Elapsed = std::move(callback);
  timer->Begin();
  return timer;
}

DelayTimer* DelayTimer::Create(float interval, Callback callback) {
  return CreateOf<DelayTimer>(interval, std::move(callback));
}

RepeatTimer* RepeatTimer::Create(float interval, Callback callback) {
  return CreateOf<RepeatTimer>(interval, std::move(callback));
}

void DelayTimer::Begin() {
  if (m_Interval > 0) {
    m_TimerRoutine = StartRoutine(TimerRoutine());
  } else {
    // An interval of 0 starts no routine: the callback runs once inside Create, for a RepeatTimer
    // too, and the returned timer is already marked for destruction.
    InvokeElapsed();
    engine::World::Current().Destroy(this);
  }
}

void DelayTimer::Stop() {
  if (m_TimerRoutine) StopRoutine(m_TimerRoutine);
  m_TimerRoutine = {};
  engine::World::Current().Destroy(this);
}

void DelayTimer::InvokeElapsed() {
  if (Elapsed.Bound() && !Elapsed.OwnerGone()) Elapsed.call();
}

engine::Routine DelayTimer::TimerRoutine() {
  co_await engine::WaitForSeconds{m_Interval};
  // Destruction waits for the end of the frame, so the callback still runs on a live timer.
  // Clearing the handle first keeps a Stop() inside the callback from stopping the routine that is
  // running it.
  engine::World::Current().Destroy(this);
  m_TimerRoutine = {};
  InvokeElapsed();
}

engine::Routine RepeatTimer::TimerRoutine() {
  if (m_Interval <= 0) co_return;
  for (;;) {
    co_await engine::WaitForSeconds{m_Interval};
    InvokeElapsed();
  }
}

}  // namespace morvik::essential
