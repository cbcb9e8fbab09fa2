#pragma once
// The canvas batch renderer: one frame's draw of a canvas batch, as ranges of the canvas's shared
// vertex and index buffers, each range with its own property sheet or none. The canvas makes them
// with AddCanvasIntermediateRenderer and fills them with AddSubBatch; they come from a memory pool
// and go back to it when the list holding them is cleared. Main thread only.

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstddef>
#include <cstdint>

class Camera;
class GfxBuffer;
class ShaderPropertySheet;
class VertexDeclaration;

struct InternalSubBatch
{
    DrawBuffersRange range;
    ShaderPropertySheet* properties = nullptr; // owned copy, made under "Shader"
};

class CanvasBatchIntermediateRenderer : public IntermediateRenderer
{
public:
    CanvasBatchIntermediateRenderer();
    // Releases the sub-batch sheets and leaves the canvas's list.
    ~CanvasBatchIntermediateRenderer() override;

    // The memory comes from the "CanvasBatchIntermediateRenderer" pool.
    static void* operator new(size_t size);
    static void operator delete(void* memory);

    // canvasRenderers: the canvas's list of its intermediate renderers (none: not linked).
    void Initialize(IntermediateUsers* canvasRenderers, GfxBuffer* vertexBuffer, VertexDeclaration* declaration,
                    uint32_t stride, GfxBuffer* indexBuffer, const Matrix4x4f& matrix, uint16_t sortingPriority,
                    const AABB& localBounds, PPtr<Korvo::Material> material, int layer, int shadowCastingMode,
                    bool receiveShadows, int tag);
    // A copy of the range and, when given, a copy of the properties.
    void AddSubBatch(const DrawBuffersRange& range, const ShaderPropertySheet* properties);

    // Each sub-batch in order: its sheet to the device when it has one, then one DrawBuffers.
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    int GetDistanceSortPriority() const override { return m_SortingPriority; }
    // The buffers are gone: the sheets are released and nothing is drawn any more.
    void OnAssetDeleted() override;

    size_t GetSubBatchCount() const { return m_SubBatches.size(); }

private:
    void ReleaseSubBatches();

    uint16_t m_SortingPriority = 0;
    GfxBuffer* m_VertexBuffer = nullptr;
    GfxBuffer* m_IndexBuffer = nullptr;
    uint32_t m_Stride = 0;
    VertexDeclaration* m_VertexDeclaration = nullptr;
    dynamic_array<InternalSubBatch> m_SubBatches;
};

// Allocates a canvas batch renderer from its pool, initialises it with tag -1 and adds it to the
// camera's list when a camera is given, else to the renderer scene's.
CanvasBatchIntermediateRenderer* AddCanvasIntermediateRenderer(
    IntermediateUsers* canvasRenderers, GfxBuffer* vertexBuffer, VertexDeclaration* declaration, uint32_t stride,
    GfxBuffer* indexBuffer, const Matrix4x4f& matrix, uint16_t sortingPriority, const AABB& localBounds,
    PPtr<Korvo::Material> material, int layer, int shadowCastingMode, bool receiveShadows, Camera* camera);

// The two pools, made at runtime initialisation (or on first use) and freed at cleanup.
class MemoryPool;
MemoryPool* GetMeshIntermediateRendererPool();
MemoryPool* GetCanvasBatchIntermediateRendererPool();
void InitializeIntermediateRendererPools();
void CleanupIntermediateRendererPools();
