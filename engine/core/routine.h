// Frame-stepped routines written as C++20 coroutines:
//   Routine Blink() { co_await WaitForSeconds{0.5f}; ... co_await NextFrame{}; }
// Owner: the World keeps every running routine; a routine belongs to the component that started
// it and stops when that component is destroyed or its node is deactivated.
#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

#include "engine/core/pool.h"

namespace engine {

enum class WaitKind { None, NextFrame, Seconds, SecondsRealtime, EndOfFrame, FixedStep, Until };

struct WaitRequest {
  WaitKind kind = WaitKind::None;
  double seconds = 0;
  std::function<bool()> until;
};

class Routine {
 public:
  struct promise_type {
    WaitRequest wait;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    // A routine's frame is made and dropped per run; it comes from the pool.
    static void* operator new(std::size_t bytes) { return pool::Allocate(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept { pool::Free(p, bytes); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = o.handle_;
      o.handle_ = {};
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle Release() {
    auto h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_;
};

namespace detail {
struct WaitAwaiter {
  WaitRequest request;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(request); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Resume on the next frame's routine phase.
struct NextFrame {
  detail::WaitAwaiter operator co_await() const { return {{WaitKind::NextFrame, 0, {}}}; }
};
// Resume on the first frame at which at least `seconds` of game time have passed.
struct WaitForSeconds {
  double seconds;
  detail::WaitAwaiter operator co_await() const { return {{WaitKind::Seconds, seconds, {}}}; }
};
// Same, in unscaled time (runs while the game is paused).
struct WaitForSecondsRealtime {
  double seconds;
  detail::WaitAwaiter operator co_await() const { return {{WaitKind::SecondsRealtime, seconds, {}}}; }
};
// Resume at the end of this frame, after the late calls.
struct WaitForEndOfFrame {
  detail::WaitAwaiter operator co_await() const { return {{WaitKind::EndOfFrame, 0, {}}}; }
};
// Resume after the next physics step.
struct WaitForFixedStep {
  detail::WaitAwaiter operator co_await() const { return {{WaitKind::FixedStep, 0, {}}}; }
};
// Resume on the first routine phase at which `condition` holds.
struct WaitUntil {
  std::function<bool()> condition;
  detail::WaitAwaiter operator co_await() const { return {{WaitKind::Until, 0, condition}}; }
};

// A handle on a started routine; empty once the routine has ended or was stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<bool> running) : running_(std::move(running)) {}
  bool Running() const { return running_ && *running_; }
  explicit operator bool() const { return Running(); }
  const std::shared_ptr<bool>& Token() const { return running_; }

 private:
  std::shared_ptr<bool> running_;
};

}  // namespace engine
