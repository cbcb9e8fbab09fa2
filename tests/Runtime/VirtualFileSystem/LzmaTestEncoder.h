#pragma once
// Test-side LZMA encoding through the SDK encoder: 5 property bytes followed by the raw stream,
// the layout the engine's decoder reads.

#include <cstddef>
#include <cstdint>
#include <vector>

std::vector<uint8_t> LzmaEncodeForTest(const std::vector<uint8_t>& input, bool endMarker, int level = 5);
// Deterministic sample data that compresses: text-like runs mixed with noise.
std::vector<uint8_t> MakeCompressibleBytes(size_t size, uint32_t seed);
std::vector<uint8_t> MakeRandomBytes(size_t size, uint32_t seed);
