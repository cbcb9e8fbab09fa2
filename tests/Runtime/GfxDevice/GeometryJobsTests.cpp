// Geometry jobs on the real job system: mapped buffers are unmapped only after their jobs ran,
// dynamic-buffer jobs share one chunk laid out at the common stride, fences complete once.

#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "tests/Shared/GfxDeviceTestFixture.h"

#include <atomic>
#include <cstring>
#include <latch>
#include <string>
#include <vector>

namespace
{
class CountingDynamicVBO : public GenericDynamicVBO
{
public:
    explicit CountingDynamicVBO(GfxDevice& device) : GenericDynamicVBO(device, kGfxBufferModeDynamic, 0, 0) {}
    void ReleaseChunk(DynamicVBOChunkHandle& handle, unsigned vertexCount, unsigned indexCount) override
    {
        ++releases;
        releasedVertices = vertexCount;
        releasedIndices = indexCount;
        GenericDynamicVBO::ReleaseChunk(handle, vertexCount, indexCount);
    }
    int releases = 0;
    unsigned releasedVertices = 0, releasedIndices = 0;
};

std::atomic<int> s_JobsDone{0};
std::atomic<bool> s_UnmappedBeforeDone{false};
std::latch* s_Gate = nullptr;

class GeometryJobDevice : public RecordingGfxDevice
{
public:
    DynamicVBO* CreateDynamicVBO() override { return vbo = new CountingDynamicVBO(*this); }
    void EndBufferWrite(GfxBuffer* buffer, unsigned long bytesWritten) override
    {
        if (s_JobsDone.load() == 0)
            s_UnmappedBeforeDone = true;
        RecordingGfxDevice::EndBufferWrite(buffer, bytesWritten);
    }
    CountingDynamicVBO* vbo = nullptr;
};

// Writes bytes 1, 2, 3 ... into its vertices and 100 + i into its indices.
void FillJob(GeometryJobData* data)
{
    if (s_Gate)
        s_Gate->wait();
    if (data->vertexData)
        for (uint32_t i = 0; i < data->vertexCount; ++i)
            static_cast<uint8_t*>(data->vertexData)[i] = uint8_t(i + 1);
    if (data->indexData)
        for (uint32_t i = 0; i < data->indexCount; ++i)
            static_cast<uint16_t*>(data->indexData)[i] = uint16_t(100 + i);
    s_JobsDone.fetch_add(1);
}

// The mapped form hands a job byte sizes: half as many 16-bit indices.
void FillMappedJob(GeometryJobData* data)
{
    GeometryJobData elements = *data;
    elements.indexCount /= 2;
    FillJob(&elements);
}

void NoJob(GeometryJobData*) {}

class GeometryJobs : public GfxDeviceTestFixture
{
protected:
    GeometryJobs()
    {
        CreateJobQueue("Korvo Job System", "Worker Thread", 3);
        s_JobsDone = 0;
        s_UnmappedBeforeDone = false;
        s_Gate = nullptr;
    }
    ~GeometryJobs() override
    {
        delete device;
        DestroyJobQueue();
    }

    GfxBuffer* MakeBuffer(bool index, size_t size)
    {
        GfxBuffer* buffer = index ? device->CreateIndexBuffer() : device->CreateVertexBuffer();
        std::vector<uint8_t> zeros(size, 0);
        device->UpdateBuffer(buffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, size, zeros.data(), 0);
        return buffer;
    }

    GeometryJobDevice* device = new GeometryJobDevice();
};

GeometryJobInstruction Dynamic(UniqueSmallID fence, GeometryJobData* data, uint32_t stride, uint32_t vertices,
                               uint32_t indices)
{
    GeometryJobInstruction instruction = {};
    instruction.fence = fence;
    instruction.data = data;
    instruction.vertexStride = stride;
    instruction.vertexCount = vertices;
    instruction.indexCount = indices;
    return instruction;
}
} // namespace

TEST_F(GeometryJobs, CommonStrideIsTheLeastCommonMultipleOfTheNonZeroStrides)
{
    struct Case
    {
        std::vector<uint32_t> strides;
        uint32_t common;
    };
    const Case cases[] = {{{12, 16}, 48}, {{0, 12, 0}, 12}, {{}, 0}, {{0}, 0}, {{8, 8, 4}, 8}, {{20, 12, 36}, 180}};
    for (const Case& c : cases)
    {
        std::vector<GeometryJobInstruction> instructions;
        for (uint32_t s : c.strides)
            instructions.push_back(Dynamic(1, nullptr, s, 1, 0));
        EXPECT_EQ(GeometryJobTasks::CommonVertexStride(instructions.data(), unsigned(instructions.size())), c.common);
    }
}

