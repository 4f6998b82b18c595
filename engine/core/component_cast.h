// Casting a component to a type it may have without dynamic_cast's walk of the type tree (which
// compares type names as strings): the answer for each pair of most-derived type and target type
// is found once, by dynamic_cast, and kept.
// Owner: a small table per target type and thread, growing with the component types met.
#pragma once
#include <atomic>
#include <cstddef>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

namespace detail {
// A small number for each component class, handed out the first time one is added to a node
// (0: none yet); the cast keeps its answers in a table indexed by it, so a lookup is one load
// instead of a walk through every class met so far.
inline std::size_t NextComponentTypeSlot() {
  static std::atomic<std::size_t> next{1};
  return next++;
}
template <class T>
std::size_t ComponentTypeSlot() {
  static const std::size_t slot = NextComponentTypeSlot();
  return slot;
}
}  // namespace detail

template <class T, class From>
T* ComponentCast(From* c) {
  if (!c) return nullptr;
  struct Known {
    const std::type_info* type = nullptr;  // null: not asked yet
    std::ptrdiff_t offset = 0;             // from the From subobject to the T subobject
    bool is = false;
  };
  thread_local std::vector<Known> by_slot;  // classes with a slot, indexed by it
  thread_local std::vector<Known> known;    // the rest
  char* base = reinterpret_cast<char*>(const_cast<std::remove_cv_t<From>*>(c));
  const std::size_t slot = c->typeSlot();
  if (slot < by_slot.size() && by_slot[slot].type) {
    const Known& k = by_slot[slot];
    return k.is ? reinterpret_cast<T*>(base + k.offset) : nullptr;
  }
  const std::type_info* type = &typeid(*c);
  if (slot == 0)
    for (const Known& k : known)
      if (k.type == type) return k.is ? reinterpret_cast<T*>(base + k.offset) : nullptr;
  T* t = dynamic_cast<T*>(c);
  Known k{type, t ? reinterpret_cast<char*>(const_cast<std::remove_cv_t<T>*>(t)) - base : 0, t != nullptr};
  if (slot == 0) {
    known.push_back(k);
  } else {
    if (slot >= by_slot.size()) by_slot.resize(slot + 1);
    by_slot[slot] = k;
  }
  return t;
}

}  // namespace engine
