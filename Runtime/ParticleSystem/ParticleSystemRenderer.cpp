#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshTopology.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Graphics/Transform/TransformTransferTraits.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

KORVO_IMPLEMENT_CLASS_INIT(ParticleSystemRenderer, false, &ParticleSystemRenderer::InitializeClass, nullptr,
                           &ParticleSystemRenderer::CleanupClass)

namespace
{
const float kMaxDistanceKey = -1.1920929e-07f;

void OnDidDeleteMeshMessage(void* receiver, int, MessageData& data)
{
    static_cast<ParticleSystemRenderer*>(static_cast<Object*>(receiver))
        ->OnDidDeleteMesh(data.GetObject<Mesh>());
}

VertexDeclaration* ParticleDeclaration(const ChannelAssigns& channels)
{
    MeshVertexFormatManager* formats = GetMeshVertexFormatManager();
    MeshVertexFormat* format =
        formats != nullptr ? formats->GetDefault(ParticleSystemRenderer::kVertexChannels) : nullptr;
    return format != nullptr ? format->GetVertexDeclaration(channels.GetSourceMap(), nullptr) : nullptr;
}

bool SameChunk(const DynamicVBOChunkHandle& a, const DynamicVBOChunkHandle& b)
{
    return a.id == b.id && a.frame == b.frame;
}

// Two renderers draw alike when neither has its own properties or both carry the same values.
bool SameProperties(const ShaderPropertySheet* a, const ShaderPropertySheet* b)
{
    if (a == b)
        return true;
    return a != nullptr && b != nullptr && a->GetHash() == b->GetHash();
}

void DrawBillboardRanges(const DynamicVBOChunkHandle& chunk, const ChannelAssigns& channels,
                         const DynamicVBO::DrawParams* ranges, int count)
{
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    if (count == 0 || !vbo.IsHandleValid(chunk) || chunk.vbPtr == nullptr)
        return;
    vbo.DrawChunk(chunk, channels, ParticleSystemRenderer::kVertexChannels, ParticleDeclaration(channels), ranges,
                  count);
}

// Every particle turned alike: constant start rotation, no rotation modules, equal stored angles.
bool HaveSameRotation(const ParticleSystemNonIncrementalModules& modules, const ParticleSystemParticles& particles)
{
    InitialModule* initial = modules.initial;
    if (initial != nullptr && initial->GetEnabled())
    {
        const int firstAxis = initial->Get3DRotation() ? 0 : 2;
        for (int axis = firstAxis; axis < 3; ++axis)
            if (initial->GetRotationCurve(axis).GetState() != kMMCScalar)
                return false;
    }
    if ((modules.rotation != nullptr && modules.rotation->GetEnabled()) ||
        (modules.rotationBySpeed != nullptr && modules.rotationBySpeed->GetEnabled()))
        return false;
    const size_t n = particles.array_size();
    const int firstAxis = particles.uses3DRotation ? 0 : 2;
    for (int axis = firstAxis; axis < 3; ++axis)
        for (size_t i = 1; i < n; ++i)
            if (particles.rotation[axis][i] != particles.rotation[axis][0])
                return false;
    return true;
}

uint32_t BitsFromFloat(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}
} // namespace

// [SECTION] Class callbacks

void ParticleSystemRenderer::InitializeClass()
{
    Korvo::GameObject::RegisterMessageHandler(kClassID, kDidDeleteMesh, &OnDidDeleteMeshMessage,
                                              Mesh::GetClassIDStatic());
}

void ParticleSystemRenderer::CleanupClass() {}

// [SECTION] Life cycle

ParticleSystemRenderer::ParticleSystemRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Renderer(kRendererParticleSystem, label, mode)
{
    for (int i = 0; i < 4; ++i)
    {
        m_MeshUserNodes[i].SetData(this);
        m_MeshIndices[i] = dynamic_array<uint16_t>(kMemRenderer);
    }
    m_Visible = false;
}

ParticleSystemRenderer::~ParticleSystemRenderer()
{
    // A running geometry job may still read the index lists.
    ParticleSystem::SyncRenderJobs();
}

void ParticleSystemRenderer::MainThreadCleanup()
{
    for (ListNode<Object>& node : m_MeshUserNodes)
        node.RemoveFromList();
    Super::MainThreadCleanup();
}

