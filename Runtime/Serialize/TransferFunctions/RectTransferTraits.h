#pragma once
// How a float rectangle is transferred: "Rectf", version 2, with "x", "y", "width" and "height",
// each a "float", as they lie in memory.

#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"

template <>
struct SerializeTraits<Rectf>
{
    typedef Rectf value_type;
    static const char* GetTypeString() { return "Rectf"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTolerateTypeMismatch = true;
    static constexpr bool kAllowTransferOptimization = true;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamSize = sizeof(Rectf);

    template <class TransferFunction>
    static void Transfer(Rectf& r, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(r.x, "x");
        transfer.Transfer(r.y, "y");
        transfer.Transfer(r.width, "width");
        transfer.Transfer(r.height, "height");
    }
};
