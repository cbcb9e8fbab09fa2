#include "Runtime/GfxDevice/GeometryJobs.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <numeric>

namespace
{
const uint32_t kFenceIndexMask = 0xFFFFFF;
const size_t kJobsOnStackBytes = 1984;

uint32_t AlignUp(uint32_t value, uint32_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// The instruction's vertex offset, aligned up to its stride; running moves past its vertices.
uint32_t PlaceVertices(uint32_t& running, const GeometryJobInstruction& instruction)
{
    if (instruction.vertexStride != 0)
        running = AlignUp(running, instruction.vertexStride);
    const uint32_t at = running;
    running += instruction.vertexStride * instruction.vertexCount;
    return at;
}

// Maps a buffer the instruction names; the task remembers it only when mapping succeeded.
void MapBuffer(GfxDevice& device, GfxBuffer* buffer, uint32_t offset, uint32_t size, GfxBuffer*& taskBuffer,
               uint32_t& taskBytes, void*& pointer, uint32_t& bytes)
{
    if (!buffer)
        return;
    pointer = device.BeginBufferWrite(buffer, offset, size);
    bytes = size;
    if (pointer)
    {
        taskBuffer = buffer;
        taskBytes = size;
    }
}
} // namespace

GeometryJobTasks::GeometryJobTasks() : m_Tasks(kMemGfxDevice) {}

GeometryJobTasks::~GeometryJobTasks()
{
    for (Task& task : m_Tasks)
    {
        CompleteFenceInternal(task.fence);
        FreeCalls(task);
    }
}

void GeometryJobTasks::RunCall(void* call)
{
    const Call* c = static_cast<const Call*>(call);
    c->fn(c->data);
}

GeometryJobTasks::Task& GeometryJobTasks::TaskAt(uint32_t index)
{
    if (m_Tasks.size() < size_t(index) + 1)
    {
        const Task empty = {};
        m_Tasks.resize_initialized(size_t(index) + 1, empty, true);
    }
    return m_Tasks[index];
}

GeometryJobTasks::Call* GeometryJobTasks::NewCalls(Task& task, unsigned count)
{
    CompleteFenceInternal(task.fence);
    FreeCalls(task);
    task.calls = static_cast<Call*>(malloc_internal(sizeof(Call) * count, alignof(Call), kMemGfxDevice, 0, __FILE__,
                                                    __LINE__));
    return task.calls;
}

void GeometryJobTasks::FreeCalls(Task& task)
{
    if (task.calls)
        free_alloc_internal(task.calls, kMemGfxDevice);
    task.calls = nullptr;
}

uint32_t GeometryJobTasks::CommonVertexStride(const GeometryJobInstruction* instructions, unsigned count)
{
    uint32_t stride = 0;
    for (unsigned i = 0; i < count; ++i)
    {
        const uint32_t s = instructions[i].vertexStride;
        if (s != 0)
            stride = stride == 0 ? s : std::lcm(stride, s);
    }
    return stride;
}

// [SECTION] Mapped buffers
void GeometryJobTasks::ScheduleGeometryJobs(GfxDevice& device, GeometryJobFunction fn,
                                            const GeometryJobInstruction* instructions, unsigned count,
                                            bool useWrappedBuffers)
{
    // No recording client wraps buffers in this system: the instruction's buffers are the real ones.
    (void)useWrappedBuffers;
    JobBatchDispatcher dispatcher(kJobPriorityNormal, 64);
    m_Tasks.reserve(128);
    for (unsigned i = 0; i < count; ++i)
    {
        const GeometryJobInstruction& instruction = instructions[i];
        Task& task = TaskAt(instruction.fence & kFenceIndexMask);
        GeometryJobData* data = instruction.data;
        data->vertexData = nullptr;
        data->indexData = nullptr;
        data->vertexCount = 0;
        data->indexCount = 0;
        MapBuffer(device, instruction.vertexBuffer, instruction.vertexOffset, instruction.vertexSize,
                  task.vertexBuffer, task.vertexBytes, data->vertexData, data->vertexCount);
        MapBuffer(device, instruction.indexBuffer, instruction.indexOffset, instruction.indexSize, task.indexBuffer,
                  task.indexBytes, data->indexData, data->indexCount);
        // A task scheduled twice in one call: its earlier job must be queued before it is waited on.
        if (!task.fence.IsNull())
            dispatcher.KickJobs();
        Call* call = NewCalls(task, 1);
        call->fn = fn;
        call->data = data;
        dispatcher.ScheduleJobDependsInternal(task.fence, &RunCall, call, instruction.dependsOn);
    }
}

// [SECTION] Dynamic buffer
void GeometryJobTasks::ScheduleDynamicVBOGeometryJobs(GfxDevice& device, GeometryJobFunction fn,
                                                      GeometryJobInstruction* instructions, unsigned count,
                                                      GfxPrimitiveType primitive, DynamicVBOChunkHandle* handle)
{
    if (count == 0)
        return;
    m_Tasks.reserve(128);
    const uint32_t stride = CommonVertexStride(instructions, count);

    uint32_t vertexBytes = 0;
    uint32_t indexCount = 0;
    for (unsigned i = 0; i < count; ++i)
    {
        PlaceVertices(vertexBytes, instructions[i]);
        indexCount += instructions[i].indexCount;
    }
    const uint32_t vertexCount = stride != 0 ? (vertexBytes + stride - 1) / stride : 0;

    DynamicVBOChunkHandle& chunk = handle ? *handle : m_Handle;
    unsigned char* vertexBase = nullptr;
    uint16_t* indexBase = nullptr;
    if (vertexCount != 0 || indexCount != 0)
    {
        device.GetDynamicVBO().GetChunk(stride, vertexCount, indexCount, primitive, &chunk);
        m_Handle = chunk;
        vertexBase = static_cast<unsigned char*>(chunk.vbPtr);
        indexBase = static_cast<uint16_t*>(chunk.ibPtr);
    }

    Task& task = TaskAt(instructions[0].fence & kFenceIndexMask);
    Call* calls = NewCalls(task, count);
    task.dynamicVertexCount = vertexCount;
    task.dynamicIndexCount = indexCount;

    Job onStack[kJobsOnStackBytes / sizeof(Job)];
    Job* jobs = count <= sizeof(onStack) / sizeof(Job)
                    ? onStack
                    : static_cast<Job*>(malloc_internal(sizeof(Job) * count, alignof(Job), kMemTempAlloc, 0,
                                                        __FILE__, __LINE__));
    uint32_t vertexOffset = 0;
    uint32_t indicesBefore = 0;
    for (unsigned i = 0; i < count; ++i)
    {
        const GeometryJobInstruction& instruction = instructions[i];
        const uint32_t at = PlaceVertices(vertexOffset, instruction);
        GeometryJobData* data = instruction.data;
        const bool hasVertices = instruction.vertexCount != 0 && instruction.vertexStride != 0;
        data->vertexData = hasVertices && vertexBase ? vertexBase + at : nullptr;
        data->indexData = instruction.indexCount != 0 && indexBase ? indexBase + indicesBefore : nullptr;
        data->vertexCount = instruction.vertexCount;
        data->indexCount = instruction.indexCount;
        indicesBefore += instruction.indexCount;
        calls[i] = {fn, data};
        jobs[i] = {&RunCall, &calls[i]};
    }
    ScheduleDifferentJobsConcurrent(task.fence, jobs, int(count));
    if (jobs != onStack)
        free_alloc_internal(jobs, kMemTempAlloc);
}

// [SECTION] Completion
void GeometryJobTasks::PutGeometryJobFence(GfxDevice& device, uint32_t index)
{
    if (index >= m_Tasks.size())
        return;
    Task& task = m_Tasks[index];
    CompleteFenceInternal(task.fence);
    FreeCalls(task);
    if (task.vertexBuffer || task.indexBuffer)
    {
        if (task.vertexBuffer)
            device.EndBufferWrite(task.vertexBuffer, task.vertexBytes);
        if (task.indexBuffer)
            device.EndBufferWrite(task.indexBuffer, task.indexBytes);
        task.vertexBuffer = nullptr;
        task.indexBuffer = nullptr;
        task.vertexBytes = 0;
        task.indexBytes = 0;
    }
    else if (task.dynamicVertexCount != 0 || task.dynamicIndexCount != 0)
    {
        if (device.HasDynamicVBO())
        {
            DynamicVBO& vbo = device.GetDynamicVBO();
            if (vbo.IsHandleValid(m_Handle))
            {
                vbo.ReleaseChunk(m_Handle, task.dynamicVertexCount, task.dynamicIndexCount);
                m_Handle = DynamicVBOChunkHandle();
            }
        }
        task.dynamicVertexCount = 0;
        task.dynamicIndexCount = 0;
    }
}

void GeometryJobTasks::EndGeometryJobFrame(GfxDevice& device)
{
    for (uint32_t i = 0; i < m_Tasks.size(); ++i)
        PutGeometryJobFence(device, i);
}
