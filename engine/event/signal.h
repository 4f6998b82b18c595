// Signals: multicast notifications raised by their owner only, subscribed to through a public sink.
// Owner: a Signal owns its handler list; a Connection (or Connections) owns one subscription and
// undoes it when released or destroyed; handlers refer to their owners and never keep them alive.
//
// Rules: subscribing appends (duplicates allowed); unsubscribing, or releasing a connection,
// removes the last equal handler (same owner, same function); raising calls a snapshot of the list
// in order, synchronously, so changes made during a raise take effect from the next raise. A
// handler whose engine-object owner has been destroyed is skipped.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/callable.h"
#include "engine/core/object.h"
#include "engine/core/pool.h"

namespace engine {

// Identity of a handler: its owner's address and the function it calls. Handlers are bound and
// dropped as objects come and go during play, so the name, the callable and the lists draw from
// the pool (engine/core/pool.h, engine/core/callable.h).
struct HandlerKey {
  using Name = std::basic_string<char, std::char_traits<char>, pool::Allocator<char>>;
  HandlerKey() = default;
  HandlerKey(const void* o, std::string_view f) : owner(o), function(f) {}
  HandlerKey(const void* o, const char* f) : owner(o), function(f) {}
  HandlerKey(const void* o, Name f) : owner(o), function(std::move(f)) {}
  const void* owner = nullptr;
  Name function;  // the member function's type and address, or a name given by the caller
  friend bool operator==(const HandlerKey&, const HandlerKey&) = default;
};

template <class... Args>
struct Handler {
  HandlerKey key;
  std::shared_ptr<ObjectSlot> owner_slot;  // set when the owner is an engine object
  Callable<void(Args...)> call;

  bool Bound() const { return key.owner != nullptr && static_cast<bool>(call); }
  bool OwnerGone() const { return owner_slot && (!owner_slot->object || !owner_slot->object->Alive()); }
};

namespace detail {
// A member-function pointer named by its type and its representation, so two handlers of the same
// owner compare equal exactly when they call the same member function.
template <class M>
HandlerKey::Name MemberKey(M member) {
  HandlerKey::Name key = typeid(M).name();
  key.push_back(':');
  const auto* bytes = reinterpret_cast<const unsigned char*>(&member);
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < sizeof(M); ++i) {
    key.push_back(kHex[bytes[i] >> 4]);
    key.push_back(kHex[bytes[i] & 15]);
  }
  return key;
}
template <class T>
std::shared_ptr<ObjectSlot> SlotOf(T* owner) {
  if constexpr (std::is_base_of_v<Object, T>) {
    return owner ? static_cast<const Object*>(owner)->Slot() : nullptr;
  } else {
    return nullptr;
  }
}
// A name no other handler has: for callables that are only ever removed through their connection.
inline HandlerKey::Name UniqueName() {
  static std::atomic<std::uint64_t> next{1};
  char digits[24];
  const int n = std::snprintf(digits, sizeof digits, "#%llu", static_cast<unsigned long long>(next++));
  return HandlerKey::Name(digits, static_cast<std::size_t>(n));
}

// The part of a handler list a connection needs: removal by key.
class HandlerListBase {
 public:
  virtual ~HandlerListBase() = default;
  virtual void Remove(const HandlerKey& key) = 0;
};
}  // namespace detail

// Bind(this, &T::OnReady): a handler that calls a member function of its owner.
template <class T, class R, class... Args>
Handler<Args...> Bind(T* owner, R (T::*member)(Args...)) {
  Handler<Args...> h;
  h.key = {owner, detail::MemberKey(member)};
  h.owner_slot = detail::SlotOf(owner);
  h.call = [owner, member](Args... a) { (owner->*member)(std::forward<Args>(a)...); };
  return h;
}

// A handler made from any callable; `name` tells handlers of the same owner apart.
template <class... Args, class T, class F>
Handler<Args...> BindFn(T* owner, std::string_view name, F&& f) {
  Handler<Args...> h;
  h.key = {owner, name};
  h.owner_slot = detail::SlotOf(owner);
  h.call = std::forward<F>(f);
  return h;
}

// One subscription. Releasing it (or destroying it) unsubscribes its handler; a connection whose
// signal is gone releases nothing.
class Connection {
 public:
  Connection() = default;
  Connection(std::weak_ptr<detail::HandlerListBase> list, HandlerKey key) : list_(std::move(list)), key_(std::move(key)) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Connection(Connection&& o) noexcept : list_(std::move(o.list_)), key_(std::move(o.key_)) { o.list_.reset(); }
  Connection& operator=(Connection&& o) noexcept {
    if (this != &o) {
      Release();
      list_ = std::move(o.list_);
      key_ = std::move(o.key_);
      o.list_.reset();
    }
    return *this;
  }
  ~Connection() { Release(); }

