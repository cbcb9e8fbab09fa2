#include "Runtime/arkimo/animation/BlendTree.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace arkimo
{
namespace animation
{
namespace
{
constexpr float kPi = 3.14159265f;
constexpr uint32_t kNone = 0xFFFFFFFFu;

template <class T>
T* NewArray(memory::Allocator& alloc, uint32_t count, const T& value)
{
    if (count == 0)
        return nullptr;
    T* p = static_cast<T*>(alloc.Allocate(sizeof(T) * count, alignof(T) < 16 ? 16 : alignof(T)));
    if (p != nullptr)
        for (uint32_t i = 0; i < count; i++)
            new (p + i) T(value);
    return p;
}

bool AtOrigin(const Vector2f& p)
{
    return p.x == 0.0f && p.y == 0.0f;
}

float Dot(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.x + a.y * b.y;
}

float Length(const Vector2f& p)
{
    return std::sqrt(Dot(p, p));
}

// Divides by the sum, or shares evenly when the sum is not positive.
void Normalise(float* weights, uint32_t n)
{
    float sum = 0.0f;
    for (uint32_t i = 0; i < n; i++)
        sum += weights[i];
    for (uint32_t i = 0; i < n; i++)
        weights[i] = sum > 0.0f ? weights[i] / sum : 1.0f / float(n);
}

// A parameter's float value; found is false when the tree's parameters lack it.
float ReadParameter(const BlendTreeInput& input, uint32_t id, bool& found)
{
    found = false;
    if (input.m_ParameterConstant == nullptr || input.m_ParameterValues == nullptr || id == kNone)
        return 0.0f;
    const uint32_t index = FindValueIndex(input.m_ParameterConstant, id);
    if (index == kNone)
        return 0.0f;
    const uint32_t slot = input.m_ParameterConstant->m_ValueArray[index].m_Index;
    if (slot >= input.m_ParameterValues->m_FloatCount)
        return 0.0f;
    found = true;
    return input.m_ParameterValues->m_FloatValues[slot];
}

float ClipLength(const AnimationSet* set, int32_t clipIndex)
{
    if (set == nullptr || clipIndex < 0 || uint32_t(clipIndex) >= set->GetClipCount())
        return 0.0f;
    const ClipMuscleConstant* clip = set->GetClipConstant(clipIndex);
    return clip != nullptr ? clip->m_StopTime - clip->m_StartTime : 0.0f;
}

uint32_t FloatSlots(const ValueArrayConstant* constant)
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < constant->m_Count; i++)
        if (constant->m_ValueArray[i].m_Type == kValueFloat)
            count++;
    return count;
}
}

// [SECTION] Create and destroy

BlendTreeInput* CreateBlendTreeInput(memory::Allocator& alloc)
{
    void* p = alloc.Allocate(sizeof(BlendTreeInput), alignof(BlendTreeInput));
    return p != nullptr ? new (p) BlendTreeInput() : nullptr;
}

void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& alloc)
{
    alloc.Deallocate(input);
}

BlendTreeOutput* CreateBlendTreeOutput(uint32_t capacity, memory::Allocator& alloc)
{
    void* p = alloc.Allocate(sizeof(BlendTreeOutput), alignof(BlendTreeOutput));
    if (p == nullptr)
        return nullptr;
    BlendTreeOutput* output = new (p) BlendTreeOutput();
    output->m_LeafArray = NewArray(alloc, capacity, BlendTreeLeafOutput());
    if (capacity > 0 && output->m_LeafArray == nullptr)
    {
        alloc.Deallocate(output);
        return nullptr;
    }
    output->m_LeafCapacity = capacity;
    return output;
}

void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& alloc)
{
    if (output == nullptr)
        return;
    alloc.Deallocate(output->m_LeafArray);
    alloc.Deallocate(output);
}

BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t count, memory::Allocator& alloc)
{
    void* p = alloc.Allocate(sizeof(BlendTreeWorkspace), alignof(BlendTreeWorkspace));
    if (p == nullptr)
        return nullptr;
    BlendTreeWorkspace* w = new (p) BlendTreeWorkspace();
    w->m_NodeWeights = NewArray(alloc, count, 0.0f);
    w->m_ChildWeights = NewArray(alloc, count, 0.0f);
    w->m_CropArray = NewArray(alloc, count, int32_t(0));
    w->m_ChildVectors = NewArray(alloc, count, Vector2f());
    w->m_Count = count;
    if (count > 0 && (w->m_NodeWeights == nullptr || w->m_ChildWeights == nullptr || w->m_CropArray == nullptr ||
                      w->m_ChildVectors == nullptr))
    {
        DestroyBlendTreeWorkspace(w, alloc);
        return nullptr;
    }
    return w;
}

void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& alloc)
{
    if (workspace == nullptr)
        return;
    alloc.Deallocate(workspace->m_ChildVectors);
    alloc.Deallocate(workspace->m_CropArray);
    alloc.Deallocate(workspace->m_ChildWeights);
    alloc.Deallocate(workspace->m_NodeWeights);
    alloc.Deallocate(workspace);
}

uint32_t GetBlendTreeWorkspaceCount(const BlendTreeConstant& constant)
{
    uint32_t count = constant.m_NodeCount;
    for (uint32_t k = 0; k < constant.m_NodeCount; k++)
        count = std::max(count, constant.m_NodeArray[k]->m_ChildCount);
    return count;
}

uint32_t GetBlendTreeLeafCount(const BlendTreeConstant& constant)
{
    uint32_t count = 0;
    for (uint32_t k = 0; k < constant.m_NodeCount; k++)
        count += constant.m_NodeArray[k]->m_ClipIndex != -1 ? 1u : 0u;
    return count;
}

// [SECTION] Validation

