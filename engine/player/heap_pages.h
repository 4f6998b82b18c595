// The windowed player's heap on large pages. A software GL driver and the first frame fault in
// some 17 MB of fresh heap after the context exists; at 4 KB a page that is thousands of faults
// on the frame's thread. Backed by 2 MB pages where the kernel offers them on request
// (transparent huge pages in "madvise" mode), it is a handful.
// Owner: stateless; the heap itself stays glibc's.
#pragma once

#include <cstddef>

namespace engine::player {

// Grows the heap by `bytes` at once, asks for large pages over the whole 2 MB pages it spans and
// gives the room back to the allocator, which carves later allocations from it; only the pages
// that are touched cost memory. Returns false, having changed nothing the program could notice,
// where the room would not stay on the heap (`bytes` above the mmap threshold, another
// allocator) or the kernel refuses the advice. Call once, after the allocator's thresholds are
// set and before the GL driver loads.
bool BackHeapWithLargePages(std::size_t bytes);

}  // namespace engine::player