  void Release() {
    if (auto list = list_.lock()) list->Remove(key_);
    list_.reset();
  }
  // Forgets the subscription without undoing it (it then lives as long as the signal).
  void Detach() { list_.reset(); }
  bool Connected() const { return !list_.expired(); }

 private:
  std::weak_ptr<detail::HandlerListBase> list_;
  HandlerKey key_;
};

// Subscriptions held together and released together (in reverse order of subscription).
class Connections {
 public:
  Connections() = default;
  Connections(Connections&&) noexcept = default;
  Connections& operator=(Connections&& o) noexcept {
    if (this != &o) {
      Release();
      items_ = std::move(o.items_);
    }
    return *this;
  }
  ~Connections() { Release(); }

  void Add(Connection c) { items_.push_back(std::move(c)); }
  // Room for `n` subscriptions in all, when the count is known before they are made.
  void Reserve(std::size_t n) { items_.reserve(n); }
  void Release() {
    while (!items_.empty()) {
      auto c = std::move(items_.back());
      items_.pop_back();
      c.Release();
    }
  }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }

 private:
  // From the pool: a component's subscriptions are made again for every level's new components,
  // in the blocks the last level's left.
  std::vector<Connection, pool::Allocator<Connection>> items_;
};

// The public face of a signal: subscribe, connect, look up. Raising is the owner's (Signal).
template <class... Args>
class Sink {
 public:
  using HandlerType = Handler<Args...>;

  Sink() : state_(pool::MakeShared<State>()) {}
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;

  // Appends `h`; the connection removes it again (the last equal handler) when released.
  [[nodiscard]] Connection Connect(HandlerType h) {
    HandlerKey key = h.key;
    Subscribe(std::move(h));
    return Connection(state_, std::move(key));
  }
  // A member function of the owner's class or of one of its bases.
  template <class T, class U, class R>
    requires std::is_base_of_v<U, T>
  [[nodiscard]] Connection Connect(T* owner, R (U::*member)(Args...)) {
    return Connect(Bind(static_cast<U*>(owner), member));
  }
  // A callable of `owner` that only its connection ever removes.
  template <class T, class F>
  [[nodiscard]] Connection Connect(T* owner, F&& f) {
    HandlerType h;
    h.key = {owner, detail::UniqueName()};
    h.owner_slot = detail::SlotOf(owner);
    h.call = std::forward<F>(f);
    return Connect(std::move(h));
  }

  // A subscription that lives as long as the signal (or until Unsubscribe with an equal handler).
  void Subscribe(HandlerType h) { state_->Add(std::move(h)); }
  void Unsubscribe(const HandlerType& h) { state_->Remove(h.key); }
  void Unsubscribe(const HandlerKey& key) { state_->Remove(key); }

  bool Contains(const HandlerKey& key) const {
    if (!state_->list) return false;
    for (const auto& h : *state_->list)
      if (h.key == key) return true;
    return false;
  }
  std::size_t Count() const { return state_->list ? state_->list->size() : 0; }
  bool Empty() const { return Count() == 0; }

 protected:
  ~Sink() = default;
  void Emit(Args... args) const {
    auto snapshot = state_->list;  // keeps this raise's list alive whatever handlers do
    if (!snapshot) return;
    for (const auto& h : *snapshot) {
      if (h.OwnerGone() || !h.call) continue;
      h.call(args...);
    }
  }
  void ClearAll() { state_->list.reset(); }

 private:
  // Each change replaces the list as a whole, which is what gives a raise in progress its snapshot.
  struct State : detail::HandlerListBase {
    using List = std::vector<HandlerType, pool::Allocator<HandlerType>>;
    std::shared_ptr<const List> list;
    void Add(HandlerType h) {
      auto next = list ? pool::MakeShared<List>(*list) : pool::MakeShared<List>();
      next->push_back(std::move(h));
      list = std::move(next);
    }
    void Remove(const HandlerKey& key) override {
      if (!list) return;
      for (auto i = list->size(); i-- > 0;) {
        if ((*list)[i].key == key) {
          auto next = pool::MakeShared<List>(*list);
          next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
          list = std::move(next);
          return;
        }
      }
    }
  };
  std::shared_ptr<State> state_;
};

// A signal owned by `Owner`: anyone may subscribe through its sink; only Owner raises or clears it.
template <class Owner, class... Args>
class Signal : public Sink<Args...> {
 public:
  Signal() = default;
  Sink<Args...>& sink() { return *this; }

 private:
  friend Owner;
  void Raise(Args... args) const { this->Emit(args...); }
  void Clear() { this->ClearAll(); }
};

}  // namespace engine