bool ValidateBlendTreeConstant(const BlendTreeConstant& constant, const ValueArrayConstant* parameters,
                               uint32_t clipCount, const memory::BlobExtent& extent)
{
    auto fail = [](const std::string& reason) {
        ErrorString("Blend tree: " + reason);
        return false;
    };
    if (!extent.Holds(&constant, 1, sizeof(BlendTreeConstant), 4) ||
        !extent.HoldsArray(constant.m_NodeArray.Get(), constant.m_NodeCount, 4))
        return fail("its nodes lie outside its data");
    const uint32_t floatSlots = parameters != nullptr ? FloatSlots(parameters) : 0;
    auto parameterFits = [&](uint32_t id) {
        if (parameters == nullptr || id == kNone)
            return true;
        const uint32_t index = FindValueIndex(parameters, id);
        if (index == kNone)
            return true; // a missing parameter reads 0
        const ValueConstant& v = parameters->m_ValueArray[index];
        return v.m_Type == kValueFloat && v.m_Index < floatSlots;
    };
    const uint32_t n = constant.m_NodeCount;
    for (uint32_t k = 0; k < n; k++)
    {
        const BlendTreeNodeConstant* node = constant.m_NodeArray[k].Get();
        if (node == nullptr || !extent.Holds(node, 1, sizeof(BlendTreeNodeConstant), 4))
            return fail(Format("node %u lies outside its data", k));
        uint8_t mirror;
        std::memcpy(&mirror, &node->m_Mirror, 1);
        if (mirror > 1)
            return fail(Format("node %u's mirror flag holds neither 0 nor 1", k));
        if (node->m_ClipIndex != -1)
        {
            if (node->m_ClipIndex < 0 || uint32_t(node->m_ClipIndex) >= clipCount)
                return fail(Format("leaf %u names clip %d of %u", k, node->m_ClipIndex, clipCount));
            continue;
        }
        const uint32_t children = node->m_ChildCount;
        if (children == 0)
            continue;
        if (node->m_BlendType >= kLastBlendTreeType)
            return fail(Format("node %u has blend type %u", k, node->m_BlendType));
        if (!extent.HoldsArray(node->m_ChildIndices.Get(), children, 4))
            return fail(Format("node %u's children lie outside its data", k));
        for (uint32_t j = 0; j < children; j++)
            if (node->m_ChildIndices[j] <= k || node->m_ChildIndices[j] >= n)
                return fail(Format("node %u names child %u of %u nodes", k, node->m_ChildIndices[j], n));
        switch (node->m_BlendType)
        {
            case kBlend1d:
            {
                const Blend1dDataConstant* d = node->m_Blend1dData.Get();
                if (d == nullptr || !extent.Holds(d, 1, sizeof(*d), 4) || d->m_ChildThresholdsCount != children ||
                    !extent.HoldsArray(d->m_ChildThresholds.Get(), children, 4))
                    return fail(Format("node %u's thresholds do not match its children", k));
                if (!parameterFits(node->m_BlendParameterID))
                    return fail(Format("node %u's parameter has no float slot", k));
                break;
            }
            case kBlendDirect:
            {
                const BlendDirectDataConstant* d = node->m_BlendDirectData.Get();
                if (d == nullptr || !extent.Holds(d, 1, sizeof(*d), 4) || d->m_ChildBlendParameterIDsCount != children ||
                    !extent.HoldsArray(d->m_ChildBlendParameterIDs.Get(), children, 4))
                    return fail(Format("node %u's parameters do not match its children", k));
                uint8_t normalize;
                std::memcpy(&normalize, &d->m_NormalizeWeights, 1);
                if (normalize > 1)
                    return fail(Format("node %u's normalise flag holds neither 0 nor 1", k));
                for (uint32_t j = 0; j < children; j++)
                    if (!parameterFits(d->m_ChildBlendParameterIDs[j]))
                        return fail(Format("node %u's parameter %u has no float slot", k, j));
                break;
            }
            default:
            {
                const Blend2dDataConstant* d = node->m_Blend2dData.Get();
                const uint64_t pairs = uint64_t(children) * children;
                if (d == nullptr || !extent.Holds(d, 1, sizeof(*d), 4) || d->m_ChildPositionsCount != children ||
                    d->m_ChildMagnitudesCount != children || d->m_ChildPairVectorsCount != pairs ||
                    d->m_ChildPairFactorsCount != pairs || d->m_ChildNeighborListsCount != children ||
                    !extent.HoldsArray(d->m_ChildPositions.Get(), children, 4) ||
                    !extent.HoldsArray(d->m_ChildMagnitudes.Get(), children, 4) ||
                    !extent.HoldsArray(d->m_ChildPairVectors.Get(), pairs, 4) ||
                    !extent.HoldsArray(d->m_ChildPairFactors.Get(), pairs, 4) ||
                    !extent.HoldsArray(d->m_ChildNeighborLists.Get(), children, 4))
                    return fail(Format("node %u's 2D data does not match its children", k));
                for (uint32_t i = 0; i < children; i++)
                {
                    const Blend2dNeighborList& list = d->m_ChildNeighborLists[i];
                    if (!extent.HoldsArray(list.m_NeighborArray.Get(), list.m_Count, 4))
                        return fail(Format("node %u's neighbours lie outside its data", k));
                    for (uint32_t m = 0; m < list.m_Count; m++)
                        if (list.m_NeighborArray[m] >= children)
                            return fail(Format("node %u names neighbour %u of %u", k, list.m_NeighborArray[m], children));
                }
                if (!parameterFits(node->m_BlendParameterID) || !parameterFits(node->m_BlendParameterYID))
                    return fail(Format("node %u's parameter has no float slot", k));
                break;
            }
        }
    }
    return true;
}

// [SECTION] Blend rules

float WeightForIndex(const float* t, uint32_t count, uint32_t i, float v)
{
    if (t[i] > v)
    {
        if (i == 0)
            return 1.0f;
        if (t[i - 1] > v)
            return 0.0f;
        const float width = t[i] - t[i - 1];
        return width != 0.0f ? (v - t[i - 1]) / width : 1.0f;
    }
    if (i == count - 1)
        return 1.0f;
    if (t[i + 1] < v)
        return 0.0f;
    const float width = t[i] - t[i + 1];
    return width != 0.0f ? (v - t[i + 1]) / width : 1.0f;
}

