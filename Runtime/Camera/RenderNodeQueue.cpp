#include "Runtime/Camera/RenderNodeQueue.h"

#include "Runtime/Camera/RendererLookups.h"
#include "Runtime/Geometry/BaseRenderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <new>

namespace
{
const size_t kAdditionalDataAlignment = 16;
}

int RenderNodeQueue::AddNode()
{
    m_Nodes.push_back(RenderNode());
    return int(m_Nodes.size()) - 1;
}

uint32_t RenderNodeQueue::ReserveAdditionalData(size_t size)
{
    const size_t offset = m_AdditionalData.size();
    const size_t needed = offset + ((size + kAdditionalDataAlignment - 1) & ~(kAdditionalDataAlignment - 1));
    if (needed > m_AdditionalData.capacity())
        m_AdditionalData.reserve(std::max(m_AdditionalData.capacity() * 2, needed));
    m_AdditionalData.resize_uninitialized(needed);
    return uint32_t(offset);
}

void* RenderNodeQueue::AllocateExtraData(RenderNode& node, size_t size)
{
    node.rendererDataOffset = int(ReserveAdditionalData(size));
    node.extraDataSize = uint32_t(size);
    return m_AdditionalData.data() + node.rendererDataOffset;
}

void RenderNodeQueue::Cleanup()
{
    for (int i = 0; i < int(m_Nodes.size()); ++i)
    {
        RenderNode& node = m_Nodes[size_t(i)];
        if (node.cleanupCallback)
            node.cleanupCallback(*this, i);
        if (node.customProperties)
            node.customProperties->Release();
        node.customProperties = nullptr;
        for (int m = 0; m < node.materialCount; ++m)
            if (SharedMaterialData* data = GetMaterial(node, m).sharedMaterialData)
                data->Release();
        node.materialCount = 0;
    }
    m_Nodes.clear();
    m_Nodes.shrink_to_fit();
    m_AdditionalData.clear();
    m_AdditionalData.shrink_to_fit();
}

int BaseRenderer::FlattenToRenderQueue(RenderNodeQueue& queue, BaseRenderer& renderer, int userA, int userB,
                                       int overrideTagID)
{
    const int index = queue.AddNode();
    renderer.UpdateTransformInfoIfDirty();
    const TransformInfo& info = renderer.m_TransformInfo;
    const int materialCount = renderer.GetMaterialCount();
    {
        RenderNode& node = queue.GetNode(index);
        node.userA = userA;
        node.userB = userB;
        node.worldMatrix = info.worldMatrix;
        node.transformType = info.transformType;
        node.worldAABB = info.worldAABB;
        node.localAABB = info.localAABB;
        node.materialCount = materialCount;
        node.lightmapST[0] = renderer.m_LightmapST;
        node.lightmapST[1] = renderer.m_LightmapSTDynamic;
        node.lightmapIndex.baked = renderer.m_LightmapIndex;
        node.lightmapIndex.realtime = renderer.m_LightmapIndexDynamic;
        node.reflectionProbeUsage = renderer.m_ReflectionProbeUsage;
        node.lightProbeUsage = renderer.m_LightProbeUsage;
        node.rendererType = renderer.m_RendererType;
        node.isRenderable = 0;
        node.renderer = &renderer;
        node.layer = renderer.GetLayer();
        node.sortingKey = renderer.m_SortingKey;

        node.anchorProbeIndex = -1;
        node.anchorProbeImportance = -1;
        if (Transform* anchor = renderer.m_ProbeAnchor)
        {
            AnchorProbe probe;
            if (FindProbeFromAnchor(*anchor, node.worldAABB, probe))
            {
                node.anchorProbeIndex = probe.lookupIndex;
                node.anchorProbeImportance = probe.importance;
            }
        }

        node.flags = (renderer.AllowsBatching() ? kRenderNodeAllowsBatching : 0u) |
                     (renderer.m_CastShadows == 2 ? kRenderNodeShadowsTwoSided : 0u) |
                     (renderer.m_ReceiveShadows != 0 ? kRenderNodeReceiveShadows : 0u) |
                     (renderer.m_CastShadows != 0 ? kRenderNodeCastShadows : 0u);
    }

    // Growing the buffer never moves the nodes, but take the node again after the reservations.
    const uint32_t materialsOffset = queue.ReserveAdditionalData(sizeof(RenderNodeMaterial) * size_t(materialCount));
    const uint32_t subsetsOffset = queue.ReserveAdditionalData(sizeof(int32_t) * size_t(materialCount));
    RenderNode& node = queue.GetNode(index);
    node.materialsOffset = materialsOffset;
    node.subsetIndicesOffset = subsetsOffset;
    RenderNodeMaterial* materials = queue.GetAdditionalDataAt<RenderNodeMaterial>(materialsOffset);
    int32_t* subsets = queue.GetAdditionalDataAt<int32_t>(subsetsOffset);
    for (int i = 0; i < materialCount; ++i)
    {
        Korvo::Material* material = renderer.GetMaterial(i);
        int overrideTag = -1;
        if (material == nullptr)
            material = Korvo::Material::GetDefault();
        else
            overrideTag = material->GetOverrideTag(overrideTagID);
        RenderNodeMaterial* entry = new (materials + i) RenderNodeMaterial();
        entry->sharedMaterialData = material != nullptr ? material->AcquireSharedMaterialData() : nullptr;
        entry->overrideTag = overrideTag;
        subsets[i] = renderer.GetSubsetIndex(i);
    }

    node.rendererDataOffset = -1;
    node.extraDataSize = 0;
    node.drawCallback = nullptr;
    node.drawMultipleCallback = nullptr;
    node.cleanupCallback = nullptr;
    if (ShaderPropertySheet* properties = renderer.m_CustomProperties)
    {
        properties->AddRef();
        node.customProperties = properties;
        node.customPropsHash = properties->GetHash();
    }
    return index;
}
