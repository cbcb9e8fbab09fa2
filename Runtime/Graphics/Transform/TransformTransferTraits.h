#pragma once
// How the pose value types are transferred: "Vector3f" (x, y, z) and "Quaternionf" (x, y, z, w),
// each member a "float". Both are stored exactly as they lie in memory and hold no reference.

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/TransferFlags.h"

template <>
struct SerializeTraits<Vector3f>
{
    typedef Vector3f value_type;
    static const char* GetTypeString() { return "Vector3f"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTolerateTypeMismatch = true;
    static constexpr bool kAllowTransferOptimization = true;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamSize = sizeof(Vector3f);

    template <class TransferFunction>
    static void Transfer(Vector3f& v, TransferFunction& transfer)
    {
        transfer.Transfer(v.x, "x");
        transfer.Transfer(v.y, "y");
        transfer.Transfer(v.z, "z");
    }
};

template <>
struct SerializeTraits<Quaternionf>
{
    typedef Quaternionf value_type;
    static const char* GetTypeString() { return "Quaternionf"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTolerateTypeMismatch = true;
    static constexpr bool kAllowTransferOptimization = true;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamSize = sizeof(Quaternionf);

    template <class TransferFunction>
    static void Transfer(Quaternionf& q, TransferFunction& transfer)
    {
        transfer.Transfer(q.x, "x");
        transfer.Transfer(q.y, "y");
        transfer.Transfer(q.z, "z");
        transfer.Transfer(q.w, "w");
    }
};
