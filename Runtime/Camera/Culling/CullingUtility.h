#pragma once
// The inner loops of culling: tests of one scene node (layer, renderer, pending removal, LOD, layer
// distance), filters that rewrite an IndexList in place (survivors keep their order at the front,
// size drops; no filter allocates) and the frustum tests of boxes and spheres. Pure functions of
// their inputs, run inside culling jobs on any thread.

#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/IndexList.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Geometry/AABB.h"

#include <cstdint>

struct SceneCullingParameters;
struct BlockRange;

// Layer in the mask, a renderer, not disabled, and no LOD group or one of its LODs active. A LOD
// reference outside the LOD data fails.
bool IsNodeVisibleFast(const SceneNode& node, const SceneCullingParameters& parameters);
// The layer distance test of the parameters' layerCull mode.
bool IsNodeVisibleSlow(const SceneNode& node, const AABB& bounds, const CullingParameters& parameters);
bool IsNodeVisible(const SceneNode& node, const AABB& bounds, const SceneCullingParameters& parameters);

// Keeps, in order, the listed indices for which pass(index) holds.
template <class Pass>
inline void KeepListedIndices(IndexList& list, Pass pass)
{
    int write = 0;
    for (int i = 0; i < list.size; ++i)
    {
        const int index = list.indices[i];
        if (pass(index))
            list.indices[write++] = index;
    }
    list.size = write;
}

// Joins the survivors of the blocks a list was cut into, each written from its block's first index:
// block 0's stay in place, each later block's move up behind them in order and list.size becomes
// their total. survivors[b] counts block b's; with null survivors, ranges[b].size does.
void CombineBlockSurvivors(IndexList& list, const BlockRange* ranges, const int* survivors, int blockCount);

// Writes every index in [first, end) whose node passes the fast test.
void ProcessIndexListIsNodeVisibleStep1(const SceneCullingParameters& parameters, const SceneNode* nodes, int first,
                                        int end, IndexList& list);
void ProcessIndexListIsNodeVisibleStep2(const CullingParameters& parameters, const SceneNode* nodes,
                                        const AABB* bounds, IndexList& list);
void ProcessIndexListIsNodeVisibleInOut(const SceneCullingParameters& parameters, const SceneNode* nodes,
                                        const AABB* bounds, IndexList& list);
// Keeps the indices whose bounds are not entirely behind any culling plane.
void CullObjectsWithoutUmbra(const CullingParameters& parameters, const AABB* bounds, IndexList& list);
// Writes every index in [first, end) whose bounds pass the same frustum test.
void CullShadowCastersWithoutUmbra(IndexList& list, const CullingParameters& parameters, const AABB* bounds,
                                   int first, int end);
// Spheres are (centre, radius): inside sets `bit` of flags[i]; outside clears it only when
// clearOutside.
void CullBoundingSpheresWithoutUmbra(const CullingParameters& parameters, const Vector4f* spheres, int first, int end,
                                     uint8_t* flags, uint8_t bit, bool clearOutside);
