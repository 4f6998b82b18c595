// Casting a component to a type it may have without dynamic_cast's walk of the type tree (which
// compares type names as strings): the answer for each pair of most-derived type and target type
// is found once, by dynamic_cast, and kept.
// Owner: a small table per target type and thread, growing with the component types met.
#pragma once
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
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

namespace detail {
inline constexpr std::ptrdiff_t kCastUnknown = PTRDIFF_MIN;  // not asked yet
inline constexpr std::ptrdiff_t kCastNone = PTRDIFF_MAX;     // the class is not a T
inline constexpr std::size_t kCastSlotsReserved = 256;

// The answers for classes with a slot, indexed by it: the offset from the From subobject to the
// T subobject, or one of the two marks above. Plain thread-locals, so a lookup needs no guard;
// the table itself belongs to ComponentCastSlow.
template <class T, class From>
struct CastAnswers {
  static inline thread_local const std::ptrdiff_t* data = nullptr;
  static inline thread_local std::size_t size = 0;
};

inline char* CastBase(const void* c) { return static_cast<char*>(const_cast<void*>(c)); }

// The first cast for a class (or any cast of a class with no slot): dynamic_cast, and the answer
// kept.
template <class T, class From>
[[gnu::noinline]] T* ComponentCastSlow(From* c) {
  struct Known {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;
    bool is = false;
  };
  thread_local std::vector<std::ptrdiff_t> by_slot;  // CastAnswers' table
  thread_local std::vector<Known> known;             // classes with no slot
  char* base = CastBase(c);
  const std::size_t slot = c->typeSlot();
  const std::type_info* type = slot == 0 ? &typeid(*c) : nullptr;
  if (slot == 0)
    for (const Known& k : known)
      if (k.type == type) return k.is ? reinterpret_cast<T*>(base + k.offset) : nullptr;
  T* t = dynamic_cast<T*>(c);
  const std::ptrdiff_t offset = t ? CastBase(t) - base : 0;
  if (slot == 0) {
    known.push_back({type, offset, t != nullptr});
  } else {
    if (slot >= by_slot.size()) {
      // Room for every component class a game is likely to have at once, so the table does not
      // grow one class at a time as they are met during play.
      if (by_slot.capacity() == 0) by_slot.reserve(std::max<std::size_t>(kCastSlotsReserved, slot + 1));
      by_slot.resize(slot + 1, kCastUnknown);
    }
    by_slot[slot] = t ? offset : kCastNone;
    CastAnswers<T, From>::data = by_slot.data();
    CastAnswers<T, From>::size = by_slot.size();
  }
  return t;
}
}  // namespace detail

template <class T, class From>
T* ComponentCast(From* c) {
  if (!c) return nullptr;
  using Answers = detail::CastAnswers<T, From>;
  const std::size_t slot = c->typeSlot();
  if (slot < Answers::size) {
    const std::ptrdiff_t offset = Answers::data[slot];
    if (offset == detail::kCastNone) return nullptr;
    if (offset != detail::kCastUnknown) return reinterpret_cast<T*>(detail::CastBase(c) + offset);
  }
  return detail::ComponentCastSlow<T>(c);
}

}  // namespace engine
