#pragma once
// Blend trees: a flat array of nodes, parents first, whose interior nodes split their weight among
// their children by one of five rules driven by controller parameters, and whose leaves name clips
// of the controller's animation set. One pass yields the weighted leaves and the blended duration.

#include "Runtime/arkimo/animation/ClipMuscle.h"
#include "Runtime/arkimo/generic/ValueArray.h"
#include "Runtime/arkimo/math/Float2.h"
#include "Runtime/arkimo/memory/Allocator.h"
#include "Runtime/arkimo/memory/BlobExtent.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/Blobification/OffsetPtr.h"

#include <cstdint>

class AnimationClip;

namespace arkimo
{
namespace statemachine
{
class PlayableAsset;
}
namespace animation
{
enum BlendTreeType : uint32_t
{
    kBlend1d = 0,
    kBlend2dSimpleDirectional = 1,
    kBlend2dFreeformDirectional = 2,
    kBlend2dFreeformCartesian = 3,
    kBlendDirect = 4,
    kLastBlendTreeType = 5,
};

struct Blend1dDataConstant
{
    uint32_t m_ChildThresholdsCount = 0;
    OffsetPtr<float> m_ChildThresholds; // ascending
};

struct Blend2dNeighborList
{
    uint32_t m_Count = 0;
    OffsetPtr<uint32_t> m_NeighborArray; // child indices
};

struct Blend2dDataConstant
{
    uint32_t m_ChildPositionsCount = 0;
    OffsetPtr<math::float2> m_ChildPositions;
    uint32_t m_ChildMagnitudesCount = 0;
    OffsetPtr<float> m_ChildMagnitudes;
    uint32_t m_ChildPairVectorsCount = 0; // n × n, pair (i, j) at j × n + i
    OffsetPtr<math::float2> m_ChildPairVectors;
    uint32_t m_ChildPairFactorsCount = 0;
    OffsetPtr<float> m_ChildPairFactors;
    uint32_t m_ChildNeighborListsCount = 0;
    OffsetPtr<Blend2dNeighborList> m_ChildNeighborLists;
};

struct BlendDirectDataConstant
{
    uint32_t m_ChildBlendParameterIDsCount = 0;
    OffsetPtr<uint32_t> m_ChildBlendParameterIDs; // a parameter id a child, 0xFFFFFFFF for none
    bool m_NormalizeWeights = false;
};

struct BlendTreeNodeConstant
{
    uint32_t m_BlendType = kBlend1d;
    uint32_t m_BlendParameterID = 0;
    uint32_t m_BlendParameterYID = 0;
    uint32_t m_ChildCount = 0;
    OffsetPtr<uint32_t> m_ChildIndices;
    OffsetPtr<Blend1dDataConstant> m_Blend1dData;
    OffsetPtr<Blend2dDataConstant> m_Blend2dData;
    OffsetPtr<BlendDirectDataConstant> m_BlendDirectData;
    int32_t m_ClipIndex = -1;
    float m_DurationScale = 1.0f;
    float m_CycleOffset = 0.0f;
    bool m_Mirror = false;
};

struct BlendTreeConstant
{
    uint32_t m_NodeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray;
};

// The controller's clips as the evaluator sees them: the muscle clip constant of a slot, null when
// the slot has no clip or the clip no run-time data, and the clip itself, null when the slot has
// none. The set's records answer by default (CreateAnimationSet, Controller.h); the animator may
// override the queries.
class AnimationSet
{
public:
    // One clip's view of the set's value layout; filled when the set's bindings are built.
    struct Clip
    {
        ::AnimationClip* clip = nullptr;                    // the engine's clip, or null
        const ClipMuscleConstant* muscleConstant = nullptr; // its muscle clip, or null
        uint32_t usedCurveCount = 0;
        int16_t* positionCurveIndices = nullptr;
        int16_t* rotationCurveIndices = nullptr;
        int16_t* eulerCurveIndices = nullptr;
        int16_t* scaleCurveIndices = nullptr;
        int16_t* floatCurveIndices = nullptr;
        int16_t* objectCurveIndices = nullptr;
        int16_t* eulerRotationOrders = nullptr;
        const int32_t* objectList = nullptr; // instance IDs; the clip's
        uint32_t objectListCount = 0;
    };

