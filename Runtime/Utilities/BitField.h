#pragma once
// A 32-bit mask stored as "BitField", version 2, holding "m_Bits" (an "unsigned int"). A version 1
// mask knew 16 layers: with bit 5 set it read as every layer, so its upper 16 bits are set.

#include "Runtime/Serialize/TransferFunctions/TransferFlags.h"

#include <cstdint>

struct BitField
{
    uint32_t m_Bits = 0;

    BitField() = default;
    explicit BitField(uint32_t bits) : m_Bits(bits) {}
    bool operator==(const BitField& other) const { return m_Bits == other.m_Bits; }

    static const char* GetTypeString() { return "BitField"; }
    static constexpr bool kAllowTransferOptimization = true;
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Bits, "m_Bits", TransferMetaFlags(0x400001));
        if (transfer.IsOldVersion(1) && (m_Bits & 32u) != 0)
            m_Bits |= 0xFFFF0000u;
    }
};
