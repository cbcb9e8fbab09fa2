#pragma once
// Geometry jobs: producers (particles, canvas batches) fill vertex and index data on job threads
// straight into mapped buffers or a chunk of the dynamic buffer. The device maps the memory,
// schedules one job per instruction and keeps a fence per group (a UniqueSmallID whose low 24
// bits index the task table); the memory is unmapped only once that fence has completed.
//
//   UniqueSmallID fence = device.CreateGeometryJobFence();
//   GeometryJobInstruction instruction = {};
//   instruction.fence = fence; instruction.data = &data; instruction.vertexStride = 12; ...
//   device.ScheduleDynamicVBOGeometryJobsInternal(&FillParticles, &instruction, 1, kPrimitiveTriangles, &chunk);
//   ...
//   device.PutGeometryJobFence(fence);   // waits for the job, releases the chunk
//
// Scheduling and completion run on the thread that owns the device; only the job functions run
// on worker threads.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Jobs/Jobs.h"

#include <cstdint>

class GfxDevice;

// What one job writes: filled by the device before the job runs.
struct GeometryJobData
{
    void* vertexData;     // null when nothing could be mapped or the job has no vertices
    void* indexData;      // 16-bit indices
    uint32_t vertexCount; // bytes mapped (mapped-buffer form) or vertices (dynamic-buffer form)
    uint32_t indexCount;
};

struct GeometryJobInstruction
{
    UniqueSmallID fence;
    GeometryJobData* data;
    JobFence dependsOn;
    // Dynamic-buffer form.
    uint32_t vertexStride;
    uint32_t vertexCount;
    uint32_t indexCount;
    // Mapped-buffer form.
    GfxBuffer* vertexBuffer;
    uint32_t vertexOffset;
    uint32_t vertexSize;
    GfxBuffer* indexBuffer;
    uint32_t indexOffset;
    uint32_t indexSize;
};

typedef void (*GeometryJobFunction)(GeometryJobData* data);

class GeometryJobTasks
{
public:
    GeometryJobTasks();
    ~GeometryJobTasks();
    GeometryJobTasks(const GeometryJobTasks&) = delete;
    GeometryJobTasks& operator=(const GeometryJobTasks&) = delete;

    // Maps each instruction's buffers and schedules fn in batches into the instruction's task.
    void ScheduleGeometryJobs(GfxDevice& device, GeometryJobFunction fn, const GeometryJobInstruction* instructions,
                              unsigned count, bool useWrappedBuffers);
    // Takes one chunk of the dynamic buffer for all instructions (vertices at the least common
    // multiple of their strides) and schedules every job into the first instruction's task.
    void ScheduleDynamicVBOGeometryJobs(GfxDevice& device, GeometryJobFunction fn, GeometryJobInstruction* instructions,
                                        unsigned count, GfxPrimitiveType primitive, DynamicVBOChunkHandle* handle);
    // Waits for the task's jobs, then unmaps its buffers or releases its chunk (when the chunk
    // still belongs to the dynamic buffer's frame).
    void PutGeometryJobFence(GfxDevice& device, uint32_t index);
    // Completes every task in index order.
    void EndGeometryJobFrame(GfxDevice& device);

    size_t GetTaskCount() const { return m_Tasks.size(); }

    // The vertex stride of a group: the least common multiple of the non-zero strides (0 when none).
    static uint32_t CommonVertexStride(const GeometryJobInstruction* instructions, unsigned count);

private:
    struct Call
    {
        GeometryJobFunction fn;
        GeometryJobData* data;
    };
    struct Task
    {
        GfxBuffer* vertexBuffer;
        GfxBuffer* indexBuffer;
        uint32_t vertexBytes;
        uint32_t indexBytes;
        JobFence fence;
        uint32_t dynamicVertexCount;
        uint32_t dynamicIndexCount;
        Call* calls; // the records the task's jobs run from; freed once the fence completed
    };
    static void RunCall(void* call);
    Task& TaskAt(uint32_t index);
    Call* NewCalls(Task& task, unsigned count);
    void FreeCalls(Task& task);

    dynamic_array<Task> m_Tasks;
    DynamicVBOChunkHandle m_Handle;
};