void ParticleSystemRenderer::Reset()
{
    const ParticleSystemRendererData defaults;
    Mesh* cached[4];
    std::memcpy(cached, m_Data.cachedMeshes, sizeof(cached));
    m_Data = defaults;
    std::memcpy(m_Data.cachedMeshes, cached, sizeof(cached));
    for (PPtr<Mesh>& mesh : m_Mesh)
        mesh = PPtr<Mesh>();
    m_WorldBounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
}

void ParticleSystemRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateCachedMesh();
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    ParticleSystemRendererData& d = m_Data;
    d.m_MinParticleSize = d.m_MinParticleSize > 0.0f ? d.m_MinParticleSize : 0.0f;
    d.m_MaxParticleSize = d.m_MinParticleSize < d.m_MaxParticleSize ? d.m_MaxParticleSize : d.m_MinParticleSize;
    d.m_NormalDirection = d.m_NormalDirection < 0.0f ? 0.0f : std::min(1.0f, d.m_NormalDirection);
}

template <class TransferFunction>
void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Data.m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_Data.m_SortMode, "m_SortMode");
    transfer.Transfer(m_Data.m_MinParticleSize, "m_MinParticleSize");
    transfer.Transfer(m_Data.m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_Data.m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_Data.m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_Data.m_LengthScale, "m_LengthScale");
    transfer.Transfer(m_Data.m_SortingFudge, "m_SortingFudge");
    transfer.Transfer(m_Data.m_NormalDirection, "m_NormalDirection");
    transfer.Transfer(m_Data.m_RenderAlignment, "m_RenderAlignment");
    transfer.Transfer(m_Data.m_Pivot, "m_Pivot", kTransferMetaFlag0x200000);
    transfer.Transfer(m_Mesh[0], "m_Mesh");
    transfer.Transfer(m_Mesh[1], "m_Mesh1");
    transfer.Transfer(m_Mesh[2], "m_Mesh2");
    transfer.Transfer(m_Mesh[3], "m_Mesh3");
}

template void ParticleSystemRenderer::Transfer(StreamedBinaryWrite<false>&);
template void ParticleSystemRenderer::Transfer(StreamedBinaryWrite<true>&);
template void ParticleSystemRenderer::Transfer(StreamedBinaryRead<false>&);
template void ParticleSystemRenderer::Transfer(StreamedBinaryRead<true>&);
template void ParticleSystemRenderer::Transfer(RemapPPtrTransfer&);
template void ParticleSystemRenderer::Transfer(ProxyTransfer&);
template void ParticleSystemRenderer::Transfer(SafeBinaryRead&);

KORVO_IMPLEMENT_SERIALIZE(ParticleSystemRenderer)

// [SECTION] Mesh cache

void ParticleSystemRenderer::SetMeshReference(int slot, PPtr<Mesh> mesh)
{
    if (slot >= 0 && slot < 4)
        m_Mesh[slot] = mesh;
}

void ParticleSystemRenderer::UpdateCachedMesh()
{
    // A geometry job of this frame may be reading the index lists refilled here.
    ParticleSystem::SyncRenderJobs();
    m_Data.maxMeshExtent = 0.0f;
    int next = 0;
    for (int j = 0; j < 4; ++j)
    {
        m_Data.cachedMeshes[j] = nullptr;
        m_MeshUserNodes[j].RemoveFromList();
        Mesh* mesh = m_Mesh[j];
        if (mesh == nullptr)
            continue;
        if (mesh->GetSubMeshCount() != 1)
        {
            m_MeshIndices[j].clear();
            continue;
        }
        const int i = next++;
        m_Data.cachedMeshes[i] = mesh;
        dynamic_array<uint16_t>& indices = m_MeshIndices[i];
        indices.clear();
        const SubMesh& sub = mesh->GetSubMeshFast(0);
        const uint16_t* source = mesh->GetSubMeshBuffer16(0);
        if (source != nullptr && sub.topology == kPrimitiveTriangles)
            indices.assign(source, source + sub.indexCount);
        else if (source != nullptr && sub.topology == kPrimitiveTriangleStrip)
        {
            const int triangles = CountTrianglesInStrip(source, int(sub.indexCount));
            indices.resize_uninitialized(size_t(triangles) * 3);
            Destripify(source, int(sub.indexCount), indices.data(), int(indices.size()));
        }
        // Only one node of this renderer sits in a mesh's user list.
        bool registered = false;
        for (int k = 0; k < i; ++k)
            registered = registered || (m_Data.cachedMeshes[k] == mesh && m_MeshUserNodes[k].IsInList());
        if (!registered)
            mesh->AddObjectUser(m_MeshUserNodes[i]);
        m_Data.maxMeshExtent = std::max(m_Data.maxMeshExtent, Magnitude(mesh->GetLocalAABB().GetExtent()));
    }
}

