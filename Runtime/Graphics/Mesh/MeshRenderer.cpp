#include "Runtime/Graphics/Mesh/MeshRenderer.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/BatchRendering.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <new>

KORVO_IMPLEMENT_CLASS_INIT(MeshRenderer, false, &MeshRenderer::InitializeClass, nullptr, nullptr)

namespace
{
void QueryBatch(BaseRenderer* renderer, Mesh*& mesh, Mesh*& additionalStreams, int& staticBatchIndex)
{
    const MeshRenderer* meshRenderer = static_cast<MeshRenderer*>(renderer);
    mesh = meshRenderer->GetMeshUsedForRendering();
    additionalStreams = meshRenderer->GetAdditionalVertexStreams();
    staticBatchIndex = meshRenderer->GetMeshStaticBatchIndex();
}

// Linking the mesh renderer lets the batches read mesh renderers (a pointer store, no construction).
struct BatchQueryInstaller
{
    BatchQueryInstaller() { SetMeshRendererBatchQuery(&QueryBatch); }
} s_BatchQueryInstaller;
} // namespace

// The mesh's messages to its users.
struct MeshRendererMessages
{
    static MeshRenderer& Of(void* receiver) { return *static_cast<MeshRenderer*>(static_cast<Object*>(receiver)); }
    static void DidModify(void* receiver, int, MessageData&)
    {
        MeshRenderer& renderer = Of(receiver);
        renderer.m_TransformDirty = true;
        renderer.BoundsChanged();
    }
    static void DidDelete(void* receiver, int, MessageData&) { Of(receiver).m_CachedMesh = nullptr; }
};

void MeshRenderer::InitializeClass()
{
    Korvo::GameObject::RegisterMessageHandler(kClassID, kDidModifyBounds, &MeshRendererMessages::DidModify,
                                              kMessageParameterNone);
    Korvo::GameObject::RegisterMessageHandler(kClassID, kDidModifyMesh, &MeshRendererMessages::DidModify,
                                              kMessageParameterNone);
    Korvo::GameObject::RegisterMessageHandler(kClassID, kDidDeleteMesh, &MeshRendererMessages::DidDelete,
                                              Mesh::GetClassIDStatic());
}

MeshRenderer::MeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Renderer(kRendererMesh, label, mode), m_MeshNode(this)
{
}

MeshRenderer::~MeshRenderer() { m_MeshNode.RemoveFromList(); }

void MeshRenderer::MainThreadCleanup()
{
    m_MeshNode.RemoveFromList();
    m_CachedMesh = nullptr;
    Super::MainThreadCleanup();
}

void MeshRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateCachedMesh();
}

void MeshRenderer::Deactivate(DeactivateOperation operation) { Super::Deactivate(operation); }

// [SECTION] Meshes

void MeshRenderer::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh;
    if (mesh == m_CachedMesh)
        return;
    // A mesh change ends any static batch membership.
    if (m_CachedMesh != nullptr)
        ClearSubsetIndices();
    m_CachedMesh = mesh;
    m_TransformDirty = true;
    BoundsChanged();
    m_MeshNode.RemoveFromList();
    if (mesh != nullptr)
        mesh->AddObjectUser(m_MeshNode);
}

void MeshRenderer::SetAdditionalVertexStreams(Mesh* mesh) { m_AdditionalVertexStreams = PPtr<Mesh>(mesh); }

Mesh* MeshRenderer::GetAdditionalVertexStreams() const { return m_AdditionalVertexStreams; }

int MeshRenderer::GetMeshStaticBatchIndex() const
{
    return m_CachedMesh != nullptr && !m_SubsetIndices.empty() ? m_CachedMesh->GetInstanceID() : 0;
}

uint32_t MeshRenderer::GetMeshIDSmall() const { return m_CachedMesh != nullptr ? m_CachedMesh->GetMeshID() : 0; }

// [SECTION] Bounds

void MeshRenderer::UpdateLocalAABB()
{
    AABB& local = m_TransformInfo.localAABB;
    if (m_CachedMesh == nullptr)
    {
        local = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return;
    }
    const Mesh& mesh = *m_CachedMesh;
    if (m_SubsetIndices.empty() || mesh.GetSubMeshCount() == 0)
    {
        local = mesh.GetLocalAABB();
        return;
    }
    // Subset indices are clamped to the mesh's sub-meshes: stored ones may name more than it has.
    if (GetMaterialCount() == 1)
    {
        local = mesh.GetSubMeshFast(mesh.GetSubMeshIndex(GetSubsetIndex(0))).localAABB;
        return;
    }
    MinMaxAABB box;
    for (int i = 0; i < GetMaterialCount(); ++i)
    {
        const AABB& part = mesh.GetSubMeshFast(mesh.GetSubMeshIndex(GetSubsetIndex(i))).localAABB;
        box.Encapsulate(part.GetMin());
        box.Encapsulate(part.GetMax());
    }
    local = box.IsValid() ? AABB(box) : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

// [SECTION] Drawing

void MeshRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    if (m_CachedMesh == nullptr)
        return;
    if (m_CustomProperties != nullptr)
        GetGfxDevice().SetShaderPropertiesShared(*m_CustomProperties);
    DrawUtil::DrawMeshRaw(channels, *m_CachedMesh, subsetIndex, GetAdditionalVertexStreams());
}

void MeshRenderer::RenderMultiple(const RenderMultipleMeshEntry* entries, int count, const ChannelAssigns& channels,
                                  bool mayBatch)
{
    RenderMultipleMeshes(entries, count, channels, mayBatch);
}

int MeshRenderer::AddAsRenderNode(RenderNodeQueue& queue, int userA, int userB, int overrideTagID)
{
    if (m_CachedMesh == nullptr)
        return -1;
    if (m_CachedMesh->GetVerticesDirty() || m_CachedMesh->GetIndicesDirty())
        m_CachedMesh->CreateMesh();
    const int index = FlattenToRenderQueue(queue, *this, userA, userB, overrideTagID);
    RenderNode& node = queue.GetNode(index);
    node.rendererType = kRendererMesh;
    node.meshIDSmall = GetMeshIDSmall();
    node.staticBatchIndex = GetMeshStaticBatchIndex();
    MeshRenderingData* data = new (queue.AllocateExtraData(node, sizeof(MeshRenderingData))) MeshRenderingData();
    data->Init(*m_CachedMesh, GetAdditionalVertexStreams(), GetInstanceID(), nullptr);
    node.drawCallback = &DrawUtil::DrawMeshRawFromNodeQueue;
    node.drawMultipleCallback = &RenderMultipleMeshesFromNodeQueue;
    node.cleanupCallback = &DrawUtil::CleanupDrawMeshRawFromNodeQueue;
    return index;
}

// [SECTION] Serialization

template <class TransferFunction>
void MeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AdditionalVertexStreams, "m_AdditionalVertexStreams", 1);
}

template void MeshRenderer::Transfer(StreamedBinaryWrite<false>&);
template void MeshRenderer::Transfer(StreamedBinaryWrite<true>&);
template void MeshRenderer::Transfer(StreamedBinaryRead<false>&);
template void MeshRenderer::Transfer(StreamedBinaryRead<true>&);
template void MeshRenderer::Transfer(RemapPPtrTransfer&);
template void MeshRenderer::Transfer(ProxyTransfer&);
template void MeshRenderer::Transfer(SafeBinaryRead&);

KORVO_IMPLEMENT_SERIALIZE(MeshRenderer)
