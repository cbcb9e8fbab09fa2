#include "Runtime/Camera/RenderNodeQueue.h"

#include "Runtime/Camera/CameraUtil.h"

#include "Runtime/Geometry/BaseRenderer.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>

int RenderNodeQueue::AddNode()
{
    m_Nodes.push_back(RenderNode());
    return int(m_Nodes.size()) - 1;
}

void RenderNodeQueue::SetNodeMaterials(RenderNode& node, const BaseRenderer& renderer)
{
    node.firstMaterial = int(m_Materials.size());
    node.materialCount = renderer.GetMaterialCount();
    for (int i = 0; i < node.materialCount; ++i)
    {
        m_Materials.push_back(renderer.GetMaterial(i));
        m_SubsetIndices.push_back(renderer.GetSubsetIndex(i));
    }
}

void* RenderNodeQueue::AllocateExtraData(RenderNode& node, size_t size)
{
    const size_t offset = m_ExtraData.size();
    const size_t needed = offset + size;
    if (needed > m_ExtraData.capacity())
        m_ExtraData.reserve(std::max(m_ExtraData.capacity() * 2, needed));
    m_ExtraData.resize_uninitialized(needed);
    node.extraDataOffset = uint32_t(offset);
    node.extraDataSize = uint32_t(size);
    return m_ExtraData.data() + offset;
}

void RenderNodeQueue::Clear()
{
    for (int i = 0; i < int(m_Nodes.size()); ++i)
    {
        RenderNode& node = m_Nodes[size_t(i)];
        if (node.cleanupCallback)
            node.cleanupCallback(*this, i);
        if (node.customProperties)
            node.customProperties->Release();
        node.customProperties = nullptr;
    }
    m_Nodes.clear();
    m_Materials.clear();
    m_SubsetIndices.clear();
    m_ExtraData.clear();
}

int BaseRenderer::FlattenToRenderQueue(RenderNodeQueue& queue)
{
    UpdateTransformInfoIfDirty();
    const int index = queue.AddNode();
    RenderNode& node = queue.GetNode(index);
    node.renderer = this;
    node.worldMatrix = m_TransformInfo.worldMatrix;
    node.transformType = m_TransformInfo.transformType;
    node.worldAABB = m_TransformInfo.worldAABB;
    node.localAABB = m_TransformInfo.localAABB;
    node.layer = GetLayer();
    node.sortingKey = m_SortingKey;
    node.rendererType = m_RendererType;
    node.flags = (m_CastShadows != 0 ? kRenderNodeCastShadows : 0u) |
                 (m_CastShadows == 2 ? kRenderNodeShadowsTwoSided : 0u) |
                 (m_ReceiveShadows != 0 ? kRenderNodeReceiveShadows : 0u) |
                 (AllowsBatching() ? kRenderNodeAllowsBatching : 0u);
    queue.SetNodeMaterials(node, *this);
    node.lightmapIndex = GetLightmapIndex();
    node.lightmapST = m_LightmapST;
    node.lightProbeUsage = m_LightProbeUsage;
    node.reflectionProbeUsage = m_ReflectionProbeUsage;
    node.probeAnchorInstanceID = m_ProbeAnchor.GetInstanceID();
    if (m_CustomProperties)
    {
        m_CustomProperties->AddRef();
        node.customProperties = m_CustomProperties;
    }
    return index;
}
