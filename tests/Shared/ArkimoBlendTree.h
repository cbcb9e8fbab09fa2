#pragma once
// Blend trees and float parameters for the evaluator's tests, fuzzer and benchmarks. Nodes are
// added parent first; 2D nodes get their pair data and full neighbour lists prepared here.

#include "Runtime/arkimo/animation/BlendTree.h"
#include "Runtime/arkimo/generic/CRC32.h"

#include <cmath>
#include <new>
#include <string>
#include <vector>

namespace korvotest
{
struct BlendTreeBuilder
{
    struct NodeRecipe
    {
        uint32_t type = 0;
        uint32_t param = 0, paramY = 0;
        std::vector<uint32_t> children;
        std::vector<float> thresholds;
        std::vector<Vector2f> positions;
        std::vector<uint32_t> directIds;
        bool normalize = false;
        int32_t clip = -1;
        float durationScale = 1.0f, cycleOffset = 0.0f;
        bool mirror = false;
    };
    std::vector<NodeRecipe> nodeRecipes;

    uint32_t Leaf(int32_t clip, float durationScale = 1.0f)
    {
        NodeRecipe s;
        s.clip = clip;
        s.durationScale = durationScale;
        nodeRecipes.push_back(s);
        return uint32_t(nodeRecipes.size() - 1);
    }
    uint32_t Node1d(uint32_t param, std::vector<float> thresholds)
    {
        NodeRecipe s;
        s.type = arkimo::animation::kBlend1d;
        s.param = param;
        s.thresholds = std::move(thresholds);
        nodeRecipes.push_back(s);
        return uint32_t(nodeRecipes.size() - 1);
    }
    uint32_t Node2d(uint32_t type, uint32_t px, uint32_t py, std::vector<Vector2f> positions)
    {
        NodeRecipe s;
        s.type = type;
        s.param = px;
        s.paramY = py;
        s.positions = std::move(positions);
        nodeRecipes.push_back(s);
        return uint32_t(nodeRecipes.size() - 1);
    }
    uint32_t Direct(std::vector<uint32_t> ids, bool normalize)
    {
        NodeRecipe s;
        s.type = arkimo::animation::kBlendDirect;
        s.directIds = std::move(ids);
        s.normalize = normalize;
        nodeRecipes.push_back(s);
        return uint32_t(nodeRecipes.size() - 1);
    }

    template <class T>
    static T* Array(arkimo::memory::Allocator& alloc, size_t n)
    {
        if (n == 0)
            return nullptr;
        T* p = static_cast<T*>(alloc.Allocate(sizeof(T) * n, 16));
        for (size_t i = 0; i < n; i++)
            new (p + i) T();
        return p;
    }

    // Every array comes from alloc (a chained allocator keeps them in reach of each other).
    arkimo::animation::BlendTreeConstant* Build(arkimo::memory::Allocator& alloc) const
    {
        using namespace arkimo::animation;
        auto* tree = Array<BlendTreeConstant>(alloc, 1);
        auto* nodes = Array<OffsetPtr<BlendTreeNodeConstant>>(alloc, nodeRecipes.size());
        tree->m_NodeCount = uint32_t(nodeRecipes.size());
        tree->m_NodeArray.Reset(nodes);
        for (size_t k = 0; k < nodeRecipes.size(); k++)
        {
            const NodeRecipe& s = nodeRecipes[k];
            auto* node = Array<BlendTreeNodeConstant>(alloc, 1);
            nodes[k].Reset(node);
            node->m_BlendType = s.type;
            node->m_BlendParameterID = s.param;
            node->m_BlendParameterYID = s.paramY;
            node->m_ClipIndex = s.clip;
            node->m_DurationScale = s.durationScale;
            node->m_CycleOffset = s.cycleOffset;
            node->m_Mirror = s.mirror;
            const uint32_t n = uint32_t(s.children.size());
            node->m_ChildCount = n;
            uint32_t* children = Array<uint32_t>(alloc, n);
            for (uint32_t j = 0; j < n; j++)
                children[j] = s.children[j];
            node->m_ChildIndices.Reset(children);
            if (s.clip != -1 || n == 0)
                continue;
            if (s.type == kBlend1d)
            {
                auto* d = Array<Blend1dDataConstant>(alloc, 1);
                float* t = Array<float>(alloc, n);
                for (uint32_t j = 0; j < n && j < s.thresholds.size(); j++)
                    t[j] = s.thresholds[j];
                d->m_ChildThresholdsCount = n;
                d->m_ChildThresholds.Reset(t);
                node->m_Blend1dData.Reset(d);
            }
            else if (s.type == kBlendDirect)
            {
                auto* d = Array<BlendDirectDataConstant>(alloc, 1);
                uint32_t* ids = Array<uint32_t>(alloc, n);
                for (uint32_t j = 0; j < n && j < s.directIds.size(); j++)
                    ids[j] = s.directIds[j];
                d->m_ChildBlendParameterIDsCount = n;
                d->m_ChildBlendParameterIDs.Reset(ids);
                d->m_NormalizeWeights = s.normalize;
                node->m_BlendDirectData.Reset(d);
            }
            else
                node->m_Blend2dData.Reset(Build2d(s, alloc));
        }
        return tree;
    }

