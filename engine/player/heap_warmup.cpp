#include "engine/player/heap_warmup.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__) && defined(__GLIBC__)
#include <sys/mman.h>
#endif

namespace engine::player {

#if defined(__linux__) && defined(__GLIBC__)

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14
#endif

HeapWarmup::HeapWarmup(std::size_t bytes) {
  // Taken from the top and given back at once, the block leaves the heap's top chunk that much
  // larger and untouched: the next allocations are cut from it, in address order.
  void* block = std::malloc(bytes);
  if (!block) return;
  constexpr std::uintptr_t kPage = 4096;
  const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(block) + kPage - 1) & ~(kPage - 1);
  const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(kPage - 1);
  std::free(block);
  if (to <= from) return;
  // Populating faults pages in as a write would, without writing: safe while this thread
  // allocates from and writes to the same stretch. An older kernel answers EINVAL and nothing
  // happens.
  thread_ = std::thread([from, to] { madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE); });
}

#else

HeapWarmup::HeapWarmup(std::size_t) {}

#endif

HeapWarmup::~HeapWarmup() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace engine::player
