#pragma once
// CRC-32 (the reflected polynomial 0xEDB88320 of ISO 3309 and IEEE 802.3) for archive and bundle
// integrity, and the engine's 32-bit string hash for name lookups.
//
//   uint32_t crc = CRCBegin();
//   crc = CRCFeed(crc, data, length);   // as often as needed
//   uint32_t value = CRCDone(crc);      // "123456789" gives 0xCBF43926

#include <cstddef>
#include <cstdint>

inline uint32_t CRCBegin()
{
    return 0xFFFFFFFFu;
}
uint32_t CRCFeed(uint32_t crc, const void* data, size_t length);
inline uint32_t CRCDone(uint32_t crc)
{
    return ~crc;
}

// FNV-1a over the bytes (each sign-extended, as a signed char), then a final avalanche mix.
uint32_t FNVHash(const char* text);
