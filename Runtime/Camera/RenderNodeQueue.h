#pragma once
// RenderNodeQueue: a set of renderers flattened into render nodes, each with what drawing it needs
// (matrix, bounds, lightmap and probe data, flags, callbacks) so that draw code and jobs never touch
// the renderers. The per-material data of every node (shared material data with its override tag,
// then the sub-mesh indices) and the renderers' own extra data live in one byte buffer addressed by
// offsets, so a queue is two allocations however many nodes it holds. Filled on the main thread;
// read concurrently afterwards; Cleanup releases what the nodes acquired.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

#include <cstddef>
#include <cstdint>

class BaseRenderer;
class ChannelAssigns;
class RenderNodeQueue;
class ShaderPropertySheet;
class SharedMaterialData;

// One node of a batch drawn from the queue with the same pass.
struct RenderNodeBatchEntry
{
    int nodeIndex = 0;
    int subsetIndex = 0;
};

typedef void (*RenderNodeDrawCallback)(const RenderNodeQueue& queue, int nodeIndex, const ChannelAssigns& channels,
                                       int subsetIndex);
// mayBatch false: the nodes are not merged into dynamic batches.
typedef void (*RenderNodeDrawMultipleCallback)(const RenderNodeQueue& queue, const RenderNodeBatchEntry* entries,
                                               int count, const ChannelAssigns& channels, bool mayBatch);
typedef void (*RenderNodeCleanupCallback)(RenderNodeQueue& queue, int nodeIndex);

// The two lightmap indices of a renderer: 0xFFFF none, 0xFFFE a marker, up to 0xFFFD an index.
struct LightmapIndices
{
    uint16_t baked = 0xFFFF;
    uint16_t realtime = 0xFFFF;
};

// One material of a node: its shared data (one reference held by the queue) and override tag.
struct RenderNodeMaterial
{
    SharedMaterialData* sharedMaterialData = nullptr;
    int32_t overrideTag = -1;
};

enum RenderNodeFlags : uint32_t
{
    kRenderNodeAllowsBatching = 1 << 0,
    kRenderNodeShadowsTwoSided = 1 << 1, // cast shadows mode 2
    kRenderNodeReceiveShadows = 1 << 2,
    kRenderNodeCastShadows = 1 << 3, // any mode but 0
};

struct RenderNode
{
    int userA = -1, userB = -1; // the two integers given to AddAsRenderNode
    Matrix4x4f worldMatrix;
    int transformType = 0;
    int materialCount = 0;
    uint32_t customPropsHash = 0; // 0 without a property block
    uint32_t meshIDSmall = 0;     // mesh identification of mesh renderers
    int staticBatchIndex = 0;
    Vector4f lightmapST[2] = {Vector4f(1, 1, 0, 0), Vector4f(1, 1, 0, 0)}; // baked, realtime
    LightmapIndices lightmapIndex;
    int reflectionProbeUsage = 0;
    int anchorProbeIndex = -1;      // lookup index of the anchor's reflection probe
    int anchorProbeImportance = -1;
    AABB worldAABB; // its centre moved to the probe anchor when there is one
    AABB localAABB;
    uint32_t materialsOffset = 0;     // materialCount RenderNodeMaterial entries in the additional data
    uint32_t subsetIndicesOffset = 0; // materialCount int32 sub-mesh indices
    int rendererDataOffset = -1;      // the renderer's own data, -1 none
    uint32_t extraDataSize = 0;
    RenderNodeDrawCallback drawCallback = nullptr; // null: BaseRenderer::Render
    RenderNodeDrawMultipleCallback drawMultipleCallback = nullptr;
    RenderNodeCleanupCallback cleanupCallback = nullptr;
    uint32_t flags = 0; // RenderNodeFlags
    int rendererType = 0;
    int isRenderable = 0; // 1 for a camera renderable's node
    int layer = 0;
    uint32_t sortingKey = 0;
    int lightProbeUsage = 0;
    BaseRenderer* renderer = nullptr; // or the Renderable of a renderable node
    ShaderPropertySheet* customProperties = nullptr; // one reference held by the queue
};

class RenderNodeQueue
{
public:
    explicit RenderNodeQueue(MemLabelIdentifier label = kMemRenderer) : m_Nodes(label), m_AdditionalData(label) {}
    ~RenderNodeQueue() { Cleanup(); }
    RenderNodeQueue(const RenderNodeQueue&) = delete;
    RenderNodeQueue& operator=(const RenderNodeQueue&) = delete;

    // A new default node; its index.
    int AddNode();
    int GetNodeCount() const { return int(m_Nodes.size()); }
    RenderNode& GetNode(int index) { return m_Nodes[size_t(index)]; }
    const RenderNode& GetNode(int index) const { return m_Nodes[size_t(index)]; }

    const RenderNodeMaterial& GetMaterial(const RenderNode& node, int i) const
    {
        return reinterpret_cast<const RenderNodeMaterial*>(m_AdditionalData.data() + node.materialsOffset)[i];
    }
    int GetSubsetIndex(const RenderNode& node, int i) const
    {
        return reinterpret_cast<const int32_t*>(m_AdditionalData.data() + node.subsetIndicesOffset)[i];
    }

    // Grows the additional data by size bytes, rounded up to 16 so every block stays aligned for
    // any record (capacity at least doubling); returns the previous length.
    uint32_t ReserveAdditionalData(size_t size);
    template <class T>
    T* GetAdditionalDataAt(uint32_t offset)
    {
        return reinterpret_cast<T*>(m_AdditionalData.data() + offset);
    }
    // Reserves size bytes of renderer data for the node and returns them.
    void* AllocateExtraData(RenderNode& node, size_t size);
    // The node's renderer data; null when it has none.
    const void* GetExtraData(const RenderNode& node) const
    {
        return node.rendererDataOffset < 0 ? nullptr : m_AdditionalData.data() + node.rendererDataOffset;
    }
    void* GetExtraData(const RenderNode& node)
    {
        return node.rendererDataOffset < 0 ? nullptr : m_AdditionalData.data() + node.rendererDataOffset;
    }
    size_t GetExtraDataSize() const { return m_AdditionalData.size(); }
    size_t GetExtraDataCapacity() const { return m_AdditionalData.capacity(); }

    // Per node in order: its clean-up callback, its property block, its materials' shared data;
    // then both arrays are emptied and freed.
    void Cleanup();
    void Clear() { Cleanup(); }

private:
    dynamic_array<RenderNode> m_Nodes;
    dynamic_array<uint8_t, 16> m_AdditionalData;
};
