#include "Runtime/UI/BatchGenerator.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>

namespace UI
{
// Drawing order is hierarchy order: nothing is reordered yet.
void SortForBatching(const RenderableUIInstruction* in, int n, RenderableUIInstruction* out, int)
{
    std::copy(in, in + std::max(n, 0), out);
}

// One batch and one sub-batch per renderable; a placeholder makes a nested-canvas batch.
void PrepareBatchess(Batches& batches, const RenderableUIInstruction* sorted, TransformGeometryInstruction* geometry,
                     int n, const ColorRGBAf& tint)
{
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    uint32_t vertices = 0, indices = 0;
    MinMaxAABB bounds;
    for (int k = 0; k < n; ++k)
    {
        const RenderableUIInstruction& r = sorted[k];
        TransformGeometryInstruction& g = geometry[k];
        g = TransformGeometryInstruction();
        Batch batch;
        if (r.placeholder)
        {
            batch.nestedCanvas = true;
            batches.batches.push_back(batch);
            continue;
        }
        batch.material = r.material;
        batch.firstSubBatch = batches.subBatchesInUse;
        batch.subBatchCount = 1;
        batches.batches.push_back(batch);
        if (size_t(batches.subBatchesInUse) == batches.subBatches.size())
            batches.subBatches.emplace_back();
        SubBatch& sub = batches.subBatches[size_t(batches.subBatchesInUse++)];
        sub.range = DrawBuffersRange();
        sub.range.firstIndexByte = indices * 2;
        sub.range.baseVertex = vertices;
        sub.range.indexCount = r.submesh.indexCount;
        sub.range.vertexCount = r.submesh.vertexCount;

        g.hasGeometry = true;
        g.meshData = r.meshData;
        g.firstVertex = r.submesh.firstVertex;
        g.vertexCount = r.submesh.vertexCount;
        g.firstIndexByte = r.submesh.firstByte;
        g.indexCount = r.submesh.indexCount;
        g.matrix = r.matrix;
        g.baseVertex = sub.range.baseVertex;
        const ColorRGBAf& c = r.color;
        if (linear)
            g.color = ColorRGBAf(GammaToLinearSpace(tint.r) * GammaToLinearSpace(c.r),
                                 GammaToLinearSpace(tint.g) * GammaToLinearSpace(c.g),
                                 GammaToLinearSpace(tint.b) * GammaToLinearSpace(c.b), tint.a * c.a * r.inheritedAlpha);
        else
            g.color = ColorRGBAf(tint.r * c.r, tint.g * c.g, tint.b * c.b, tint.a * c.a * r.inheritedAlpha);
        vertices += r.submesh.vertexCount;
        indices += r.submesh.indexCount;
        bounds.Encapsulate(r.canvasBounds.m_Min);
        bounds.Encapsulate(r.canvasBounds.m_Max);
    }
    batches.bounds = bounds;
}

void Batches::Destroy()
{
    WaitForBatchJob();
    for (SubBatch& sub : subBatches)
        if (sub.properties != nullptr)
        {
            sub.properties->Release();
            sub.properties = nullptr;
        }
    if (IsGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        if (geometryJobFence != 0)
            device.PutGeometryJobFence(geometryJobFence);
        if (vertexBuffer != nullptr)
            device.DeleteBuffer(vertexBuffer);
        if (indexBuffer != nullptr)
            device.DeleteBuffer(indexBuffer);
    }
    geometryJobFence = 0;
    vertexBuffer = nullptr;
    indexBuffer = nullptr;
    vertexDeclaration = nullptr;
    vertexStride = 0;
    batches.clear();
    subBatches.clear();
    subBatchesInUse = 0;
    bounds = MinMaxAABB();
}
} // namespace UI
