// Multicast events bound to owner objects.
// Owner: an Event owns its handler list; handlers refer to their owners by handle (engine objects)
// or by address (plain process-wide objects) and never keep them alive.
//
// Rules: subscribing appends (duplicates allowed); unsubscribing removes the last equal handler
// (same owner, same function); raising calls a snapshot of the list in order, synchronously, so
// changes made during a raise take effect from the next raise. A handler whose engine-object owner
// has been destroyed is skipped.
#pragma once
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"

namespace engine {

// Identity of a handler: owner address plus a key naming the function.
struct HandlerKey {
  const void* owner = nullptr;
  std::string function;  // bytes of a member-function pointer, or a caller-chosen name
  friend bool operator==(const HandlerKey&, const HandlerKey&) = default;
};

template <class... Args>
struct Handler {
  HandlerKey key;
  std::shared_ptr<ObjectSlot> owner_slot;  // set when the owner is an engine object
  std::function<void(Args...)> call;

  bool Bound() const { return key.owner != nullptr && static_cast<bool>(call); }
  bool OwnerGone() const { return owner_slot && (!owner_slot->object || !owner_slot->object->Alive()); }
};

namespace detail {
template <class M>
std::string MemberKey(M member) {
  std::string bytes(sizeof(M), '\0');
  std::memcpy(bytes.data(), &member, sizeof(M));
  return bytes;
}
template <class T>
std::shared_ptr<ObjectSlot> SlotOf(T* owner) {
  if constexpr (std::is_base_of_v<Object, T>) {
    return owner ? static_cast<const Object*>(owner)->Slot() : nullptr;
  } else {
    return nullptr;
  }
}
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
Handler<Args...> BindFn(T* owner, std::string name, F&& f) {
  Handler<Args...> h;
  h.key = {owner, std::move(name)};
  h.owner_slot = detail::SlotOf(owner);
  h.call = std::forward<F>(f);
  return h;
}

template <class... Args>
class Event {
 public:
  using HandlerType = Handler<Args...>;

  void Subscribe(HandlerType h) {
    auto next = std::make_shared<std::vector<HandlerType>>(list_ ? *list_ : std::vector<HandlerType>{});
    next->push_back(std::move(h));
    list_ = std::move(next);
  }
  void Unsubscribe(const HandlerType& h) { Unsubscribe(h.key); }
  void Unsubscribe(const HandlerKey& key) {
    if (!list_) return;
    for (auto i = list_->size(); i-- > 0;) {
      if ((*list_)[i].key == key) {
        auto next = std::make_shared<std::vector<HandlerType>>(*list_);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
        list_ = std::move(next);
        return;
      }
    }
  }
  Event& operator+=(HandlerType h) {
    Subscribe(std::move(h));
    return *this;
  }
  Event& operator-=(const HandlerType& h) {
    Unsubscribe(h);
    return *this;
  }

  void Raise(Args... args) const {
    auto snapshot = list_;  // keeps this raise's list alive whatever handlers do
    if (!snapshot) return;
    for (const auto& h : *snapshot) {
      if (h.OwnerGone() || !h.call) continue;
      h.call(args...);
    }
  }
  void operator()(Args... args) const { Raise(args...); }

  bool Contains(const HandlerKey& key) const {
    if (!list_) return false;
    for (const auto& h : *list_)
      if (h.key == key) return true;
    return false;
  }
  std::size_t Count() const { return list_ ? list_->size() : 0; }
  bool Empty() const { return Count() == 0; }
  void Clear() { list_.reset(); }

 private:
  std::shared_ptr<const std::vector<HandlerType>> list_;
};

}  // namespace engine