    static arkimo::animation::Blend2dDataConstant* Build2d(const NodeRecipe& s, arkimo::memory::Allocator& alloc)
    {
        using namespace arkimo::animation;
        const uint32_t n = uint32_t(s.children.size());
        auto* d = Array<Blend2dDataConstant>(alloc, 1);
        math::float2* p = Array<math::float2>(alloc, n);
        float* mag = Array<float>(alloc, n);
        math::float2* pairs = Array<math::float2>(alloc, size_t(n) * n);
        float* factors = Array<float>(alloc, size_t(n) * n);
        auto* lists = Array<Blend2dNeighborList>(alloc, n);
        for (uint32_t i = 0; i < n; i++)
        {
            p[i] = i < s.positions.size() ? s.positions[i] : Vector2f();
            mag[i] = std::sqrt(p[i].x * p[i].x + p[i].y * p[i].y);
        }
        const bool cartesian = s.type == kBlend2dFreeformCartesian;
        for (uint32_t i = 0; i < n; i++)
        {
            for (uint32_t j = 0; j < n; j++)
            {
                const size_t at = size_t(j) * n + i;
                if (cartesian)
                {
                    const Vector2f v(p[j].x - p[i].x, p[j].y - p[i].y);
                    const float l2 = v.x * v.x + v.y * v.y;
                    pairs[at] = v;
                    factors[at] = l2 > 0.0f ? 1.0f / l2 : 0.0f;
                }
                else
                {
                    float angle = 0.0f;
                    if (mag[i] > 0.0f && mag[j] > 0.0f)
                        angle = std::atan2(p[i].x * p[j].y - p[i].y * p[j].x, p[i].x * p[j].x + p[i].y * p[j].y);
                    const float scale = mag[i] + mag[j] > 0.0f ? 2.0f / (mag[i] + mag[j]) : 0.0f;
                    pairs[at] = Vector2f(angle, (mag[j] - mag[i]) * scale);
                    factors[at] = scale;
                }
            }
            uint32_t* neighbours = Array<uint32_t>(alloc, n > 0 ? n - 1 : 0);
            uint32_t c = 0;
            for (uint32_t j = 0; j < n; j++)
                if (j != i)
                    neighbours[c++] = j;
            lists[i].m_Count = c;
            lists[i].m_NeighborArray.Reset(neighbours);
        }
        d->m_ChildPositionsCount = n;
        d->m_ChildPositions.Reset(p);
        d->m_ChildMagnitudesCount = n;
        d->m_ChildMagnitudes.Reset(mag);
        d->m_ChildPairVectorsCount = n * n;
        d->m_ChildPairVectors.Reset(pairs);
        d->m_ChildPairFactorsCount = n * n;
        d->m_ChildPairFactors.Reset(factors);
        d->m_ChildNeighborListsCount = n;
        d->m_ChildNeighborLists.Reset(lists);
        return d;
    }
};

// Float parameters named by their texts, all zero at first.
struct FloatParameters
{
    arkimo::ValueArrayConstant* constant = nullptr;
    arkimo::ValueArray* values = nullptr;

    FloatParameters(const std::vector<std::string>& names, arkimo::memory::Allocator& alloc)
    {
        constant = arkimo::CreateValueArrayConstant(arkimo::kValueFloat, uint32_t(names.size()), alloc);
        for (size_t i = 0; i < names.size(); i++)
            constant->m_ValueArray[i].m_ID = arkimo::CRC32(names[i].c_str());
        values = arkimo::CreateValueArray(constant, alloc);
    }
    void Set(uint32_t index, float v) { values->m_FloatValues[constant->m_ValueArray[index].m_Index] = v; }
    static uint32_t Id(const char* name) { return arkimo::CRC32(name); }
};
}
