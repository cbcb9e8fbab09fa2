#include "Runtime/Camera/CanvasBatchIntermediateRenderer.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Containers/MemoryPool.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <new>

namespace
{
enum
{
    kIntermediateRendererPoolBubble = 65536,
};

// What a mesh kind holds beyond the base: its mesh and sub-mesh.
struct MeshIntermediateRendererLayout
{
    alignas(IntermediateRenderer) unsigned char base[sizeof(IntermediateRenderer)];
    void* mesh;
    int subMesh;
};

MemoryPool* s_MeshPool = nullptr;
MemoryPool* s_CanvasPool = nullptr;

void InitializePoolsCallback(void*) { InitializeIntermediateRendererPools(); }
void CleanupPoolsCallback(void*) { CleanupIntermediateRendererPools(); }
RegisterRuntimeInitializeAndCleanup s_PoolsRegistrar(&InitializePoolsCallback, &CleanupPoolsCallback);
} // namespace

// [SECTION] Pools

void InitializeIntermediateRendererPools()
{
    if (s_MeshPool == nullptr)
        s_MeshPool = KORVO_NEW(MemoryPool, kMemPoolAlloc)(true, "MeshIntermediateRenderer",
                                                          int(sizeof(MeshIntermediateRendererLayout)),
                                                          kIntermediateRendererPoolBubble, kMemPoolAlloc);
    if (s_CanvasPool == nullptr)
        s_CanvasPool = KORVO_NEW(MemoryPool, kMemPoolAlloc)(true, "CanvasBatchIntermediateRenderer",
                                                            int(sizeof(CanvasBatchIntermediateRenderer)),
                                                            kIntermediateRendererPoolBubble, kMemPoolAlloc);
}

void CleanupIntermediateRendererPools()
{
    // No renderer of any list, the scene's or a camera's, may outlive its memory.
    DestroyAllIntermediateRenderers();
    KORVO_DELETE(s_MeshPool, kMemPoolAlloc);
    KORVO_DELETE(s_CanvasPool, kMemPoolAlloc);
}

MemoryPool* GetMeshIntermediateRendererPool() { return s_MeshPool; }
MemoryPool* GetCanvasBatchIntermediateRendererPool() { return s_CanvasPool; }

// [SECTION] Canvas batch

void* CanvasBatchIntermediateRenderer::operator new(size_t size)
{
    if (s_CanvasPool == nullptr)
        InitializeIntermediateRendererPools();
    void* memory = s_CanvasPool->Allocate(size);
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}

void CanvasBatchIntermediateRenderer::operator delete(void* memory)
{
    if (memory != nullptr && s_CanvasPool != nullptr)
        s_CanvasPool->Deallocate(memory);
}

CanvasBatchIntermediateRenderer::CanvasBatchIntermediateRenderer() : m_SubBatches(kMemDynamicArray) {}

CanvasBatchIntermediateRenderer::~CanvasBatchIntermediateRenderer()
{
    ReleaseSubBatches();
    Unlink();
}

void CanvasBatchIntermediateRenderer::ReleaseSubBatches()
{
    for (InternalSubBatch& batch : m_SubBatches)
        if (batch.properties != nullptr)
            batch.properties->Release(kMemShader);
    m_SubBatches.clear();
}

void CanvasBatchIntermediateRenderer::Initialize(IntermediateUsers* canvasRenderers, GfxBuffer* vertexBuffer,
                                                 VertexDeclaration* declaration, uint32_t stride,
                                                 GfxBuffer* indexBuffer, const Matrix4x4f& matrix,
                                                 uint16_t sortingPriority, const AABB& localBounds,
                                                 PPtr<Korvo::Material> material, int layer, int shadowCastingMode,
                                                 bool receiveShadows, int tag)
{
    if (canvasRenderers != nullptr)
        canvasRenderers->AddUser(*this);
    m_SortingPriority = sortingPriority;
    m_VertexBuffer = vertexBuffer;
    m_VertexDeclaration = declaration;
    m_Stride = stride;
    m_IndexBuffer = indexBuffer;
    IntermediateRenderer::Initialize(matrix, localBounds, material, layer, shadowCastingMode, receiveShadows, tag);
}

void CanvasBatchIntermediateRenderer::AddSubBatch(const DrawBuffersRange& range, const ShaderPropertySheet* properties)
{
    InternalSubBatch& batch = m_SubBatches.push_back();
    batch.range = range;
    batch.properties =
        properties != nullptr ? KORVO_NEW(ShaderPropertySheet, kMemShader)(kMemShader, *properties) : nullptr;
}

void CanvasBatchIntermediateRenderer::Render(int, const ChannelAssigns& channels)
{
    if (m_SubBatches.empty() || m_VertexBuffer == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    VertexStreamSource stream;
    stream.buffer = m_VertexBuffer;
    stream.stride = m_Stride;
    for (const InternalSubBatch& batch : m_SubBatches)
    {
        if (batch.properties != nullptr)
            device.SetShaderPropertiesCopied(*batch.properties);
        device.DrawBuffers(m_IndexBuffer, &stream, 1, &batch.range, 1, m_VertexDeclaration, channels);
    }
}

void CanvasBatchIntermediateRenderer::OnAssetDeleted()
{
    ReleaseSubBatches();
    m_VertexBuffer = nullptr;
    m_IndexBuffer = nullptr;
}

CanvasBatchIntermediateRenderer* AddCanvasIntermediateRenderer(
    IntermediateUsers* canvasRenderers, GfxBuffer* vertexBuffer, VertexDeclaration* declaration, uint32_t stride,
    GfxBuffer* indexBuffer, const Matrix4x4f& matrix, uint16_t sortingPriority, const AABB& localBounds,
    PPtr<Korvo::Material> material, int layer, int shadowCastingMode, bool receiveShadows, Camera* camera)
{
    CanvasBatchIntermediateRenderer* renderer = new CanvasBatchIntermediateRenderer();
    renderer->Initialize(canvasRenderers, vertexBuffer, declaration, stride, indexBuffer, matrix, sortingPriority,
                         localBounds, material, layer, shadowCastingMode, receiveShadows, -1);
    if (camera != nullptr)
        GetCameraIntermediateRenderers(*camera).Add(renderer);
    else
        Korvo::GetRendererScene().GetIntermediateRenderers().Add(renderer);
    return renderer;
}
