// The libFuzzer entry point every fuzz target defines, and a helper to read its input as text.
// Owner: a target keeps nothing between inputs; the caller owns the input bytes.
// Built with clang and -fsanitize=fuzzer a target is fuzzed (./run fuzz); built with the ordinary
// compiler it is linked to replay_main.cpp, which feeds it every file of its corpus (a test).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {
inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }
}  // namespace fuzz
