#include "engine/player/heap_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

using engine::player::BackHeapWithLargePages;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

// The kernel's flags for the mapping that holds `p` ("hg": large pages asked for), or "" if none.
std::string FlagsOfMappingAt(const void* p) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    unsigned long from = 0, to = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2 && line.find(" rw") != std::string::npos) {
      inside = from <= at && at < to;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line;
    }
  }
  return "";
}

// Each case runs in a child process: it changes the allocator's thresholds and the heap.
TEST(HeapPages, LaterAllocationsLandOnTheAdvisedRoomOnlyWhenItStaysOnTheHeap) {
#if !defined(__GLIBC__) || !defined(__linux__)
  GTEST_SKIP() << "glibc on Linux only";
#else
  if (kOwnAllocator) GTEST_SKIP() << "a sanitizer's allocator has no heap top to keep";
  if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled")) GTEST_SKIP() << "no large pages here";
  struct Case {
    const char* name;
    bool raiseThreshold;  // as the windowed player does before asking
    bool expectAdvised;
  };
  for (const Case& c : {Case{"room below the mmap threshold", true, true},
                        Case{"room above the default mmap threshold", false, false}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          if (c.raiseThreshold) {
            mallopt(M_TRIM_THRESHOLD, 256 << 20);
            mallopt(M_MMAP_THRESHOLD, 64 << 20);
          }
          const bool advised = BackHeapWithLargePages(16u << 20);
          // Carved from the room's start, which lies below its first whole large page.
          char* later = static_cast<char*>(std::malloc(8u << 20));
          const bool flagged = FlagsOfMappingAt(later + (4u << 20)).find(" hg") != std::string::npos;
          std::fprintf(stderr, "advised %d flagged %d\n", advised, flagged);
          std::_Exit(advised == c.expectAdvised && flagged == c.expectAdvised ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
#endif
}

}  // namespace
