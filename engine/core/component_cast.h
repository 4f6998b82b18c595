// Casting a component to a type it may have without dynamic_cast's walk of the type tree (which
// compares type names as strings): the answer for each pair of most-derived type and target type
// is found once, by dynamic_cast, and kept.
// Owner: a small table per target type and thread, cut from slabs the thread keeps; it grows only
// past kCastSlotsReserved component classes.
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
// Room for every component class a game is likely to have at once; a table that needs more
// grows on its own.
inline constexpr std::size_t kCastSlotsReserved = 256;
// Tables are cut from slabs of this many, one slab made at the thread's first cast, so the first
// cast to each new target type (met all through a first level's play) makes no allocation.
inline constexpr std::size_t kCastTablesPerSlab = 64;

// The answers for classes with a slot, indexed by it: the offset from the From subobject to the
// T subobject, or one of the two marks above. Plain thread-locals, so a lookup needs no guard;
// the table itself belongs to ComponentCastSlow.
template <class T, class From>
struct CastAnswers {
  static inline thread_local const std::ptrdiff_t* data = nullptr;
  static inline thread_local std::size_t size = 0;
};

inline char* CastBase(const void* c) { return static_cast<char*>(const_cast<void*>(c)); }

// A fresh table of kCastSlotsReserved answers, all unknown, from this thread's slabs (kept until
// the thread ends, like the tables' thread-locals that point into them).
inline std::ptrdiff_t* TakeCastTable() {
  struct Slabs {
    std::vector<std::vector<std::ptrdiff_t>> slabs;
    std::size_t used = kCastTablesPerSlab;  // tables taken from the last slab
  };
  thread_local Slabs s;
  if (s.used == kCastTablesPerSlab) {
    s.slabs.emplace_back(kCastTablesPerSlab * kCastSlotsReserved, kCastUnknown);
    s.used = 0;
  }
  return s.slabs.back().data() + kCastSlotsReserved * s.used++;
}

// The first cast for a class (or any cast of a class with no slot): dynamic_cast, and the answer
// kept.
template <class T, class From>
[[gnu::noinline]] T* ComponentCastSlow(From* c) {
  struct Known {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;
    bool is = false;
  };
  thread_local std::ptrdiff_t* table = nullptr;  // CastAnswers' table while slots fit in it ...
  thread_local std::vector<std::ptrdiff_t> grown;  // ... and once they do not
  thread_local std::vector<Known> known;           // classes with no slot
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
    if (!table) table = TakeCastTable();
    if (slot >= kCastSlotsReserved && slot >= grown.size()) {
      if (grown.empty()) grown.assign(table, table + kCastSlotsReserved);
      grown.resize(slot + 1, kCastUnknown);
    }
    std::ptrdiff_t* answers = grown.empty() ? table : grown.data();
    answers[slot] = t ? offset : kCastNone;
    CastAnswers<T, From>::data = answers;
    CastAnswers<T, From>::size = grown.empty() ? kCastSlotsReserved : grown.size();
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
