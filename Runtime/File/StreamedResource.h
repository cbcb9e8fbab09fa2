#pragma once
// StreamedResource: the serialized reference from an asset to a byte range of another file (audio
// clips keep their sample data this way). It holds no object references.

#include "Runtime/Serialize/TransferFunctions/TransferFlags.h"

#include <cstdint>
#include <string>

struct StreamedResource
{
    std::string m_Source; // path of the file holding the data
    uint64_t m_Offset = 0;
    uint64_t m_Size = 0;

    static const char* GetTypeString() { return "StreamedResource"; }
    static constexpr bool kMightContainPPtr = false;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Source, "m_Source", kTransferMetaFlag0x1);
        transfer.Transfer(m_Offset, "m_Offset", kTransferMetaFlag0x1);
        transfer.Transfer(m_Size, "m_Size", kTransferMetaFlag0x1);
    }

    bool operator==(const StreamedResource& other) const
    {
        return m_Source == other.m_Source && m_Offset == other.m_Offset && m_Size == other.m_Size;
    }
    bool operator!=(const StreamedResource& other) const { return !(*this == other); }
};
