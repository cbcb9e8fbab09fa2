#include "Runtime/arkimo/animation/ClipValues.h"

#include "Runtime/arkimo/human/Human.h"
#include "Runtime/Math/Quaternion.h"

namespace arkimo
{
namespace animation
{
namespace
{
const float kDegreesToRadians = 0.0174532924f;

int32_t CurveAt(const int16_t* indices, uint32_t i)
{
    return indices != nullptr ? int32_t(indices[i]) : -1;
}

math::float4 EulerDegreesToQuaternion(const float* v, int32_t order)
{
    if (order < 0 || order > int32_t(math::kOrderZYX))
        order = int32_t(math::kOrderDefault);
    const Quaternionf q = EulerToQuaternion(
        Vector3f(v[0] * kDegreesToRadians, v[1] * kDegreesToRadians, v[2] * kDegreesToRadians),
        math::RotationOrder(order));
    return math::float4(q.x, q.y, q.z, q.w);
}

// The object list entry a sampled value selects; false when it lies outside the list.
bool ObjectFromList(const ClipBindings& clip, int32_t stride, float sample, int32_t& out)
{
    if (clip.objectList == nullptr || stride <= 0 || !(sample >= 0.0f && sample < 4294967296.0f))
        return false;
    const uint64_t byteOffset = uint64_t(uint32_t(sample)) * uint64_t(stride);
    if (byteOffset % sizeof(int32_t) != 0 || byteOffset / sizeof(int32_t) >= clip.objectListCount)
        return false;
    out = clip.objectList[byteOffset / sizeof(int32_t)];
    return true;
}

void Free(void* p, memory::Allocator& alloc) { alloc.Deallocate(p); }
}

// [SECTION] Node states

AnimationNodeState* CreateAnimationNodeState(const ValueArrayConstant* valueArrayConstant, bool hasRootMotion,
                                             bool isHuman, bool noBasePose, memory::Allocator& alloc)
{
    AnimationNodeState* state = alloc.Construct<AnimationNodeState>();
    if (state == nullptr)
        return nullptr;
    state->m_Values = CreateValueArray(valueArrayConstant, alloc);
    state->m_Mask = CreateValueArrayMask(valueArrayConstant, alloc);
    bool ok = state->m_Values != nullptr && state->m_Mask != nullptr;
    if (ok && (hasRootMotion || isHuman))
        ok = (state->m_MotionOutput = alloc.Construct<MotionOutput>(16)) != nullptr;
    if (ok && isHuman)
        ok = (state->m_HumanPose = alloc.Construct<human::HumanPose>(16)) != nullptr;
    if (ok && isHuman && !noBasePose)
        ok = (state->m_BaseHumanPose = alloc.Construct<human::HumanPose>(16)) != nullptr;
    if (!ok)
    {
        DestroyAnimationNodeState(state, alloc);
        return nullptr;
    }
    return state;
}

void DestroyAnimationNodeState(AnimationNodeState* state, memory::Allocator& alloc)
{
    if (state == nullptr)
        return;
    DestroyValueArray(state->m_Values, alloc);
    DestroyValueArrayMask(state->m_Mask, alloc);
    Free(state->m_MotionOutput, alloc);
    Free(state->m_HumanPose, alloc);
    Free(state->m_BaseHumanPose, alloc);
    Free(state, alloc);
}

void CopyAnimationNodeState(const AnimationNodeState* source, AnimationNodeState* destination, bool motionFlag,
                            bool isHuman, const human::HumanPoseMask& humanMask)
{
    ValueArrayCopy(source->m_Values, destination->m_Values);
    CopyValueMask(destination->m_Mask, source->m_Mask);
    if (source->m_MotionOutput != nullptr && destination->m_MotionOutput != nullptr)
        MotionOutputCopy(destination->m_MotionOutput, source->m_MotionOutput, motionFlag, isHuman, humanMask);
    if (!isHuman || source->m_HumanPose == nullptr || destination->m_HumanPose == nullptr)
        return;
    human::HumanPoseCopy(*destination->m_HumanPose, *source->m_HumanPose, humanMask);
    if (destination->m_BaseHumanPose != nullptr && source->m_BaseHumanPose != nullptr)
        human::HumanPoseCopy(*destination->m_BaseHumanPose, *source->m_BaseHumanPose, humanMask);
}

// [SECTION] Clip values

void ValuesFromClip(const ValueArray& defaults, const ClipMuscleConstant&, const ClipOutput& clipOutput,
                    const ClipBindings& clipBindings, int32_t objectListStride, ValueArray& values,
                    ValueArrayMask& mask, bool missingFlag)
{
    const float* v = clipOutput.m_Values;
    // Positions (w 0) and scales (w 1): three curves each.
    auto vectors = [&](uint32_t count, const int16_t* indices, math::float4* out, const math::float4* fallback,
                       uint8_t* flags, float w) {
        for (uint32_t i = 0; i < count; i++)
        {
            const int32_t c = CurveAt(indices, i);
            out[i] = c != -1 ? math::float4(v[c], v[c + 1], v[c + 2], w) : fallback[i];
            flags[i] = c != -1 ? 1 : uint8_t(missingFlag);
        }
    };
    vectors(values.m_PositionCount, clipBindings.positionCurveIndices, values.m_PositionValues.Get(),
            defaults.m_PositionValues.Get(), mask.m_PositionValues.Get(), 0.0f);
    vectors(values.m_ScaleCount, clipBindings.scaleCurveIndices, values.m_ScaleValues.Get(),
            defaults.m_ScaleValues.Get(), mask.m_ScaleValues.Get(), 1.0f);
    for (uint32_t i = 0; i < values.m_QuaternionCount; i++)
    {
        const int32_t q = CurveAt(clipBindings.rotationCurveIndices, i);
        const int32_t e = CurveAt(clipBindings.eulerCurveIndices, i);
        if (q != -1)
            values.m_QuaternionValues[i] = math::float4(v[q], v[q + 1], v[q + 2], v[q + 3]);
        else if (e != -1)
            values.m_QuaternionValues[i] = EulerDegreesToQuaternion(v + e, CurveAt(clipBindings.eulerRotationOrders, i));
        else
            values.m_QuaternionValues[i] = defaults.m_QuaternionValues[i];
        mask.m_QuaternionValues[i] = q != -1 || e != -1 ? 1 : uint8_t(missingFlag);
    }
    for (uint32_t i = 0; i < values.m_FloatCount; i++)
    {
        const int32_t c = CurveAt(clipBindings.floatCurveIndices, i);
        values.m_FloatValues[i] = c != -1 ? v[c] : defaults.m_FloatValues[i];
        mask.m_FloatValues[i] = c != -1 ? 1 : uint8_t(missingFlag);
    }
    for (uint32_t i = 0; i < values.m_IntCount; i++)
    {
        const int32_t c = CurveAt(clipBindings.objectCurveIndices, i);
        int32_t object = 0;
        const bool driven = c != -1 && ObjectFromList(clipBindings, objectListStride, v[c], object);
        values.m_IntValues[i] = driven ? object : defaults.m_IntValues[i];
        mask.m_IntValues[i] = driven ? 1 : uint8_t(missingFlag);
    }
}

void DeltasFromClip(const ClipMuscleConstant& clipConstant, const ClipBindings& clipBindings,
                    const ValueArrayMask& mask, ValueArray& startValues, ValueArray& stopValues,
                    ValueArray& referenceValues)
{
    const ValueDelta* d = clipConstant.m_ValueArrayDelta.Get();
    const uint32_t deltaCount = clipConstant.m_ValueArrayDeltaCount;
    const float* r = clipConstant.m_ValueArrayReferencePose.Get();
    const uint32_t referenceCount = clipConstant.m_ValueArrayReferencePoseCount;
    // The curves [c, c + n) of the tables, or false when they lie outside.
    auto read = [&](int32_t c, int n, float* start, float* stop, float* reference) {
        if (c < 0 || d == nullptr || uint32_t(c) + uint32_t(n) > deltaCount)
            return false;
        const bool hasReference = r != nullptr && referenceCount > 0;
        if (hasReference && uint32_t(c) + uint32_t(n) > referenceCount)
            return false;
        for (int k = 0; k < n; k++)
        {
            start[k] = d[c + k].m_Start;
            stop[k] = d[c + k].m_Stop;
            reference[k] = hasReference ? r[c + k] : d[c + k].m_Start;
        }
        return true;
    };
    float a[4], b[4], e[4];
    for (uint32_t i = 0; i < mask.m_PositionCount; i++)
        if (mask.m_PositionValues[i] && read(CurveAt(clipBindings.positionCurveIndices, i), 3, a, b, e))
        {
            startValues.m_PositionValues[i] = math::float4(a[0], a[1], a[2], 0.0f);
            stopValues.m_PositionValues[i] = math::float4(b[0], b[1], b[2], 0.0f);
            referenceValues.m_PositionValues[i] = math::float4(e[0], e[1], e[2], 0.0f);
        }
    for (uint32_t i = 0; i < mask.m_QuaternionCount; i++)
    {
        if (!mask.m_QuaternionValues[i])
            continue;
        const int32_t q = CurveAt(clipBindings.rotationCurveIndices, i);
        const int32_t c = q != -1 ? q : CurveAt(clipBindings.eulerCurveIndices, i);
        if (!read(c, 4, a, b, e))
            continue;
        startValues.m_QuaternionValues[i] = math::float4(a[0], a[1], a[2], a[3]);
        stopValues.m_QuaternionValues[i] = math::float4(b[0], b[1], b[2], b[3]);
        referenceValues.m_QuaternionValues[i] = math::float4(e[0], e[1], e[2], e[3]);
    }
    for (uint32_t i = 0; i < mask.m_ScaleCount; i++)
        if (mask.m_ScaleValues[i] && read(CurveAt(clipBindings.scaleCurveIndices, i), 3, a, b, e))
        {
            startValues.m_ScaleValues[i] = math::float4(a[0], a[1], a[2], 1.0f);
            stopValues.m_ScaleValues[i] = math::float4(b[0], b[1], b[2], 1.0f);
            referenceValues.m_ScaleValues[i] = math::float4(e[0], e[1], e[2], 1.0f);
        }
    for (uint32_t i = 0; i < mask.m_FloatCount; i++)
        if (mask.m_FloatValues[i] && read(CurveAt(clipBindings.floatCurveIndices, i), 1, a, b, e))
        {
            startValues.m_FloatValues[i] = a[0];
            stopValues.m_FloatValues[i] = b[0];
            referenceValues.m_FloatValues[i] = e[0];
        }
}

// [SECTION] Poses and values

void SkeletonPoseFromValue(const skeleton::Skeleton* skeleton, const skeleton::SkeletonPose* defaultPose,
                           const ValueArray& values, const SkeletonTQSMap* tqsMap, const int32_t* nodeMap,
                           skeleton::SkeletonPose* pose, int32_t index, int32_t stopIndex)
{
    if (index == -1 || index == stopIndex)
        return;
    SkeletonPoseFromValue(skeleton, defaultPose, values, tqsMap, nodeMap, pose,
                          skeleton->m_Node[index].m_ParentId, stopIndex);
    const int32_t node = nodeMap[index];
    const SkeletonTQSMap& m = tqsMap[node];
    const math::trsX& fallback = defaultPose->m_X[node];
    math::trsX& x = pose->m_X[index];
    x.t = m.m_TIndex != -1 ? values.m_PositionValues[m.m_TIndex] : fallback.t;
    x.q = m.m_QIndex != -1 ? values.m_QuaternionValues[m.m_QIndex] : fallback.q;
    x.s = m.m_SIndex != -1 ? values.m_ScaleValues[m.m_SIndex] : fallback.s;
}

namespace
{
void WriteNodeValues(const math::trsX& x, const SkeletonTQSMap& m, ValueArray& values)
{
    if (m.m_TIndex != -1)
        values.m_PositionValues[m.m_TIndex] = x.t;
    if (m.m_QIndex != -1)
        values.m_QuaternionValues[m.m_QIndex] = x.q;
    if (m.m_SIndex != -1)
        values.m_ScaleValues[m.m_SIndex] = x.s;
}
}

void ValueFromSkeletonPose(const skeleton::Skeleton* skeleton, const skeleton::SkeletonPose* pose,
                           const SkeletonTQSMap* tqsMap, ValueArray& values)
{
    for (uint32_t i = 0; i < skeleton->m_Count; i++)
        WriteNodeValues(pose->m_X[i], tqsMap[i], values);
}

void ValueFromSkeletonPose(const skeleton::Skeleton* skeleton, const skeleton::SkeletonPose* pose,
                           const SkeletonTQSMap* tqsMap, const int32_t* nodeMap, ValueArray& values, int32_t index,
                           int32_t stopIndex)
{
    if (index == -1 || index == stopIndex)
        return;
    ValueFromSkeletonPose(skeleton, pose, tqsMap, nodeMap, values, skeleton->m_Node[index].m_ParentId, stopIndex);
    WriteNodeValues(pose->m_X[index], tqsMap[nodeMap[index]], values);
}
}
}
