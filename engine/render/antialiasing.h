// How much multisampling a frame gets: none under a software rasteriser (every extra sample is
// paid on the CPU), 4x on a GPU, or what the player asked for with --msaa.
// Owner: pure functions, no state.
#pragma once
#include <string_view>

namespace engine {

// True for the renderer strings of CPU rasterisers (llvmpipe, softpipe, swrast, ...).
bool IsSoftwareRenderer(std::string_view glRenderer);

// Samples per pixel for the frame: `requested` >= 0 is the player's choice (0 or 1 turn it off),
// clamped to what the GPU offers (`maxSamples`) and rounded down to a power of two; -1 lets the
// renderer string decide. 0 means no multisampling.
int ChooseMsaaSamples(std::string_view glRenderer, int requested, int maxSamples);

}  // namespace engine
