#include "Runtime/arkimo/generic/CRC32.h"

#include "Runtime/Utilities/HashFunctions.h"

#include <cstring>

namespace arkimo
{
namespace
{
const char* const kNames[eLastString] = {
    "T",
    "Q",
    "S",
    "A",
    "B",
    "C",
    "D",
    "E",
    "X",
    "Y",
    "Z",
    "W",
    "Result",
    "Min",
    "Max",
    "Value",
    "MinMin",
    "MinMax",
    "MaxMin",
    "MaxMax",
    "In",
    "Out",
    "RangeA",
    "RangeB",
    "RangeC",
    "RangeD",
    "RangeE",
    "WeightA",
    "WeightB",
    "WeightC",
    "WeightD",
    "WeightE",
    "OutA",
    "OutB",
    "OutC",
    "OutD",
    "OutE",
    "Num",
    "Den",
    "Rem",
    "DampTime",
    "DeltaTime",
    "PreviousValue",
    "GravityWeight",
    "SrcRefX",
    "DstRefX",
    "SrcPivotX",
    "DstPivotX",
    "RefWeight",
    "PivotWeight",
    "XI",
    "XO",
    "Condition",
    "StateTime",
    "StateSpeed",
    "StateExitTime",
    "DoTransition",
    "NextStateStartTime",
    "TransitionDuration",
    "TransitionOffset",
    "TransitionStartTime",
    "StateMachineWeight",
    "TransitionTime",
    "BlendWeight",
    "StateWeight",
    "StabilizeFeet",
    "RootX",
    "LeftFoot.WeightT",
    "LeftFoot.WeightR",
    "RightFoot.WeightT",
    "RightFoot.WeightR",
    "ComputeSource",
    "LookAt",
    "LeftFootX",
    "RightFootX",
    "LeftFootSpeedT",
    "LeftFootSpeedQ",
    "RightFootSpeedT",
    "RightFootSpeedQ",
    "LeftFootStableT",
    "LeftFootStableQ",
    "RightFootStableT",
    "RightFootStableQ",
    "RootSpeedT",
    "RootSpeedQ",
    "RootStableT",
    "RootStableQ",
    "LeftFootProjX",
    "RightFootProjX",
    "PlantFeet",
    "LeftFootSafeX",
    "RightFootSafeX",
    "PositionX",
    "PositionY",
    "PositionZ",
    "QuaternionX",
    "QuaternionY",
    "QuaternionZ",
    "QuaternionW",
    "ScaleX",
    "ScaleY",
    "ScaleZ",
    "DynamicCurve",
};

struct KeywordTable
{
    KeywordEntry entries[eLastString];
    KeywordTable()
    {
        for (int i = 0; i < eLastString; i++)
            entries[i] = KeywordEntry{CRC32(kNames[i]), kNames[i]};
    }
};
}

uint32_t CRC32(const char* text, size_t length)
{
    return CRCDone(CRCFeed(CRCBegin(), text, length));
}

uint32_t CRC32(const char* text)
{
    return CRC32(text, std::strlen(text));
}

const KeywordEntry* ReserveKeywordTable()
{
    // A function-local static: concurrent first callers wait until one of them has filled it.
    static const KeywordTable s_Table;
    return s_Table.entries;
}

uint32_t CRCKey(eString id)
{
    return ReserveKeywordTable()[id].key;
}

void crc32::process_block(const void* begin, const void* end)
{
    const size_t length = size_t(static_cast<const char*>(end) - static_cast<const char*>(begin));
    m_State = CRCFeed(m_State, begin, length);
}
}
