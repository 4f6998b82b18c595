// One fuzz target: the libFuzzer entry point every target defines. Built with clang and
// -fsanitize=fuzzer it is fuzzed (./run fuzz); built with the ordinary compiler it is linked to
// replay_main.cpp, which feeds it every file of its corpus (an ordinary test of ./run test).
// Owner: the target keeps nothing between inputs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {
inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }
}  // namespace fuzz
