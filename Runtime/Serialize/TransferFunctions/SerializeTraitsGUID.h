#pragma once
// The stored form of a GUID: type "GUID", its words "data[0]" to "data[3]".

#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"
#include "Runtime/Utilities/KorvoGUID.h"

template <>
struct SerializeTraits<KorvoGUID>
{
    typedef KorvoGUID value_type;
    static const char* GetTypeString() { return "GUID"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTolerateTypeMismatch = false;
    static constexpr bool kAllowTransferOptimization = true;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamSize = 16;
    template <class TransferFunction>
    static void Transfer(KorvoGUID& guid, TransferFunction& transfer)
    {
        transfer.Transfer(guid.data[0], "data[0]");
        transfer.Transfer(guid.data[1], "data[1]");
        transfer.Transfer(guid.data[2], "data[2]");
        transfer.Transfer(guid.data[3], "data[3]");
    }
};