    virtual ~AnimationSet() = default;
    virtual uint32_t GetClipCount() const { return clipCount; }
    virtual const ClipMuscleConstant* GetClipConstant(int32_t clipIndex) const
    {
        return clipIndex >= 0 && uint32_t(clipIndex) < clipCount && clips[clipIndex].clip != nullptr
                   ? clips[clipIndex].muscleConstant
                   : nullptr;
    }
    virtual const statemachine::PlayableAsset* GetClip(int32_t) const { return nullptr; }

    uint32_t layerCount = 0;
    uint32_t clipCount = 0;
    Clip* clips = nullptr;
    uint32_t parameterCount = 0;
    int32_t* parameterIndexMap = nullptr;
    ValueArrayConstant* valueArrayConstant = nullptr;
    ValueArrayMask** layerValueMasks = nullptr;
    int32_t gravityWeightIndex = -1;
    int32_t objectListStride = -1;
    bool hasRootMotionCurves = false;
};

struct BlendTreeInput
{
    const ValueArrayConstant* m_ParameterConstant = nullptr;
    const ValueArray* m_ParameterValues = nullptr;
};

struct BlendTreeLeafOutput
{
    float m_Weight = 0.0f;
    int32_t m_ClipIndex = 0;
    float m_SpeedScale = 1.0f;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
    uint32_t m_LeafOrdinal = 0;
};

struct BlendTreeOutput
{
    BlendTreeLeafOutput* m_LeafArray = nullptr;
    uint32_t m_LeafCapacity = 0;
    float m_Duration = 0.0f;
};

struct BlendTreeWorkspace
{
    uint32_t m_Count = 0;
    float* m_NodeWeights = nullptr;
    float* m_ChildWeights = nullptr;
    int32_t* m_CropArray = nullptr;
    Vector2f* m_ChildVectors = nullptr;
};

BlendTreeInput* CreateBlendTreeInput(memory::Allocator& alloc);
void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& alloc);
BlendTreeOutput* CreateBlendTreeOutput(uint32_t capacity, memory::Allocator& alloc);
void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& alloc);
// count: at least the node count and the largest child count.
BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t count, memory::Allocator& alloc);
void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& alloc);
// The node counts the workspace and output of a tree need.
uint32_t GetBlendTreeWorkspaceCount(const BlendTreeConstant& constant);
uint32_t GetBlendTreeLeafCount(const BlendTreeConstant& constant);

// The one-time check of a loaded tree lying in extent: children after their parent and inside the
// tree, leaf clip indices below clipCount, blend types 0 to 4, per-child data of the right length,
// neighbours inside their node, and every parameter the tree names that the value constant has a
// float slot. A missing parameter reads 0. Logs and returns false otherwise.
bool ValidateBlendTreeConstant(const BlendTreeConstant& constant, const ValueArrayConstant* parameters,
                               uint32_t clipCount, const memory::BlobExtent& extent);

float WeightForIndex(const float* thresholds, uint32_t count, uint32_t index, float value);
void GetWeights1d(const Blend1dDataConstant& data, float* weights, float value);
void GetWeightsSimpleDirectional(const Blend2dDataConstant& data, float* weights, int32_t* crop, Vector2f* vectors,
                                 float x, float y, bool cropMode = false);
float GetWeightFreeformDirectional(const Blend2dDataConstant& data, const Vector2f* vectors, uint32_t i, uint32_t j,
                                   const Vector2f& input);
void GetWeightsFreeformDirectional(const Blend2dDataConstant& data, float* weights, int32_t* crop, Vector2f* vectors,
                                   float x, float y, bool cropMode = false);
void GetWeightsFreeformCartesian(const Blend2dDataConstant& data, float* weights, int32_t* crop, Vector2f* vectors,
                                 float x, float y, bool cropMode = false);
void GetWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights, float x, float y);

// animationSet may be null: every clip then has length 0.
void EvaluateBlendTree(const BlendTreeConstant& constant, const BlendTreeInput& input, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace, const AnimationSet* animationSet);
}
}