TEST_F(GeometryJobs, DynamicJobsShareOneChunkAtTheCommonStride)
{
    const UniqueSmallID fence = device->CreateGeometryJobFence();
    GeometryJobData data[2] = {};
    GeometryJobInstruction instructions[2] = {Dynamic(fence, &data[0], 12, 3, 6), Dynamic(fence, &data[1], 16, 2, 3)};
    DynamicVBOChunkHandle chunk;
    device->ScheduleDynamicVBOGeometryJobsInternal(&FillJob, instructions, 2, kPrimitiveTriangles, &chunk);

    ASSERT_NE(chunk.vbPtr, nullptr);
    EXPECT_EQ(data[0].vertexData, chunk.vbPtr);
    EXPECT_EQ(static_cast<uint8_t*>(data[1].vertexData) - static_cast<uint8_t*>(data[0].vertexData), 48);
    EXPECT_EQ(data[0].indexData, chunk.ibPtr);
    EXPECT_EQ(static_cast<uint16_t*>(data[1].indexData) - static_cast<uint16_t*>(data[0].indexData), 6);
    EXPECT_EQ(data[1].vertexCount, 2u);
    EXPECT_EQ(data[1].indexCount, 3u);

    device->PutGeometryJobFence(fence);
    EXPECT_EQ(s_JobsDone.load(), 2);
    ASSERT_NE(device->vbo, nullptr);
    EXPECT_EQ(device->vbo->releases, 1);
    // 36 bytes, aligned to 48 for the second, plus 32: 80 bytes = 2 vertices of 48.
    EXPECT_EQ(device->vbo->releasedVertices, 2u);
    EXPECT_EQ(device->vbo->releasedIndices, 9u);
    const uint8_t* bytes = static_cast<const uint8_t*>(chunk.vbPtr);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[2], 3); // FillJob writes as many bytes as its vertex count
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(bytes[48], 1);
    EXPECT_EQ(static_cast<const uint16_t*>(chunk.ibPtr)[6], 100);
    EXPECT_FALSE(device->IsGeometryJobFenceLive(fence));
}

TEST_F(GeometryJobs, ManyDynamicJobsEachGetTheirOwnSlice)
{
    const unsigned kCount = 300; // more jobs than fit the on-stack job array
    const UniqueSmallID fence = device->CreateGeometryJobFence();
    std::vector<GeometryJobData> data(kCount);
    std::vector<GeometryJobInstruction> instructions;
    for (unsigned i = 0; i < kCount; ++i)
        instructions.push_back(Dynamic(fence, &data[i], 4, 1, 1));
    DynamicVBOChunkHandle chunk;
    device->ScheduleDynamicVBOGeometryJobsInternal(&FillJob, instructions.data(), kCount, kPrimitiveTriangles, &chunk);
    device->PutGeometryJobFence(fence);
    EXPECT_EQ(s_JobsDone.load(), int(kCount));
    for (unsigned i = 0; i < kCount; ++i)
    {
        ASSERT_EQ(data[i].vertexData, static_cast<uint8_t*>(chunk.vbPtr) + 4 * i);
        EXPECT_EQ(static_cast<const uint16_t*>(chunk.ibPtr)[i], 100);
    }
    EXPECT_EQ(device->vbo->releasedVertices, kCount);
}

TEST_F(GeometryJobs, AChunkOfAnEarlierFrameIsNotReleasedAgain)
{
    const UniqueSmallID fence = device->CreateGeometryJobFence();
    GeometryJobData data = {};
    GeometryJobInstruction instruction = Dynamic(fence, &data, 16, 4, 6);
    DynamicVBOChunkHandle chunk;
    // The job touches nothing, so the frame may advance while it runs.
    device->ScheduleDynamicVBOGeometryJobsInternal(&NoJob, &instruction, 1, kPrimitiveTriangles, &chunk);
    device->SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
    device->PutGeometryJobFence(fence);
    EXPECT_EQ(device->vbo->releases, 0);

    // A chunk of the current frame is released.
    instruction.fence = device->CreateGeometryJobFence();
    device->ScheduleDynamicVBOGeometryJobsInternal(&NoJob, &instruction, 1, kPrimitiveTriangles, &chunk);
    device->EndGeometryJobFrame();
    EXPECT_EQ(device->vbo->releases, 1);
    EXPECT_EQ(device->vbo->releasedVertices, 4u);
    EXPECT_FALSE(device->IsGeometryJobFenceLive(instruction.fence));
}

