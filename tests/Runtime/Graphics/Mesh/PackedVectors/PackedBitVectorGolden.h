#pragma once
// Golden bit streams of the packed vectors, shared by every reader of the format (compressed
// meshes and compressed animation clips).

#include <cstdint>
#include <vector>

namespace packedgolden
{
// {0, 1} packed with 8 bits: start 0, range 1, values 0 and 255.
inline const std::vector<uint8_t> kZeroOneEightBits = {0x00, 0xFF};
// {0, 5, 3} as integers: 3 bits each, 000 101 011 from bit 0: 0b11'101'000 then 0b0.
inline const std::vector<uint8_t> kIntsZeroFiveThree = {0xE8, 0x00};
// The identity quaternion: header 3, x with 9 bits and y, z with 10 bits of truncate(0.5 x (2^n - 1)).
inline uint32_t IdentityQuatWord() { return 3u | (255u << 3) | (511u << 12) | (511u << 22); }
} // namespace packedgolden
