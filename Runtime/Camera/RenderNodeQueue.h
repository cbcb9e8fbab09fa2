#pragma once
// RenderNodeQueue: the renderers of one frame flattened into render nodes, each with what drawing
// it needs (matrix, bounds, materials, lightmap and probe data, flags) and a block of per-node
// extra data that the renderer's own draw callbacks read. Stand-in of the render loops' queue
// with the fields renderers fill; built and drawn on the main thread.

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
namespace Korvo
{
class Material;
}

// One node of a batch drawn from the queue with the same pass.
struct RenderNodeBatchEntry
{
    int nodeIndex = 0;
    int subsetIndex = 0;
};

typedef void (*RenderNodeDrawCallback)(const RenderNodeQueue& queue, int nodeIndex, const ChannelAssigns& channels,
                                       int subsetIndex);
typedef void (*RenderNodeDrawMultipleCallback)(const RenderNodeQueue& queue, const RenderNodeBatchEntry* entries,
                                               int count, const ChannelAssigns& channels);
typedef void (*RenderNodeCleanupCallback)(RenderNodeQueue& queue, int nodeIndex);

enum RenderNodeFlags : uint32_t
{
    kRenderNodeCastShadows = 1 << 0,
    kRenderNodeShadowsTwoSided = 1 << 1, // cast shadows mode 2
    kRenderNodeReceiveShadows = 1 << 2,
    kRenderNodeAllowsBatching = 1 << 3,
};

struct RenderNode
{
    BaseRenderer* renderer = nullptr;
    Matrix4x4f worldMatrix;
    int transformType = 0;
    AABB worldAABB;
    AABB localAABB;
    int layer = 0;
    uint32_t sortingKey = 0;
    uint8_t rendererType = 0;
    uint32_t flags = 0; // RenderNodeFlags
    // Materials and their subsets: materialCount entries from firstMaterial of the queue's arrays.
    int firstMaterial = 0;
    int materialCount = 0;
    int lightmapIndex = -1;
    Vector4f lightmapST = Vector4f(1, 1, 0, 0);
    int lightProbeUsage = 0;
    int reflectionProbeUsage = 0;
    int probeAnchorInstanceID = 0;
    ShaderPropertySheet* customProperties = nullptr; // one reference held by the queue
    uint32_t meshIDSmall = 0;
    int staticBatchIndex = 0;
    // Per-node extra data (an offset into the queue's block, so it survives growth).
    uint32_t extraDataOffset = 0;
    uint32_t extraDataSize = 0;
    RenderNodeDrawCallback drawCallback = nullptr;
    RenderNodeDrawMultipleCallback drawMultipleCallback = nullptr;
    RenderNodeCleanupCallback cleanupCallback = nullptr;
};

class RenderNodeQueue
{
public:
    RenderNodeQueue() = default;
    ~RenderNodeQueue() { Clear(); }
    RenderNodeQueue(const RenderNodeQueue&) = delete;
    RenderNodeQueue& operator=(const RenderNodeQueue&) = delete;

    // A new default node; its index.
    int AddNode();
    int GetNodeCount() const { return int(m_Nodes.size()); }
    RenderNode& GetNode(int index) { return m_Nodes[size_t(index)]; }
    const RenderNode& GetNode(int index) const { return m_Nodes[size_t(index)]; }

    // Appends the renderer's materials and subset indices for a node.
    void SetNodeMaterials(RenderNode& node, const BaseRenderer& renderer);
    PPtr<Korvo::Material> GetMaterial(const RenderNode& node, int i) const
    {
        return m_Materials[size_t(node.firstMaterial + i)];
    }
    int GetSubsetIndex(const RenderNode& node, int i) const { return m_SubsetIndices[size_t(node.firstMaterial + i)]; }

    // Reserves size bytes of extra data for the node (growing the block by doubling its capacity,
    // or to the size needed when that is more) and returns them.
    void* AllocateExtraData(RenderNode& node, size_t size);
    // The node's extra data; null when it has none.
    const void* GetExtraData(const RenderNode& node) const
    {
        return node.extraDataSize == 0 ? nullptr : m_ExtraData.data() + node.extraDataOffset;
    }
    void* GetExtraData(const RenderNode& node)
    {
        return node.extraDataSize == 0 ? nullptr : m_ExtraData.data() + node.extraDataOffset;
    }
    size_t GetExtraDataSize() const { return m_ExtraData.size(); }
    size_t GetExtraDataCapacity() const { return m_ExtraData.capacity(); }

    // Runs every node's clean-up callback, drops the held property sheets and empties the queue.
    void Clear();

private:
    dynamic_array<RenderNode> m_Nodes = dynamic_array<RenderNode>(kMemRenderer);
    dynamic_array<PPtr<Korvo::Material>> m_Materials = dynamic_array<PPtr<Korvo::Material>>(kMemRenderer);
    dynamic_array<int> m_SubsetIndices = dynamic_array<int>(kMemRenderer);
    dynamic_array<uint8_t> m_ExtraData = dynamic_array<uint8_t>(kMemRenderer);
};