void ParticleSystemRenderer::OnDidDeleteMesh(Mesh* mesh)
{
    for (int i = 0; i < 4; ++i)
        if (m_Data.cachedMeshes[i] == mesh)
        {
            m_Data.cachedMeshes[i] = nullptr;
            m_MeshUserNodes[i].RemoveFromList();
        }
}

// [SECTION] Renderer operations

ParticleSystem* ParticleSystemRenderer::GetParticleSystem() const
{
    const Korvo::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? static_cast<ParticleSystem*>(
                               go->QueryComponentExactTypeImplementation(ParticleSystem::GetClassIDStatic()))
                         : nullptr;
}

void ParticleSystemRenderer::Update(const AABB& worldBounds)
{
    m_WorldBounds = worldBounds;
    UpdateManagerState(true);
}

void ParticleSystemRenderer::UpdateLocalAABB()
{
    Matrix4x4f worldToLocal;
    InvertMatrix4x4_Full(m_TransformInfo.worldMatrix.GetPtr(), worldToLocal.GetPtr());
    TransformAABBSlow(m_WorldBounds, worldToLocal, m_TransformInfo.localAABB);
}

void ParticleSystemRenderer::UpdateTransformInfo()
{
    TransformInfo& info = m_TransformInfo;
    if (m_TransformDirty)
    {
        if (Transform* transform = GetTransformPtr())
            info.transformType = int(transform->CalculateTransformMatrix(info.worldMatrix));
        else
        {
            info.worldMatrix = Matrix4x4f::identity;
            info.transformType = 0;
        }
    }
    if (m_BoundsDirty)
        UpdateLocalAABB();
    info.worldAABB = m_WorldBounds;
}

void ParticleSystemRenderer::UpdateRenderer()
{
    if (GetParticleSystem() != nullptr)
    {
        SetVisible(true);
        BoundsChanged();
    }
    else
        UpdateManagerState(false);
    Super::UpdateRenderer();
}

void ParticleSystemRenderer::RendererBecameVisible()
{
    Super::RendererBecameVisible();
    if (ParticleSystem* system = GetParticleSystem())
        system->RendererBecameVisible();
}

void ParticleSystemRenderer::RendererBecameInvisible()
{
    Super::RendererBecameInvisible();
    if (ParticleSystem* system = GetParticleSystem())
        system->RendererBecameInvisible();
}

// [SECTION] Drawing

int ParticleSystemRenderer::AddBillboardRanges(DynamicVBO::DrawParams* ranges) const
{
    const uint32_t count = m_RenderParticleCount;
    int added = 0;
    for (uint32_t done = 0; done < count; done += kMaxParticlesPerDraw)
    {
        const uint32_t run = std::min<uint32_t>(kMaxParticlesPerDraw, count - done);
        DynamicVBO::DrawParams& range = ranges[added++];
        range.stride = kVertexStride;
        range.vertexOffset = m_VertexByteOffset + kBytesPerParticle * done;
        range.vertexCount = 4 * run;
        range.indexOffset = 0;
        range.indexCount = 6 * run;
    }
    return added;
}

