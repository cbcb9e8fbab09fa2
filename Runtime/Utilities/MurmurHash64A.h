#pragma once
// MurmurHash64A: the 64-bit variant of MurmurHash2 (8-byte little-endian block reads), one shot.
//
//   uint64_t h = MurmurHash64A(data, size, 0xDEADBEEF186726FEull);

#include <cstddef>
#include <cstdint>

uint64_t MurmurHash64A(const void* data, size_t size, uint64_t seed);
