#pragma once
// A Hash128 as a field: sixteen bytes named "bytes[0]" ... "bytes[15]" of type "Hash128".

#include "Runtime/Utilities/Hash128.h"

struct SerializedHash128
{
    Hash128 value;
    static const char* GetTypeString() { return "Hash128"; }
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"bytes[0]",  "bytes[1]",  "bytes[2]",  "bytes[3]",
                                               "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
                                               "bytes[8]",  "bytes[9]",  "bytes[10]", "bytes[11]",
                                               "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(value.hashData.bytes[i], kNames[i]);
    }
    bool operator<(const SerializedHash128& other) const { return value < other.value; }
    bool operator==(const SerializedHash128& other) const { return value == other.value; }
};