void ParticleSystemRenderer::DrawMeshBatches(const ChannelAssigns& channels) const
{
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    if (!vbo.IsHandleValid(m_ChunkHandle) || m_ChunkHandle.vbPtr == nullptr)
        return;
    device.SetWorldMatrixAndType(m_DrawMatrix, TransformType(0));
    if (m_CustomProperties != nullptr)
        device.SetShaderPropertiesShared(*m_CustomProperties);
    const ParticleSystemTempMeshData& mesh = m_MeshData;
    const uint32_t stride = mesh.vertexStride;
    uint32_t vertices = 0, indices = 0;
    for (int b = 0; b < std::min<int>(mesh.batches.batchCount, ParticleMeshBatches::kMaxBatches); ++b)
    {
        const uint32_t endVertex = mesh.batches.endVertex[b], endIndex = mesh.batches.endIndex[b];
        DynamicVBO::DrawParams range = {stride, m_VertexByteOffset + vertices * stride, endVertex - vertices,
                                        m_IndexByteOffset + 2 * indices, endIndex - indices};
        // An empty batch (the first, before a mesh at the batch limit) is not drawn.
        if (range.vertexCount != 0 && range.indexCount != 0)
            vbo.DrawChunk(m_ChunkHandle, channels, mesh.channelMask, mesh.vertexDecl, &range, 1);
        vertices = endVertex;
        indices = endIndex;
    }
}

void ParticleSystemRenderer::Render(int, const ChannelAssigns& channels)
{
    BaseRenderer* self = this;
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererParticleSystem].Invoke(&self, 1, GetCurrentCamera());
    RenderMultipleMeshEntry entry;
    entry.renderer = this;
    RenderMultiple(&entry, 1, channels);
}

void ParticleSystemRenderer::RenderMultiple(const RenderMultipleMeshEntry* entries, int count,
                                            const ChannelAssigns& channels, bool)
{
    if (count <= 0)
        return;
    GfxDevice& device = GetGfxDevice();
    for (int i = 0; i < count; ++i)
    {
        const ParticleSystemRenderer* r = static_cast<const ParticleSystemRenderer*>(entries[i].renderer);
        if (r != nullptr && r->m_Data.m_RenderMode == kParticleRenderMesh && r->m_RenderParticleCount != 0 &&
            r->m_MeshData.meshCount != 0)
            r->DrawMeshBatches(channels);
    }
    // Billboard vertices are in world space.
    device.SetWorldMatrix(Matrix4x4f::identity);

    // Each renderer's runs: at most ceil(count / 16384) records, so room for the largest one is
    // reserved per renderer on top of two each.
    size_t capacity = 0;
    for (int i = 0; i < count; ++i)
    {
        const ParticleSystemRenderer* r = static_cast<const ParticleSystemRenderer*>(entries[i].renderer);
        if (r != nullptr)
            capacity += (size_t(r->m_RenderParticleCount) + kMaxParticlesPerDraw - 1) / kMaxParticlesPerDraw;
    }
    DynamicVBO::DrawParams onStack[DynamicVBO::kMaxRangesOnStack];
    DynamicVBO::DrawParams* ranges =
        capacity <= DynamicVBO::kMaxRangesOnStack
            ? onStack
            : static_cast<DynamicVBO::DrawParams*>(malloc_internal(sizeof(DynamicVBO::DrawParams) * capacity,
                                                                   alignof(DynamicVBO::DrawParams), kMemTempAlloc, 0,
                                                                   __FILE__, __LINE__));

    // Renderers drawn in one call share their chunk and their custom properties: a renderer whose
    // properties (its tint) or chunk differ from those of the records collected so far starts a
    // new draw, so every system draws with its own values.
    const ParticleSystemRenderer* group = nullptr;
    int used = 0;
    for (int i = 0; i < count; ++i)
    {
        const ParticleSystemRenderer* r = static_cast<const ParticleSystemRenderer*>(entries[i].renderer);
        if (r == nullptr || r->m_Data.m_RenderMode == kParticleRenderMesh || r->m_RenderParticleCount == 0)
            continue;
        if (group != nullptr &&
            (!SameChunk(group->m_ChunkHandle, r->m_ChunkHandle) ||
             !SameProperties(group->m_CustomProperties, r->m_CustomProperties)))
        {
            DrawBillboardRanges(group->m_ChunkHandle, channels, ranges, used);
            used = 0;
            group = nullptr;
        }
        if (group == nullptr)
        {
            group = r;
            if (r->m_CustomProperties != nullptr)
                device.SetShaderPropertiesShared(*r->m_CustomProperties);
        }
        used += r->AddBillboardRanges(ranges + used);
    }
    if (group != nullptr)
        DrawBillboardRanges(group->m_ChunkHandle, channels, ranges, used);
    if (ranges != onStack)
        free_alloc_internal(ranges, kMemTempAlloc);
}

// [SECTION] Sorting

