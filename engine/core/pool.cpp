#include "engine/core/pool.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace engine::pool {

namespace {
constexpr std::size_t kStep = kPoolAlign;
constexpr std::size_t kClasses = kMaxPooledBytes / kStep;
// A chunk is carved into blocks of one class; small classes get many blocks per chunk, big ones
// fewer, so a class that is used once does not hold much. A class that keeps growing gets chunks
// as large as all it has so far, up to kMaxChunkBytes: the first level, which lays its course
// over its first frames, then grows each busy class a few times instead of dozens. What a class
// holds beyond the most it ever had in use is at most its last chunk (under 64 KB).
constexpr std::size_t kChunkBytes = 16 * 1024;
constexpr std::size_t kMaxChunkBytes = 64 * 1024;
// Blocks above kMaxPooledBytes, up to kMaxLargeBytes, come in powers of two (16 KB, 32 KB, ...),
// one at a time: the lists a level's build sizes to its road (bent meshes' working lists, the
// physics' mesh copies, trees and ray grids), which the next level's road takes again.
constexpr std::size_t kMinLargeShift = 14;
constexpr std::size_t kLargeClasses = std::countr_zero(kMaxLargeBytes) - kMinLargeShift + 1;
// Chunks and large blocks are cut from one region of address space reserved when the pool is
// first used, so a class's first chunk, met in the middle of play, is no trip to the heap. The
// system commits its pages only as they are first written, so what is never used costs no
// memory. Past the region (two levels of 300-unit courses use about 4.4 MB of it), chunks and
// blocks come from the heap as before.
constexpr std::size_t kRegionBytes = 16u << 20;
constexpr std::size_t kPage = 4096;

struct FreeBlock {
  FreeBlock* next;
};

// Blocks that were freed are handed out first (the last freed first), then the untouched rest of
// the class's newest chunk, in address order. A chunk is carved as it is used, never threaded
// ahead: its pages are first touched when a block on them is handed out, so a class that uses
// a few blocks of a big chunk does not make the process touch (and the kernel clear) the rest.
struct State {
  std::array<FreeBlock*, kClasses> free{};
  std::array<unsigned char*, kClasses> next{};  // the newest chunk's first block never handed out
  std::array<unsigned char*, kClasses> end{};   // the end of that chunk
  std::array<std::size_t, kClasses> blocks{};  // blocks each class has been given
  std::array<FreeBlock*, kLargeClasses> large_free{};
  unsigned char* region_next = nullptr;  // the region's part not yet cut
  unsigned char* region_end = nullptr;
};

State& Pools() {
  // Never destroyed: objects freed during static destruction still find their pool.
  static State* state = [] {
    auto* s = new State();
    auto* region = static_cast<unsigned char*>(::operator new(kRegionBytes + kPage));
    const auto at = (reinterpret_cast<std::uintptr_t>(region) + kPage - 1) & ~(kPage - 1);
    s->region_next = reinterpret_cast<unsigned char*>(at);
    s->region_end = s->region_next + kRegionBytes;
    return s;
  }();
  return *state;
}

// `bytes` (a multiple of kPoolAlign) from the region, each cut starting on a page so a block's
// untouched tail stays uncommitted; from the heap once the region is used up.
void* Cut(State& s, std::size_t bytes) {
  const std::size_t span = (bytes + kPage - 1) & ~(kPage - 1);
  if (static_cast<std::size_t>(s.region_end - s.region_next) >= span) {
    void* p = s.region_next;
    s.region_next += span;
    return p;
  }
  return ::operator new(bytes);
}

std::size_t ClassOf(std::size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kStep; }
std::size_t LargeClassOf(std::size_t bytes) {
  return static_cast<std::size_t>(std::bit_width(bytes - 1)) - kMinLargeShift;
}

void Grow(State& s, std::size_t cls) {
  const std::size_t block = (cls + 1) * kStep;
  const std::size_t first = kChunkBytes / block < 2 ? 2 : kChunkBytes / block;
  const std::size_t count = std::max(first, std::min(s.blocks[cls], kMaxChunkBytes / block));
  s.blocks[cls] += count;
  auto* chunk = static_cast<unsigned char*>(Cut(s, block * count));
  s.next[cls] = chunk;
  s.end[cls] = chunk + block * count;
}
}  // namespace

// Under the address sanitizer every block goes to the heap, so a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kBypass = true;
#else
constexpr bool kBypass = false;
#endif

std::size_t RegionUsed() {
  const State& s = Pools();
  return kRegionBytes - static_cast<std::size_t>(s.region_end - s.region_next);
}
std::size_t RegionSize() { return kRegionBytes; }

void* Allocate(std::size_t bytes) {
  if (kBypass || bytes > kMaxLargeBytes) return ::operator new(bytes);
  State& s = Pools();
  if (bytes > kMaxPooledBytes) {
    const std::size_t cls = LargeClassOf(bytes);
    if (FreeBlock* b = s.large_free[cls]) {
      s.large_free[cls] = b->next;
      return b;
    }
    return Cut(s, std::size_t{1} << (cls + kMinLargeShift));
  }
  const std::size_t cls = ClassOf(bytes);
  if (FreeBlock* b = s.free[cls]) {
    s.free[cls] = b->next;
    return b;
  }
  if (s.next[cls] == s.end[cls]) Grow(s, cls);
  void* b = s.next[cls];
  s.next[cls] += (cls + 1) * kStep;
  return b;
}

void Free(void* p, std::size_t bytes) noexcept {
  if (!p) return;
  if (kBypass || bytes > kMaxLargeBytes) {
    ::operator delete(p, bytes);
    return;
  }
  State& s = Pools();
  auto* b = static_cast<FreeBlock*>(p);
  if (bytes > kMaxPooledBytes) {
    const std::size_t cls = LargeClassOf(bytes);
    b->next = s.large_free[cls];
    s.large_free[cls] = b;
    return;
  }
  const std::size_t cls = ClassOf(bytes);
  b->next = s.free[cls];
  s.free[cls] = b;
}

}  // namespace engine::pool
