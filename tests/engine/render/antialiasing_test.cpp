// Multisampling follows the GPU: none under software rasterisers, 4x on hardware, --msaa wins.
#include "engine/render/antialiasing.h"

#include <gtest/gtest.h>

using engine::ChooseMsaaSamples;

TEST(Antialiasing, SamplesByRendererAndRequest) {
  struct Case {
    const char* renderer;
    int requested, max, expected;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", -1, 16, 0},
      {"softpipe", -1, 16, 0},
      {"Software Rasterizer", -1, 16, 0},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", -1, 16, 4},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", -1, 2, 2},  // the GPU's limit
      {"llvmpipe (LLVM 15.0.6, 256 bits)", 4, 16, 4},    // asked for by the player
      {"AMD Radeon RX 6600", 0, 16, 0},
      {"AMD Radeon RX 6600", 1, 16, 0},                  // one sample is no multisampling
      {"AMD Radeon RX 6600", 6, 16, 4},                  // rounded down to a power of two
      {"AMD Radeon RX 6600", 8, 0, 0},                   // no multisampling offered
      {"", -1, 8, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseMsaaSamples(c.renderer, c.requested, c.max), c.expected) << c.renderer << " " << c.requested;
}