void ParticleSystemRenderer::GenerateSortIndices(ParticleSort* entries, const Vector3f& normal, float distance,
                                                 const ParticleSystemParticles& particles, int sortMode)
{
    const size_t n = particles.array_size();
    if (sortMode == kParticleSortByDistance)
        for (size_t i = 0; i < n; ++i)
        {
            const float key = Dot(normal, particles.position[i]) + distance;
            entries[i] = {uint32_t(i), BitsFromFloat(key < kMaxDistanceKey ? key : kMaxDistanceKey)};
        }
    else if (sortMode == kParticleSortOldestInFront)
        for (size_t i = 0; i < n; ++i)
            entries[i] = {uint32_t(i), BitsFromFloat(100.0f - particles.agePercent[i])};
    else if (sortMode == kParticleSortYoungestInFront)
        for (size_t i = 0; i < n; ++i)
            entries[i] = {uint32_t(i), BitsFromFloat(particles.agePercent[i])};
}

void ParticleSystemRenderer::Sort(const Matrix4x4f& localToCamera, const Matrix4x4f& cameraToLocal,
                                  ParticleSystemParticles& particles, int sortMode)
{
    const size_t n = particles.array_size();
    // A stored mode outside the three sorts would leave the entries unset: storage order it is.
    if (n == 0 || sortMode < kParticleSortByDistance || sortMode > kParticleSortYoungestInFront)
        return;
    Vector3f normal(localToCamera.Get(2, 0), localToCamera.Get(2, 1), localToCamera.Get(2, 2));
    const float length = Magnitude(normal);
    normal = length > 0.0f ? normal / length : Vector3f(0.0f, 0.0f, 0.0f);
    const float distance = -Dot(normal, cameraToLocal.GetPosition());

    ParticleSort onStack[kMaxStackSortParticles];
    ParticleSort* entries =
        n <= kMaxStackSortParticles
            ? onStack
            : static_cast<ParticleSort*>(malloc_internal(sizeof(ParticleSort) * n, 16, kMemTempAlloc, 0, __FILE__,
                                                         __LINE__));
    GenerateSortIndices(entries, normal, distance, particles, sortMode);
    std::sort(entries, entries + n, &ParticleSort::CompareValue);
    // Each entry's key becomes the drawing position of the particle stored at its index.
    for (size_t k = 0; k < n; ++k)
        entries[entries[k].index].key = uint32_t(k);
    for (size_t i = 0; i < n; ++i)
        while (entries[i].key != i)
        {
            const size_t t = entries[i].key;
            std::swap(entries[i], entries[t]);
            particles.element_swap(i, t);
        }
    if (entries != onStack)
        free_alloc_internal(entries, kMemTempAlloc);
}

// [SECTION] Per-frame render data

void ParticleSystemRenderer::PrepareForRender(ParticleSystem& system, const Camera& camera, float farPlaneWidth,
                                              ParticleSystemTempData& tempData) const
{
    if (m_Data.m_RenderMode == kParticleRenderMesh)
        system.SetUsesAxisOfRotation();
    const Korvo::GameObject* go = system.GetGameObjectPtr();
    const Transform* transform = go != nullptr ? static_cast<const Transform*>(go->QueryComponentTransform()) : nullptr;
    Matrix4x4f localToWorld = Matrix4x4f::identity;
    Vector3f shapeScale, particleScale;
    if (transform != nullptr)
        ParticleSystem::UpdateLocalToWorldMatrixAndScales(system, *transform, system.GetReadOnlyState().scalingMode,
                                                          localToWorld, shapeScale, particleScale);

    tempData.worldToCamera = camera.GetWorldToCameraMatrix();
    tempData.transformRotation = Matrix4x4f::identity;
    if (transform != nullptr)
        QuaternionToMatrix(transform->GetRotation(), tempData.transformRotation);
    tempData.minSizePerDepth = tempData.maxSizePerDepth = 0.0f;
    tempData.minSizeConstant = tempData.maxSizeConstant = 0.0f;
    if (camera.GetOrthographic())
    {
        tempData.minSizeConstant = m_Data.m_MinParticleSize * farPlaneWidth;
        tempData.maxSizeConstant = m_Data.m_MaxParticleSize * farPlaneWidth;
    }
    else
    {
        const float far = camera.GetFar();
        tempData.minSizePerDepth = -(farPlaneWidth * m_Data.m_MinParticleSize) / far;
        tempData.maxSizePerDepth = -(farPlaneWidth * m_Data.m_MaxParticleSize) / far;
    }
    tempData.drawMatrix = system.GetReadOnlyState().moveWithTransform ? localToWorld : Matrix4x4f::identity;
    tempData.cameraVelocity = camera.GetVelocity();
    tempData.particleScale = system.GetState().particleScale;
    int tilesX = 1, tilesY = 1;
    system.GetNumTiles(tilesX, tilesY);
    tempData.numTilesX = uint16_t(std::clamp(tilesX, 1, 0xFFFF));
    tempData.numTilesY = uint16_t((tempData.numTilesY & ParticleSystemTempData::kSheetFramesBit) |
                                  (std::clamp(tilesY, 1, int(ParticleSystemTempData::kRowsMask))));
}

