// Casting a component to a type it may have without dynamic_cast's walk of the type tree (which
// compares type names as strings): the answer for each pair of most-derived type and target type
// is found once, by dynamic_cast, and kept.
// Owner: a small table per target type and thread, growing with the component types met.
#pragma once
#include <cstddef>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

template <class T, class From>
T* ComponentCast(From* c) {
  if (!c) return nullptr;
  struct Known {
    const std::type_info* type;
    std::ptrdiff_t offset;  // from the From subobject to the T subobject
    bool is;
  };
  thread_local std::vector<Known> known;
  const std::type_info* type = &typeid(*c);
  char* base = reinterpret_cast<char*>(const_cast<std::remove_cv_t<From>*>(c));
  for (const Known& k : known)
    if (k.type == type) return k.is ? reinterpret_cast<T*>(base + k.offset) : nullptr;
  T* t = dynamic_cast<T*>(c);
  known.push_back({type, t ? reinterpret_cast<char*>(const_cast<std::remove_cv_t<T>*>(t)) - base : 0, t != nullptr});
  return t;
}

}  // namespace engine