void GetWeights1d(const Blend1dDataConstant& data, float* weights, float value)
{
    const uint32_t n = data.m_ChildThresholdsCount;
    if (n == 0)
        return;
    const float* t = data.m_ChildThresholds.Get();
    const float v = std::clamp(value, t[0], t[n - 1]);
    for (uint32_t i = 0; i < n; i++)
        weights[i] = WeightForIndex(t, n, i, v);
}

void GetWeightsSimpleDirectional(const Blend2dDataConstant& data, float* weights, int32_t*, Vector2f*, float x,
                                 float y, bool)
{
    const uint32_t n = data.m_ChildPositionsCount;
    const math::float2* p = data.m_ChildPositions.Get();
    if (weights == nullptr || p == nullptr || n == 0)
        return;
    std::fill(weights, weights + n, 0.0f);
    if (n == 1)
    {
        weights[0] = 1.0f;
        return;
    }
    if (x == 0.0f && y == 0.0f)
    {
        for (uint32_t i = 0; i < n; i++)
            if (AtOrigin(p[i]))
            {
                weights[i] = 1.0f;
                return;
            }
        std::fill(weights, weights + n, 1.0f / float(n));
        return;
    }
    int32_t g = -1, f = -1, centre = -1;
    float gDot = -100000.0f, fDot = -100000.0f;
    for (uint32_t i = 0; i < n; i++)
    {
        if (AtOrigin(p[i]))
        {
            if (centre >= 0)
                return;
            centre = int32_t(i);
            continue;
        }
        const float length = Length(p[i]);
        const Vector2f d(p[i].x / length, p[i].y / length);
        const float dot = x * d.x + y * d.y;
        const float side = y * d.x - x * d.y;
        if (side > 0.0f)
        {
            if (dot > gDot)
            {
                g = int32_t(i);
                gDot = dot;
            }
        }
        else if (dot > fDot)
        {
            f = int32_t(i);
            fDot = dot;
        }
    }
    float m = 1.0f;
    if (f >= 0 && g >= 0)
    {
        const Vector2f& pf = p[f];
        const Vector2f& pg = p[g];
        const float det = pf.y * pg.x - pf.x * pg.y;
        const float a = (x * pf.y - y * pf.x) / det;
        const float b = (y * pg.x - x * pg.y) / det;
        const float c = 1.0f - a - b;
        if (c < 0.0f)
        {
            weights[g] = a / (a + b);
            weights[f] = b / (a + b);
            m = 0.0f;
        }
        else if (c > 1.0f)
            m = 1.0f;
        else
        {
            weights[g] = a;
            weights[f] = b;
            m = c;
        }
    }
    if (centre >= 0)
        weights[centre] = m;
    else
        for (uint32_t i = 0; i < n; i++)
            weights[i] += m / float(n);
}

float GetWeightFreeformDirectional(const Blend2dDataConstant& data, const Vector2f* vectors, uint32_t i, uint32_t j,
                                   const Vector2f& input)
{
    const uint32_t n = data.m_ChildPositionsCount;
    const uint32_t pair = j * n + i;
    float px = data.m_ChildPairVectors[pair].x;
    const float py = data.m_ChildPairVectors[pair].y;
    float a = vectors[i].x;
    const float b = vectors[i].y * data.m_ChildPairFactors[pair];
    if (AtOrigin(data.m_ChildPositions[i]))
        px = vectors[j].x;
    else if (AtOrigin(data.m_ChildPositions[j]))
        px = vectors[i].x;
    else if (px == 0.0f || AtOrigin(input))
        a = px;
    const float denominator = px * px + py * py;
    // Two children on one spot bound nothing.
    if (!(denominator > 0.0f))
        return 1.0f;
    return 1.0f - (px * a + py * b) / denominator;
}

