// Callable<R(Args...)>: a copyable function wrapper like std::function, for callbacks made during
// play (tween callbacks, getters and setters). std::function keeps only small, trivially copyable
// callables in itself, so a lambda holding a handle or two goes to the heap on every tween a popup
// or a prize starts. This one keeps any callable of up to kInlineBytes in itself, and a bigger one
// in a block of the pool (engine/core/pool.h).
// Owner: a Callable owns its callable; copies copy it, moves move it. Calling an empty Callable
// throws std::bad_function_call. Single-threaded like the pool.
#pragma once
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/core/pool.h"

namespace engine {

template <class Signature>
class Callable;

namespace detail {
template <class T>
struct IsStdFunction : std::false_type {};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type {};
}  // namespace detail

template <class R, class... Args>
class Callable<R(Args...)> {
 public:
  static constexpr std::size_t kInlineBytes = 48;

  Callable() noexcept = default;
  Callable(std::nullptr_t) noexcept {}  // NOLINT: as std::function, null converts to empty

  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, Callable> && std::is_invocable_r_v<R, D&, Args...>>>
  Callable(F&& f) {  // NOLINT: converts from any callable, as std::function does
    // An empty std::function or a null function pointer makes an empty Callable.
    if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || detail::IsStdFunction<D>::value) {
      if (!static_cast<bool>(f)) return;
    }
    if constexpr (kFitsInline<D>) {
      ::new (static_cast<void*>(buf_)) D(std::forward<F>(f));
      ops_ = &InlineOps<D>::kOps;
    } else {
      pool::Allocator<D> alloc;
      D* p = alloc.allocate(1);
      try {
        ::new (static_cast<void*>(p)) D(std::forward<F>(f));
      } catch (...) {
        alloc.deallocate(p, 1);
        throw;
      }
      *reinterpret_cast<D**>(buf_) = p;
      ops_ = &PooledOps<D>::kOps;
    }
  }

  Callable(const Callable& o) : ops_(nullptr) {
    if (o.ops_) {
      o.ops_->copy(o.buf_, buf_);
      ops_ = o.ops_;
    }
  }
  Callable(Callable&& o) noexcept : ops_(o.ops_) {
    if (ops_) {
      ops_->move(o.buf_, buf_);
      o.ops_ = nullptr;
    }
  }
  Callable& operator=(const Callable& o) {
    if (this != &o) {
      Callable copy(o);
      *this = std::move(copy);
    }
    return *this;
  }
  Callable& operator=(Callable&& o) noexcept {
    if (this != &o) {
      Reset();
      if (o.ops_) {
        o.ops_->move(o.buf_, buf_);
        ops_ = o.ops_;
        o.ops_ = nullptr;
      }
    }
    return *this;
  }
  Callable& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }
  ~Callable() { Reset(); }

  explicit operator bool() const noexcept { return ops_ != nullptr; }

  R operator()(Args... args) const {
    if (!ops_) throw std::bad_function_call();
    return ops_->invoke(buf_, std::forward<Args>(args)...);
  }

 private:
  struct Ops {
    R (*invoke)(void* storage, Args&&... args);
    void (*copy)(const void* from, void* to);
    void (*move)(void* from, void* to) noexcept;  // leaves `from` with nothing to destroy
    void (*destroy)(void* storage) noexcept;
  };

  template <class D>
  static constexpr bool kFitsInline = sizeof(D) <= kInlineBytes && alignof(D) <= alignof(std::max_align_t) &&
                                      std::is_nothrow_move_constructible_v<D>;

  template <class D>
  struct InlineOps {
    static D& Get(void* s) { return *std::launder(reinterpret_cast<D*>(s)); }
    static R Invoke(void* s, Args&&... args) { return std::invoke(Get(s), std::forward<Args>(args)...); }
    static void Copy(const void* from, void* to) {
      ::new (to) D(*std::launder(reinterpret_cast<const D*>(from)));
    }
    static void Move(void* from, void* to) noexcept {
      ::new (to) D(std::move(Get(from)));
      Get(from).~D();
    }
    static void Destroy(void* s) noexcept { Get(s).~D(); }
    static constexpr Ops kOps{&Invoke, &Copy, &Move, &Destroy};
  };

  template <class D>
  struct PooledOps {
    static D*& Ptr(void* s) { return *reinterpret_cast<D**>(s); }
    static R Invoke(void* s, Args&&... args) { return std::invoke(*Ptr(s), std::forward<Args>(args)...); }
    static void Copy(const void* from, void* to) {
      pool::Allocator<D> alloc;
      D* p = alloc.allocate(1);
      try {
        ::new (static_cast<void*>(p)) D(**reinterpret_cast<D* const*>(from));
      } catch (...) {
        alloc.deallocate(p, 1);
        throw;
      }
      *reinterpret_cast<D**>(to) = p;
    }
    static void Move(void* from, void* to) noexcept { *reinterpret_cast<D**>(to) = Ptr(from); }
    static void Destroy(void* s) noexcept {
      D* p = Ptr(s);
      p->~D();
      pool::Allocator<D>().deallocate(p, 1);
    }
    static constexpr Ops kOps{&Invoke, &Copy, &Move, &Destroy};
  };

  void Reset() noexcept {
    if (ops_) {
      ops_->destroy(buf_);
      ops_ = nullptr;
    }
  }

  alignas(std::max_align_t) mutable unsigned char buf_[kInlineBytes];
  const Ops* ops_ = nullptr;
};

}  // namespace engine
