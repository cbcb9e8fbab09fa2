#pragma once
// The job chain that turns a canvas's instructions into its geometry: the instructions are expanded
// in parallel into one renderable per visible submesh, combined, sorted and batched, and a geometry
// job run by the graphics device writes every vertex and index of the canvas into its buffers.

#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/UI/BatchGenerator.h"
#include "Runtime/UI/UIInstruction.h"

#include <cstddef>
#include <cstdint>

namespace UI
{
// The 60-byte canvas vertex (single stream, 16-bit indices).
struct UIVertexLayout
{
    float position[3];
    float normal[3];
    ColorRGBA32 color;
    float uv0[2];
    float uv1[2];
    float tangent[4];
};
static_assert(offsetof(UIVertexLayout, normal) == 12 && offsetof(UIVertexLayout, color) == 24 &&
                  offsetof(UIVertexLayout, uv0) == 28 && offsetof(UIVertexLayout, uv1) == 36 &&
                  offsetof(UIVertexLayout, tangent) == 44 && sizeof(UIVertexLayout) == 60,
              "the canvas vertex layout");

enum : uint32_t
{
    kUIVertexChannelMask = 0x9F, // position, normal, colour, uv0, uv1, tangent
    kUIVertexStride = 60,
    kUIMinInstructionsPerJob = 1024,
    kMaxUIJobRanges = 16,
    // The depth-sort grid spans at most this many cells across the canvas's larger side.
    kMaxUISortCellsPerAxis = 1024,
};

struct CanvasJobData
{
    bool screenSpace = true; // the render mode is not world space
    float normalizedBucketSize = 0.1f;
    int minBucketSize = 1;
};

struct UIRenderableOutput
{
    int vertexCount = 0;
    int indexCount = 0;
    int renderableCount = 0;
    RenderableUIInstruction* unsorted = nullptr; // room for 8 per instruction
    RenderableUIInstruction* sorted = nullptr;
    TransformGeometryInstruction* geometry = nullptr;
    MinMaxAABB bounds;
};

struct PreprocessUIInstructionsData
{
    BlockRange ranges[kMaxUIJobRanges];
    int renderables[kMaxUIJobRanges];
    int vertices[kMaxUIJobRanges];
    int indices[kMaxUIJobRanges];
    MinMaxAABB bounds[kMaxUIJobRanges];
    int jobCount = 0;
    bool screenSpace = true;
    UIRenderableOutput* output = nullptr;
    const UIInstruction* instructions = nullptr;
};

struct SortingJobData
{
    UIRenderableOutput* output = nullptr;
    float normalizedBucketSize = 0.1f;
    int minBucketSize = 1;
};

struct PrepareBatchesJobData
{
    ColorRGBA32 alpha;
    bool linear = false; // the active colour space, read on the main thread
    UIRenderableOutput* output = nullptr;
    Batches* batches = nullptr;
};

struct UIGeometryJobData
{
    GeometryJobData destinations = {}; // filled by the device; first, so the device's pointer is ours
    UIRenderableOutput* output = nullptr;
    bool linear = false;
    // The mapped room in vertices and indices.
    uint32_t vertexCapacity = 0;
    uint32_t indexCapacity = 0;
};

// Starts the chain for one canvas: count instructions, the canvas alpha, capacities in vertices
// and indices (the canvas's potential counts).
void ScheduleUIJobsForInstructions(Batches& batches, int count, const UIInstruction* instructions, float alpha,
                                   uint32_t vertexCapacity, uint32_t indexCapacity, const CanvasJobData& jobData);
// Vertex declaration and buffer room (buffers only grow).
void PrepareOutput(Batches& batches, uint32_t vertexCapacity, uint32_t indexCapacity);

// Copies one submesh of an instruction into out and decides its visibility; a visible, non-placeholder
// renderable takes one mesh-data reference. Returns out.visible.
bool Populate(RenderableUIInstruction& out, const UIInstruction& in, int submeshIndex, bool screenSpace);

void GenerateRenderableUIInstruction(PreprocessUIInstructionsData* data, unsigned jobIndex);
void GenerateRenderableUIInstructionCombineJob(PreprocessUIInstructionsData* data);
void SortForBatchingJob(SortingJobData* data);
void PrepareBatchesJob(PrepareBatchesJobData* data);
void UIGeometryJob(UIGeometryJobData* data);

// The geometry writer used by the job: false (and nothing past the room written) when the
// instructions need more vertices or indices than the room holds.
bool WriteUIGeometry(const TransformGeometryInstruction* instructions, int count, bool linear, void* vertices,
                     uint32_t vertexCapacity, void* indices, uint32_t indexCapacity);
} // namespace UI
