#pragma once
// A canvas's draw batches and what its sort and batch jobs hand to the geometry job: the batch
// list, the reusable sub-batches with their draw ranges, the buffers the geometry job fills and the
// fences of the job chain.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/UI/UIInstruction.h"

#include <vector>

class ShaderPropertySheet;
class VertexDeclaration;

namespace UI
{
// The canvas texture's property name ("_MainTex").
extern const Vistrel::FastPropertyName kUIMainTex;

struct Batch
{
    bool nestedCanvas = false; // stands for the next nested canvas
    int material = 0;          // material instance ID
    int firstSubBatch = 0;
    int subBatchCount = 0;
};

struct SubBatch
{
    ShaderPropertySheet* properties = nullptr; // one reference; kept across generations
    DrawBuffersRange range;
};

// One renderable as the geometry job writes it.
struct TransformGeometryInstruction
{
    bool hasGeometry = false; // false for a nested-canvas placeholder
    SharedMeshData* meshData = nullptr;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    Matrix4x4f matrix;
    ColorRGBAf color;
    uint32_t baseVertex = 0; // of its sub-batch
};

struct Batches
{
    std::vector<Batch> batches;
    std::vector<SubBatch> subBatches;
    int subBatchesInUse = 0;
    MinMaxAABB bounds;
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    uint32_t vertexStride = 0;
    VertexDeclaration* vertexDeclaration = nullptr;
    JobFence batchJobFence;
    UniqueSmallID geometryJobFence = 0;

    // Releases the property sheets, hands the geometry-job fence to the device and deletes the
    // buffers (waits for the batch job first).
    void Destroy();
    void WaitForBatchJob()
    {
        if (!batchJobFence.IsNull())
            CompleteFenceInternal(batchJobFence);
    }
};

// The renderables in drawing order (n of them copied from in to out).
void SortForBatching(const RenderableUIInstruction* in, int n, RenderableUIInstruction* out, int cellSize);
// Fills batches and one geometry instruction per renderable; tint is the canvas alpha colour, linear
// the active colour space as the main thread read it (jobs do not read it themselves).
void PrepareBatchess(Batches& batches, const RenderableUIInstruction* sorted, TransformGeometryInstruction* geometry,
                     int n, const ColorRGBAf& tint, bool linear);
} // namespace UI