TEST_F(GeometryJobs, MappedBuffersAreUnmappedOnlyAfterTheirJobFinished)
{
    GfxBuffer* vb = MakeBuffer(false, 64);
    GfxBuffer* ib = MakeBuffer(true, 16);
    const UniqueSmallID fence = device->CreateGeometryJobFence();
    GeometryJobData data = {};
    GeometryJobInstruction instruction = {};
    instruction.fence = fence;
    instruction.data = &data;
    instruction.vertexBuffer = vb;
    instruction.vertexOffset = 16;
    instruction.vertexSize = 32;
    instruction.indexBuffer = ib;
    instruction.indexOffset = 0;
    instruction.indexSize = 8;

    std::latch gate(1);
    s_Gate = &gate;
    device->Log().Clear();
    device->ScheduleGeometryJobsInternal(&FillMappedJob, &instruction, 1);
    EXPECT_EQ(device->Log().Count("BeginBufferWrite"), 2u);
    EXPECT_EQ(device->Log().Count("EndBufferWrite"), 0u);
    EXPECT_EQ(data.vertexCount, 32u);
    EXPECT_EQ(data.indexCount, 8u);
    EXPECT_EQ(s_JobsDone.load(), 0); // the job waits on the gate
    gate.count_down();
    device->PutGeometryJobFence(fence);
    s_Gate = nullptr;
    EXPECT_EQ(s_JobsDone.load(), 1);
    EXPECT_FALSE(s_UnmappedBeforeDone.load());
    EXPECT_EQ(device->Log().Count("EndBufferWrite"), 2u);
    const std::vector<uint8_t>& bytes = device->BufferBytes(vb);
    ASSERT_EQ(bytes.size(), 64u);
    EXPECT_EQ(bytes[15], 0);
    EXPECT_EQ(bytes[16], 1);
    EXPECT_EQ(bytes[47], 32);
    EXPECT_EQ(device->BufferBytes(ib)[0], 100);

    // A fence already put does nothing.
    const size_t logged = device->Log().Size();
    device->PutGeometryJobFence(fence);
    EXPECT_EQ(device->Log().Size(), logged);
}

TEST_F(GeometryJobs, EndOfFrameCompletesEveryTaskInIndexOrderAndFreesAllIds)
{
    GfxBuffer* buffers[3] = {MakeBuffer(false, 8), MakeBuffer(false, 8), MakeBuffer(false, 8)};
    UniqueSmallID fences[3];
    for (UniqueSmallID& f : fences)
        f = device->CreateGeometryJobFence();
    GeometryJobData data[3] = {};
    for (int i : {2, 0, 1})
    {
        GeometryJobInstruction instruction = {};
        instruction.fence = fences[i];
        instruction.data = &data[i];
        instruction.vertexBuffer = buffers[i];
        instruction.vertexSize = 8;
        device->ScheduleGeometryJobsInternal(&FillMappedJob, &instruction, 1);
    }
    device->Log().Clear();
    device->EndGeometryJobFrame();
    EXPECT_EQ(s_JobsDone.load(), 3);
    std::vector<std::string> unmapped;
    const GfxCallLog unmaps = device->Log().Filter({"EndBufferWrite"});
    for (const GfxCall& call : unmaps.Calls())
        unmapped.push_back(call.args.substr(0, call.args.find(',')));
    std::vector<std::string> expected;
    for (GfxBuffer* b : buffers)
        expected.push_back("#" + std::to_string(device->IdOf(b)));
    EXPECT_EQ(unmapped, expected);
    for (UniqueSmallID f : fences)
        EXPECT_FALSE(device->IsGeometryJobFenceLive(f));
    // Stale ids do nothing.
    device->Log().Clear();
    device->PutGeometryJobFence(fences[1]);
    EXPECT_EQ(device->Log().Size(), 0u);
}
