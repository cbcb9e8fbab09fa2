#pragma once
// CompressedAnimationCurve: the lossy stored form of one rotation curve. Key times in hundredths
// of a second, delta-coded; rotations as 32-bit smallest-three quaternions; slopes as 6-bit floats
// over their common range (in-slopes only when every key's in- and out-slopes agree).

#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Graphics/Mesh/PackedVectors/PackedBitVector.h"

#include <string>

struct CompressedAnimationCurve
{
    std::string m_Path;
    PackedIntVector m_Times;
    PackedQuatVector m_Values;
    PackedFloatVector m_Slopes;
    int32_t m_PreInfinity = 0;
    int32_t m_PostInfinity = 0;

    void CompressQuatCurve(const QuaternionCurve& source);
    // False, with the curve emptied, when the stored vectors do not hold what their counts say.
    bool DecompressQuatCurve(QuaternionCurve& out) const;
    // The packed vectors hold their items, and their key counts agree.
    bool IsConsistent() const;

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Path, "m_Path");
        transfer.Align();
        transfer.Transfer(m_Times, "m_Times");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Slopes, "m_Slopes");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
    }
};

// Key times of a curve as hundredths of a second from min(0, earliest time), delta-coded.
template <class T>
void CompressTimeKeys(const AnimationCurveTpl<T>& curve, PackedIntVector& times);
// Sets the curve's key count and times from the deltas (the earliest key comes back at 0 or later).
template <class T>
void DecompressTimeKeys(const PackedIntVector& times, typename AnimationCurveTpl<T>::KeyframeContainer& keys);