void GetWeightsFreeformDirectional(const Blend2dDataConstant& data, float* weights, int32_t* crop, Vector2f* vectors,
                                   float x, float y, bool cropMode)
{
    const uint32_t n = data.m_ChildPositionsCount;
    if (n == 0)
        return;
    const Vector2f input(x, y);
    const float r = Length(input);
    for (uint32_t i = 0; i < n; i++)
    {
        const Vector2f& p = data.m_ChildPositions[i];
        float angle = 0.0f;
        if (!AtOrigin(p) && !AtOrigin(input))
        {
            const float c = Dot(p, input) / (Length(p) * r);
            angle = std::acos(std::clamp(c, -1.0f, 1.0f));
            if (p.x * y - p.y * x < 0.0f)
                angle = -angle;
        }
        vectors[i] = Vector2f(angle, r - data.m_ChildMagnitudes[i]);
    }
    for (uint32_t i = 0; i < n; i++)
    {
        float h = 1.0f - std::fabs(vectors[i].x) / kPi;
        if (cropMode)
        {
            int32_t best = -1;
            for (uint32_t j = 0; j < n; j++)
            {
                if (j == i)
                    continue;
                const float w = GetWeightFreeformDirectional(data, vectors, i, j, input);
                if (w <= 0.0f)
                {
                    best = -1;
                    break;
                }
                if (w < h)
                {
                    h = w;
                    best = int32_t(j);
                }
            }
            crop[i] = best;
            continue;
        }
        const Blend2dNeighborList& list = data.m_ChildNeighborLists[i];
        for (uint32_t m = 0; m < list.m_Count; m++)
        {
            const float w = GetWeightFreeformDirectional(data, vectors, i, list.m_NeighborArray[m], input);
            if (w <= 0.0f)
            {
                h = 0.0f;
                break;
            }
            h = std::min(h, w);
        }
        weights[i] = h;
    }
    if (!cropMode)
        Normalise(weights, n);
}

void GetWeightsFreeformCartesian(const Blend2dDataConstant& data, float* weights, int32_t* crop, Vector2f* vectors,
                                 float x, float y, bool cropMode)
{
    const uint32_t n = data.m_ChildPositionsCount;
    if (n == 0)
        return;
    for (uint32_t i = 0; i < n; i++)
        vectors[i] = Vector2f(x - data.m_ChildPositions[i].x, y - data.m_ChildPositions[i].y);
    auto limit = [&](uint32_t i, uint32_t j) {
        const uint32_t pair = j * n + i;
        return 1.0f - Dot(vectors[i], data.m_ChildPairVectors[pair]) * data.m_ChildPairFactors[pair];
    };
    for (uint32_t i = 0; i < n; i++)
    {
        float h = 1.0f;
        if (cropMode)
        {
            int32_t best = -1;
            for (uint32_t j = 0; j < n; j++)
            {
                if (j == i)
                    continue;
                const float w = limit(i, j);
                if (w <= 0.0f)
                {
                    best = -1;
                    break;
                }
                if (w < h)
                {
                    h = w;
                    best = int32_t(j);
                }
            }
            crop[i] = best;
            continue;
        }
        const Blend2dNeighborList& list = data.m_ChildNeighborLists[i];
        for (uint32_t m = 0; m < list.m_Count; m++)
        {
            const uint32_t j = list.m_NeighborArray[m];
            if (j == i)
                continue;
            const float w = limit(i, j);
            if (w < 0.0f)
            {
                h = 0.0f;
                break;
            }
            h = std::min(h, w);
        }
        weights[i] = h;
    }
    if (!cropMode)
        Normalise(weights, n);
}

void GetWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights, float x, float y)
{
    switch (node.m_BlendType)
    {
        case kBlend1d:
            if (const Blend1dDataConstant* d = node.m_Blend1dData.Get())
                GetWeights1d(*d, weights, x);
            break;
        case kBlend2dSimpleDirectional:
            if (const Blend2dDataConstant* d = node.m_Blend2dData.Get())
                GetWeightsSimpleDirectional(*d, weights, workspace.m_CropArray, workspace.m_ChildVectors, x, y, false);
            break;
        case kBlend2dFreeformDirectional:
            if (const Blend2dDataConstant* d = node.m_Blend2dData.Get())
                GetWeightsFreeformDirectional(*d, weights, workspace.m_CropArray, workspace.m_ChildVectors, x, y, false);
            break;
        case kBlend2dFreeformCartesian:
            if (const Blend2dDataConstant* d = node.m_Blend2dData.Get())
                GetWeightsFreeformCartesian(*d, weights, workspace.m_CropArray, workspace.m_ChildVectors, x, y, false);
            break;
        case kBlendDirect:
            if (const BlendDirectDataConstant* d = node.m_BlendDirectData.Get())
                std::fill(weights, weights + d->m_ChildBlendParameterIDsCount, 0.0f);
            break;
        default:
            break;
    }
}