void ParticleSystemRenderer::PrepareForRenderThreaded(const ParticleSystemNonIncrementalModules& modules,
                                                      ParticleSystemParticlesTempData& particleTempData,
                                                      ParticleSystemParticles& particles,
                                                      ParticleSystemTempData& tempData,
                                                      const ParticleSystemRendererData& rendererData)
{
    const size_t count = particles.array_size();
    MultiplyMatrices3x4(tempData.worldToCamera, tempData.drawMatrix, tempData.localToCamera);
    InvertMatrix4x4_Full(tempData.worldToCamera.GetPtr(), tempData.cameraToWorld.GetPtr());
    const Matrix4x4f& R = tempData.worldToCamera;
    const Matrix4x4f& C = tempData.cameraToWorld;
    tempData.cameraVelocity = R.MultiplyVector3(tempData.cameraVelocity);

    if (rendererData.m_SortMode != kParticleSortNone)
    {
        Matrix4x4f cameraToLocal;
        InvertMatrix4x4_Full(tempData.localToCamera.GetPtr(), cameraToLocal.GetPtr());
        Sort(tempData.localToCamera, cameraToLocal, particles, rendererData.m_SortMode);
    }
    ParticleSystem::UpdateModulesNonIncremental(modules, particles, particleTempData, 0,
                                                std::min<size_t>(count, particleTempData.count));

    const int rows = tempData.Rows();
    tempData.numFrames = float(int(tempData.numTilesX) * rows);
    tempData.invTilesX = 1.0f / float(tempData.numTilesX);
    tempData.invTilesY = 1.0f / float(rows);

    tempData.axisX = Vector3f(-1.0f, 0.0f, 0.0f);
    tempData.axisY = Vector3f(0.0f, 0.0f, 1.0f);
    if (rendererData.m_RenderMode == kParticleRenderVertical)
    {
        tempData.axisY = Vector3f(0.0f, 1.0f, 0.0f);
        const Vector3f c = R.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
        const Vector3f x(c.z, 0.0f, -c.x);
        const float length = Magnitude(x);
        tempData.axisX = length > Vector3f::epsilon ? x / length : Vector3f(0.0f, 0.0f, 0.0f);
    }
    tempData.axisX = R.MultiplyVector3(tempData.axisX);
    tempData.axisY = R.MultiplyVector3(tempData.axisY);

    if (particleTempData.sheetIndex != nullptr)
        tempData.numTilesY |= ParticleSystemTempData::kSheetFramesBit;
    else
        tempData.numTilesY &= ParticleSystemTempData::kRowsMask;

    const float angle = rendererData.m_NormalDirection * 90.0f * 0.017453292f;
    const float k = rendererData.m_RenderMode == kParticleRenderBillboard ? 0.70710677f : 1.0f;
    Vector3f N(0.0f, 0.0f, 1.0f);
    if (rendererData.m_RenderMode == kParticleRenderHorizontal || rendererData.m_RenderMode == kParticleRenderVertical)
    {
        const Vector3f cross = Cross(tempData.axisX, tempData.axisY);
        const float length = Magnitude(cross);
        N = length > Vector3f::epsilon ? R.MultiplyVector3(cross / length) : Vector3f(0.0f, 0.0f, 0.0f);
    }
    tempData.normalCornerWeight = k * std::cos(angle);
    tempData.normalBendOffset = std::sin(angle) * C.MultiplyVector3(N);

    tempData.sameRotation = HaveSameRotation(modules, particles);
}
