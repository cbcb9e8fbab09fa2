#pragma once
// IndexList: scene node indices that culling filters in place (survivors keep their order at the
// front and size drops); it never grows. RendererCullData: one renderer list as culling sees it.

#include <cstdint>

class AABB;
struct SceneNode;

struct IndexList
{
    int32_t* indices = nullptr;
    int32_t size = 0;
    int32_t reservedSize = 0;

    int32_t& operator[](int i) { return indices[i]; }
    int32_t operator[](int i) const { return indices[i]; }
};

// n entries under "TempAlloc", 16-byte aligned, size 0.
void InitIndexList(IndexList& list, int n);
void DestroyIndexList(IndexList& list);

struct RendererCullData
{
    const AABB* bounds = nullptr;
    const SceneNode* nodes = nullptr;
    uint32_t rendererCount = 0;
};

// The five renderer lists of culling, in this order.
enum CullingListIndex
{
    kStaticRenderers = 0,
    kDynamicRenderers = 1,
    kSceneIntermediateRenderers = 2,
    kCameraIntermediateRenderers = 3,
    kTreeRenderers = 4,
    kVisibleListCount = 5,
};
