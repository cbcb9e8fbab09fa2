#pragma once
// The interface registry native plug-ins receive: engine interfaces keyed by 128-bit identifiers.
//
//   IKorvoGraphics* graphics = static_cast<IKorvoGraphics*>(
//       interfaces->GetInterface(KorvoInterfaceGUID(0x7CBA0A9CA4DDB544ULL, 0x8C5AD4926EB17B11ULL)));

#include <cstdint>

struct KorvoInterfaceGUID
{
    uint64_t high = 0;
    uint64_t low = 0;

    KorvoInterfaceGUID() = default;
    KorvoInterfaceGUID(uint64_t h, uint64_t l) : high(h), low(l) {}

    bool operator==(const KorvoInterfaceGUID& o) const { return high == o.high && low == o.low; }
    bool operator!=(const KorvoInterfaceGUID& o) const { return !(*this == o); }
    // High halves first, then low halves, both unsigned.
    bool operator<(const KorvoInterfaceGUID& o) const { return high != o.high ? high < o.high : low < o.low; }
};

// The base of every interface record.
struct IKorvoInterface
{
};

struct IKorvoInterfaces
{
    // The registered interface, or null.
    IKorvoInterface* (*GetInterface)(KorvoInterfaceGUID guid);
    // Registers ptr under guid; an identifier already registered keeps its first interface.
    void (*RegisterInterface)(KorvoInterfaceGUID guid, IKorvoInterface* ptr);
};
