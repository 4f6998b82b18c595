// Makes the heap's next stretch of memory resident ahead of use, on a thread of its own.
//
// A software GL driver allocates some 25 MB on this thread between the window's context and the
// first swap (its first program link and the first frame's shader code), and on a virtual machine
// the first touch of each fresh page costs microseconds. Faulting those pages in on the other core
// meanwhile takes that off the start.
//
// Owner: the object owns its thread and joins it when destroyed; it changes no memory's contents.
#pragma once
#include <cstddef>
#include <thread>

namespace engine::player {

class HeapWarmup {
 public:
  // Extends the heap's top by `bytes` and starts faulting that stretch in. Needs glibc's heap
  // to keep blocks of this size on the heap and not hand its top back (the windowed player sets
  // both), and Linux's MADV_POPULATE_WRITE; without them it does nothing.
  explicit HeapWarmup(std::size_t bytes);
  ~HeapWarmup();
  HeapWarmup(const HeapWarmup&) = delete;
  HeapWarmup& operator=(const HeapWarmup&) = delete;

 private:
  std::thread thread_;
};

}  // namespace engine::player
