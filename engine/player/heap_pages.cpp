#include "engine/player/heap_pages.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__) && defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace engine::player {

bool BackHeapWithLargePages(std::size_t bytes) {
#if defined(__GLIBC__) && defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
  void* room = std::malloc(bytes);
  if (!room) return false;
  const auto begin = reinterpret_cast<std::uintptr_t>(room);
  // Only room at the top of the heap stays after the free (the trim threshold keeps it) and is
  // where later allocations are carved from; a block above the mmap threshold would be handed
  // back to the system instead, advice and all.
  const auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const bool onHeap = begin < top && begin + bytes <= top;
  const auto from = (begin + kLarge - 1) & ~(kLarge - 1);
  const auto to = (begin + bytes) & ~(kLarge - 1);
  const bool asked =
      onHeap && to > from && madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0;
  std::free(room);
  return asked;
#else
  (void)bytes;
  return false;
#endif
}

}  // namespace engine::player