// [SECTION] Evaluation

void EvaluateBlendTree(const BlendTreeConstant& constant, const BlendTreeInput& input, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace, const AnimationSet* animationSet)
{
    for (uint32_t i = 0; i < output.m_LeafCapacity; i++)
        output.m_LeafArray[i].m_ClipIndex = -1;
    output.m_Duration = 0.0f;
    if (constant.m_NodeCount > 0)
        workspace.m_NodeWeights[0] = 1.0f;

    float weightSum = 0.0f;
    uint32_t ordinal = 0, written = 0;
    float* factors = workspace.m_ChildWeights;
    for (uint32_t k = 0; k < constant.m_NodeCount; k++)
    {
        const BlendTreeNodeConstant& node = *constant.m_NodeArray[k];
        const float w = workspace.m_NodeWeights[k];
        if (node.m_ClipIndex != -1)
        {
            if (w > 0.0f)
            {
                if (written < output.m_LeafCapacity)
                {
                    BlendTreeLeafOutput& leaf = output.m_LeafArray[written++];
                    leaf.m_Weight = w;
                    leaf.m_ClipIndex = node.m_ClipIndex;
                    leaf.m_SpeedScale = node.m_DurationScale != 0.0f ? 1.0f / node.m_DurationScale : 1.0f;
                    leaf.m_Mirror = node.m_Mirror;
                    leaf.m_CycleOffset = node.m_CycleOffset;
                    leaf.m_LeafOrdinal = ordinal;
                }
                output.m_Duration += w * std::fabs(ClipLength(animationSet, node.m_ClipIndex) * node.m_DurationScale);
                weightSum += w;
            }
            ordinal++;
            continue;
        }
        const uint32_t children = node.m_ChildCount;
        if (children == 0)
            continue;

        // Every rule writes all its factors: a missing parameter reads 0 and an unknown rule gives 0,
        // so no child inherits the factors of the node before.
        bool found = false;
        switch (node.m_BlendType)
        {
            case kBlend1d:
            case kBlend2dSimpleDirectional:
            case kBlend2dFreeformDirectional:
            case kBlend2dFreeformCartesian:
            {
                std::fill(factors, factors + children, 0.0f);
                const float x = ReadParameter(input, node.m_BlendParameterID, found);
                const float y = node.m_BlendType == kBlend1d ? 0.0f : ReadParameter(input, node.m_BlendParameterYID, found);
                GetWeights(node, workspace, factors, x, y);
                break;
            }
            case kBlendDirect:
            {
                const BlendDirectDataConstant* d = node.m_BlendDirectData.Get();
                float sum = 0.0f;
                for (uint32_t j = 0; j < children; j++)
                {
                    const uint32_t id = d != nullptr && j < d->m_ChildBlendParameterIDsCount ? d->m_ChildBlendParameterIDs[j] : kNone;
                    const float value = ReadParameter(input, id, found);
                    factors[j] = std::max(0.0f, value);
                    sum += value;
                }
                if (d != nullptr && d->m_NormalizeWeights && sum > 1.0f)
                    for (uint32_t j = 0; j < children; j++)
                        factors[j] /= sum;
                break;
            }
            default:
                std::fill(factors, factors + children, 0.0f);
                break;
        }
        for (uint32_t j = 0; j < children; j++)
            workspace.m_NodeWeights[node.m_ChildIndices[j]] = w * factors[j];
    }
    if (weightSum == 0.0f)
        output.m_Duration = 1.0f;
    else if (weightSum < 1.0f)
        output.m_Duration /= weightSum;
}
}
}
