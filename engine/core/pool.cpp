#include "engine/core/pool.h"

#include <algorithm>
#include <array>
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
};

State& Pools() {
  // Never destroyed: objects freed during static destruction still find their pool.
  static State* state = new State();
  return *state;
}

std::size_t ClassOf(std::size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kStep; }

void Grow(State& s, std::size_t cls) {
  const std::size_t block = (cls + 1) * kStep;
  const std::size_t first = kChunkBytes / block < 2 ? 2 : kChunkBytes / block;
  const std::size_t count = std::max(first, std::min(s.blocks[cls], kMaxChunkBytes / block));
  s.blocks[cls] += count;
  auto* chunk = static_cast<unsigned char*>(::operator new(block * count));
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

void* Allocate(std::size_t bytes) {
  if (kBypass || bytes > kMaxPooledBytes) return ::operator new(bytes);
  State& s = Pools();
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
  if (kBypass || bytes > kMaxPooledBytes) {
    ::operator delete(p, bytes);
    return;
  }
  State& s = Pools();
  const std::size_t cls = ClassOf(bytes);
  auto* b = static_cast<FreeBlock*>(p);
  b->next = s.free[cls];
  s.free[cls] = b;
}

}  // namespace engine::pool
