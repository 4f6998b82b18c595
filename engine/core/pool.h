// Recycled memory blocks for what gameplay makes and drops every few frames (nodes, components,
// handle slots, tweens, small lists), so a steady-state frame does not go to the heap.
// Ownership: the pool owns every block it ever handed out and keeps it until the process ends; a
// freed block goes back to the free list of its size class and is the next one handed out for
// that size. Memory is reused, never objects: a block holds nothing of its previous object once
// freed. Single-threaded, like the World: allocate and free on the thread that runs the frames.
// Blocks up to kMaxPooledBytes come in steps of kPoolAlign; larger ones, up to kMaxLargeBytes, in
// powers of two from 16 KB. Larger sizes, and alignments above kPoolAlign, go to the ordinary heap.
#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <utility>

namespace engine::pool {

inline constexpr std::size_t kPoolAlign = alignof(std::max_align_t);
inline constexpr std::size_t kMaxPooledBytes = 8 * 1024;
inline constexpr std::size_t kMaxLargeBytes = 4u << 20;

void* Allocate(std::size_t bytes);
void Free(void* p, std::size_t bytes) noexcept;
// Bytes of the pool's reserved region cut so far (chunks and large blocks), and the region's size.
std::size_t RegionUsed();
std::size_t RegionSize();

// A standard allocator over the pool, for containers and allocate_shared.
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() noexcept = default;
  template <class U>
  Allocator(const Allocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if constexpr (alignof(T) > kPoolAlign) {
      return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
    } else {
      return static_cast<T*>(Allocate(n * sizeof(T)));
    }
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if constexpr (alignof(T) > kPoolAlign) {
      ::operator delete(p, n * sizeof(T), std::align_val_t(alignof(T)));
    } else {
      Free(p, n * sizeof(T));
    }
  }
  template <class U>
  friend bool operator==(const Allocator&, const Allocator<U>&) noexcept {
    return true;
  }
};

// A string whose characters come from the pool, for texts made during play.
using String = std::basic_string<char, std::char_traits<char>, Allocator<char>>;

// make_shared with the object and its count in one pool block.
template <class T, class... Args>
std::shared_ptr<T> MakeShared(Args&&... args) {
  return std::allocate_shared<T>(Allocator<T>(), std::forward<Args>(args)...);
}

}  // namespace engine::pool
