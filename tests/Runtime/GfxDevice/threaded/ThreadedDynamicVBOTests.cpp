// The client's dynamic buffer: serialising, chunks are staged here and streamed to the worker at
// their release (nothing for a dropped chunk) and drawn there under the client's handle, byte for
// byte what was written; forwarding, every call reaches the real device's buffer unchanged.

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexChannelsInfo.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"
#include "tests/Shared/GfxDeviceScenarios.h"
#include "tests/Shared/GfxDeviceTestFixture.h"
#include "tests/Shared/GfxStreamReplay.h"
#include "tests/Shared/TestWatchdog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> ChunkPattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed + i * 13);
    return bytes;
}

// How the recording device logs a block of bytes.
std::string ChunkBytesText(const std::vector<uint8_t>& bytes)
{
    char text[48];
    std::snprintf(text, sizeof text, "%zu bytes %08x", bytes.size(), GfxLogHash(bytes.data(), bytes.size()));
    return text;
}

bool LogHasEndBufferWrite(RecordingGfxDevice& device, const std::vector<uint8_t>& bytes)
{
    const GfxCallLog writes = device.Log().Filter({"EndBufferWrite"});
    for (const GfxCall& call : writes.Calls())
        if (call.args.find(ChunkBytesText(bytes)) != std::string::npos)
            return true;
    return false;
}

uint32_t ChunkWord(const std::vector<uint8_t>& payload, size_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, payload.data() + offset, 4);
    return value;
}

VertexDeclaration* ChunkDeclaration(GfxDevice& device)
{
    VertexChannelsInfo layout;
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    return device.GetVertexDeclaration(layout);
}

ChannelAssigns ChunkAssigns()
{
    ChannelAssigns assigns;
    assigns.Bind(kShaderChannelVertex, kVertexCompVertex);
    return assigns;
}

const size_t kChunkFixed = 16 + sizeof(DynamicVBOChunkHandle);

class ThreadedDynamicBuffer : public GfxDeviceTestFixture
{
};

TEST_F(ThreadedDynamicBuffer, AReleasedChunkIsStreamedOnceAndArrivesByteForByte)
{
    RecordingGfxDevice device;
    GfxStreamReplay replay(device);
    ThreadedDynamicVBO& vbo = static_cast<ThreadedDynamicVBO&>(replay.client.GetDynamicVBO());
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo.GetChunk(32, 4, 0, kPrimitiveTriangles, &handle));
    EXPECT_EQ(vbo.GetStagedVertexBytes(), 128u);
    EXPECT_NE(handle.vbPtr, nullptr);
    EXPECT_EQ(handle.ibPtr, nullptr);
    EXPECT_NE(handle.id, uint32_t(DynamicVBO::kInvalidChunk));
    EXPECT_EQ(handle.frame, DynamicVBO::GetFrame());
    const std::vector<uint8_t> vertices = ChunkPattern(128, 5);
    std::memcpy(handle.vbPtr, vertices.data(), vertices.size());
    const size_t first = replay.replayed.size();
    vbo.ReleaseChunk(handle, 4, 0);
    EXPECT_EQ(vbo.GetStagedVertexBytes(), 0u);
    ASSERT_EQ(replay.replayed.size(), first + 1);
    const GfxStreamReplay::Replayed& release = replay.replayed[first];
    EXPECT_EQ(release.id, uint32_t(kGfxCmd_DynamicVBOReleaseChunk));
    // The fixed fields, the vertices' total, the 128 bytes with their marker and no index block.
    EXPECT_EQ(release.bytes, 4 + kChunkFixed + 4 + 128 + 4);
    EXPECT_EQ(ChunkWord(release.payload, 0), 32u);
    EXPECT_EQ(ChunkWord(release.payload, 4), 4u);
    EXPECT_EQ(ChunkWord(release.payload, 8), 0u);
    EXPECT_EQ(std::memcmp(release.payload.data() + kChunkFixed + 4, vertices.data(), 128), 0);
    EXPECT_TRUE(LogHasEndBufferWrite(device, vertices));

    // The draw finds the chunk the release filled under the same handle.
    vbo.DrawChunk(handle, ChunkAssigns(), 1, ChunkDeclaration(replay.client), nullptr, 0);
    replay.Finish();
    EXPECT_EQ(device.Log().Count("DrawBuffers"), 1u);
}

TEST_F(ThreadedDynamicBuffer, IndicesTravelAsTheirOwnStreamedBlock)
{
    RecordingGfxDevice device;
    GfxStreamReplay replay(device);
    DynamicVBO& vbo = replay.client.GetDynamicVBO();
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo.GetChunk(12, 3, 3, kPrimitiveTriangles, &handle));
    const std::vector<uint8_t> vertices = ChunkPattern(36, 1);
    const uint16_t indices[3] = {2, 1, 0};
    std::memcpy(handle.vbPtr, vertices.data(), vertices.size());
    std::memcpy(handle.ibPtr, indices, sizeof indices);
    vbo.ReleaseChunk(handle, 3, 3);
    ASSERT_FALSE(replay.replayed.empty());
    EXPECT_EQ(replay.replayed.back().bytes, 4 + kChunkFixed + (4 + 36 + 4) + (4 + 8 + 4));
    EXPECT_TRUE(LogHasEndBufferWrite(device, vertices));
    EXPECT_TRUE(LogHasEndBufferWrite(device, std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(indices),
                                                                  reinterpret_cast<const uint8_t*>(indices) + 6)));
}

TEST_F(ThreadedDynamicBuffer, ADroppedChunkSendsNothingAndItsDrawNeither)
{
    struct DropCase
    {
        unsigned askedIndices, releasedVertices, releasedIndices;
    };
    for (const DropCase& c : {DropCase{6, 4, 0}, DropCase{0, 0, 0}, DropCase{6, 0, 6}})
    {
        RecordingGfxDevice device;
        GfxStreamReplay replay(device);
        ThreadedDynamicVBO& vbo = static_cast<ThreadedDynamicVBO&>(replay.client.GetDynamicVBO());
        VertexDeclaration* declaration = ChunkDeclaration(replay.client);
        replay.Finish();
        ThreadedStreamBuffer& queue = replay.Queue();
        const uint32_t before = queue.GetWriteTotal();
        DynamicVBOChunkHandle handle;
        ASSERT_TRUE(vbo.GetChunk(32, 4, c.askedIndices, kPrimitiveTriangles, &handle));
        vbo.ReleaseChunk(handle, c.releasedVertices, c.releasedIndices);
        EXPECT_EQ(vbo.GetStagedVertexBytes() + vbo.GetStagedIndexCount(), 0u);
        vbo.DrawChunk(handle, ChunkAssigns(), 1, declaration, nullptr, 0);
        EXPECT_EQ(queue.GetWriteTotal(), before) << c.askedIndices << " " << c.releasedVertices;
    }
}

TEST_F(ThreadedDynamicBuffer, ADrawWithoutParametersSendsOneRecordOfTheReleasedCounts)
{
    RecordingGfxDevice device;
    GfxStreamReplay replay(device);
    DynamicVBO& vbo = replay.client.GetDynamicVBO();
    VertexDeclaration* declaration = ChunkDeclaration(replay.client);
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo.GetChunk(32, 10, 12, kPrimitiveTriangles, &handle));
    std::memset(handle.vbPtr, 0, 320);
    std::memset(handle.ibPtr, 0, 24);
    vbo.ReleaseChunk(handle, 10, 12);
    const size_t first = replay.replayed.size();
    vbo.DrawChunk(handle, ChunkAssigns(), 1, declaration, nullptr, 0);
    ASSERT_EQ(replay.replayed.size(), first + 1);
    const GfxStreamReplay::Replayed& draw = replay.replayed[first];
    EXPECT_EQ(draw.id, uint32_t(kGfxCmd_DynamicVBODrawChunk));
    const size_t count = sizeof(ChannelAssigns) + 4 + sizeof(void*) + sizeof(DynamicVBOChunkHandle);
    ASSERT_EQ(draw.payload.size(), count + 4 + sizeof(DynamicVBO::DrawParams));
    EXPECT_EQ(ChunkWord(draw.payload, count), 1u);
    DynamicVBO::DrawParams record;
    std::memcpy(&record, draw.payload.data() + count + 4, sizeof record);
    EXPECT_EQ(record.stride, 32u);
    EXPECT_EQ(record.vertexOffset, 0u);
    EXPECT_EQ(record.vertexCount, 10u);
    EXPECT_EQ(record.indexOffset, 0u);
    EXPECT_EQ(record.indexCount, 12u);
    EXPECT_EQ(device.Log().Count("DrawBuffers"), 1u);
    // Counts beyond what was staged are clamped to it.
    ASSERT_TRUE(vbo.GetChunk(32, 2, 0, kPrimitiveTriangles, &handle));
    std::memset(handle.vbPtr, 1, 64);
    vbo.ReleaseChunk(handle, 50, 0);
    ASSERT_FALSE(replay.replayed.empty());
    EXPECT_EQ(ChunkWord(replay.replayed.back().payload, 4), 2u);
}

// The record a draw without parameters sent, from its payload.
DynamicVBO::DrawParams SentDrawRecord(const GfxStreamReplay::Replayed& draw)
{
    const size_t count = sizeof(ChannelAssigns) + 4 + sizeof(void*) + sizeof(DynamicVBOChunkHandle);
    DynamicVBO::DrawParams record = {};
    EXPECT_EQ(draw.id, uint32_t(kGfxCmd_DynamicVBODrawChunk));
    EXPECT_EQ(draw.payload.size(), count + 4 + sizeof record);
    if (draw.payload.size() == count + 4 + sizeof record)
        std::memcpy(&record, draw.payload.data() + count + 4, sizeof record);
    return record;
}

DynamicVBOChunkHandle PutStagedChunk(DynamicVBO& vbo, unsigned vertices, unsigned indices, GfxPrimitiveType primitive)
{
    DynamicVBOChunkHandle handle;
    EXPECT_TRUE(vbo.GetChunk(16, vertices, indices, primitive, &handle));
    if (handle.vbPtr)
        std::memset(handle.vbPtr, 0, 16 * vertices);
    for (unsigned i = 0; i < indices && handle.ibPtr; ++i)
        static_cast<uint16_t*>(handle.ibPtr)[i] = uint16_t(i % vertices);
    vbo.ReleaseChunk(handle, vertices, indices);
    return handle;
}

TEST_F(ThreadedDynamicBuffer, ADrawWithoutParametersCoversTheChunkDrawnNotTheLastReleased)
{
    const bool nativeQuads = GetGraphicsCaps().hasNativeQuads;
    GetGraphicsCaps().hasNativeQuads = false;
    RecordingGfxDevice device;
    GfxStreamReplay replay(device);
    DynamicVBO& vbo = replay.client.GetDynamicVBO();
    VertexDeclaration* declaration = ChunkDeclaration(replay.client);
    const DynamicVBOChunkHandle first = PutStagedChunk(vbo, 3, 0, kPrimitiveTriangles);
    const DynamicVBOChunkHandle second = PutStagedChunk(vbo, 9, 6, kPrimitiveTriangles);
    // Quads the real buffer turns into indexed triangles: six indices a quad.
    const DynamicVBOChunkHandle quads = PutStagedChunk(vbo, 8, 0, kPrimitiveQuads);
    const DynamicVBOChunkHandle indexedQuads = PutStagedChunk(vbo, 5, 9, kPrimitiveQuads);
    struct SentCase
    {
        DynamicVBOChunkHandle handle;
        uint32_t vertexCount, indexCount;
        const char* range;
    };
    for (const SentCase& c : {SentCase{first, 3, 0, "[0:0+0 v0/0+3]"}, SentCase{second, 9, 6, "[0:0+6 v0/0+9]"},
                              SentCase{quads, 8, 12, "[0:0+12 v0/0+8]"},
                              SentCase{indexedQuads, 5, 12, "[0:0+12 v0/0+5]"}})
    {
        device.Log().Clear();
        const size_t before = replay.replayed.size();
        vbo.DrawChunk(c.handle, ChunkAssigns(), 1, declaration, nullptr, 0);
        ASSERT_EQ(replay.replayed.size(), before + 1);
        const DynamicVBO::DrawParams record = SentDrawRecord(replay.replayed[before]);
        EXPECT_EQ(record.stride, 16u);
        EXPECT_EQ(record.vertexCount, c.vertexCount) << c.range;
        EXPECT_EQ(record.indexCount, c.indexCount) << c.range;
        ASSERT_EQ(device.Log().Count("DrawBuffers"), 1u) << c.range;
        EXPECT_NE(device.Log().Calls()[0].args.find(c.range), std::string::npos) << device.Log().ToString();
    }
    // A chunk not yet released, or of another frame, sends nothing.
    DynamicVBOChunkHandle open;
    ASSERT_TRUE(vbo.GetChunk(16, 2, 0, kPrimitiveTriangles, &open));
    DynamicVBOChunkHandle stale = first;
    stale.frame ^= 2;
    const size_t before = replay.replayed.size();
    vbo.DrawChunk(open, ChunkAssigns(), 1, declaration, nullptr, 0);
    vbo.DrawChunk(stale, ChunkAssigns(), 1, declaration, nullptr, 0);
    EXPECT_EQ(replay.replayed.size(), before);
    vbo.ReleaseChunk(open, 0, 0);
    GetGraphicsCaps().hasNativeQuads = nativeQuads;
}

TEST_F(ThreadedDynamicBuffer, AnInvalidDeviceStateSkipsTheChunkAndKeepsTheStreamInStep)
{
    RecordingGfxDeviceOptions options;
    options.validState = false;
    RecordingGfxDevice device(options);
    GfxStreamReplay replay(device);
    DynamicVBO& vbo = replay.client.GetDynamicVBO();
    VertexDeclaration* declaration = ChunkDeclaration(replay.client);
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo.GetChunk(16, 300, 0, kPrimitiveTriangles, &handle));
    const std::vector<uint8_t> vertices = ChunkPattern(4800, 9);
    std::memcpy(handle.vbPtr, vertices.data(), vertices.size());
    vbo.ReleaseChunk(handle, 300, 0);
    vbo.DrawChunk(handle, ChunkAssigns(), 1, declaration, nullptr, 0);
    replay.client.SetViewport(RectInt(1, 2, 3, 4));
    replay.Finish();
    EXPECT_FALSE(replay.failed);
    EXPECT_TRUE(replay.Consumed());
    EXPECT_EQ(device.Log().Count("EndBufferWrite"), 0u);
    EXPECT_EQ(device.Log().Count("DrawBuffers"), 0u);
    EXPECT_EQ(device.Log().Filter({"SetViewport"}).Lines(), std::vector<std::string>{"SetViewport((1, 2, 3, 4))"});
}

// The same chunk calls on a device directly and through a forwarding client: the same log, the
// dropped chunks included.
void DriveForwardedChunks(GfxDevice& device)
{
    DynamicVBO& vbo = device.GetDynamicVBO();
    VertexDeclaration* declaration = ChunkDeclaration(device);
    DynamicVBOChunkHandle handle;
    if (vbo.GetChunk(12, 4, 6, kPrimitiveTriangles, &handle))
    {
        std::memset(handle.vbPtr, 3, 48);
        std::memset(handle.ibPtr, 0, 12);
    }
    vbo.ReleaseChunk(handle, 4, 6);
    const DynamicVBO::DrawParams part = {12, 0, 3, 0, 3};
    vbo.DrawChunk(handle, ChunkAssigns(), 1, declaration, &part, 1);
    DynamicVBOChunkHandle dropped;
    (void)vbo.GetChunk(12, 3, 3, kPrimitiveTriangles, &dropped);
    vbo.ReleaseChunk(dropped, 3, 0);
    vbo.DrawChunk(dropped, ChunkAssigns(), 1, declaration, nullptr, 0);
}

TEST_F(ThreadedDynamicBuffer, ForwardingPassesEveryCallToTheRealBuffer)
{
    RecordingGfxDevice direct;
    DriveForwardedChunks(direct);
    RecordingGfxDevice behind;
    {
        GfxDeviceClient client(false, kGfxCreateDontSetCurrent);
        client.SetRealGfxDevice(&behind);
        behind.Log().Clear();
        DriveForwardedChunks(client);
        EXPECT_FALSE(client.GetDynamicVBO().IsOffMainThread());
    }
    const std::initializer_list<std::string> chunkOps = {"CreateVertexBuffer", "CreateIndexBuffer", "BeginBufferWrite",
                                                         "EndBufferWrite", "DrawBuffers"};
    EXPECT_EQ(GfxCallLog::Diff(NormalizeClientComparisonLog(direct.Log().Filter(chunkOps)),
                               NormalizeClientComparisonLog(behind.Log().Filter(chunkOps))),
              "");
    EXPECT_EQ(behind.Log().Count("DrawBuffers"), 1u);

    GfxDeviceClient alone(false, kGfxCreateClientWithoutWorker);
    DynamicVBOChunkHandle handle;
    EXPECT_FALSE(alone.GetDynamicVBO().GetChunk(12, 3, 0, kPrimitiveTriangles, &handle));
}

TEST_F(ThreadedDynamicBuffer, TheClientsHandleIsValidOnBothThreads)
{
    RecordingGfxDevice device;
    DynamicVBOChunkHandle handle;
    {
        TestWatchdog watchdog("threaded dynamic buffer");
        GfxWorkerThreadReplay threaded(device);
        DynamicVBO& vbo = threaded.Client().GetDynamicVBO();
        EXPECT_FALSE(vbo.IsOffMainThread());
        ASSERT_TRUE(vbo.GetChunk(12, 3, 0, kPrimitiveTriangles, &handle));
        std::memset(handle.vbPtr, 7, 36);
        vbo.ReleaseChunk(handle, 3, 0);
        vbo.DrawChunk(handle, ChunkAssigns(), 1, ChunkDeclaration(threaded.Client()), nullptr, 0);
        // On the main thread: stamped with this frame.
        EXPECT_TRUE(vbo.IsHandleValid(handle));
        threaded.Client().FinishRendering();
        // The render thread's real buffer was made off the main thread and took the handle as is.
        ASSERT_TRUE(device.HasDynamicVBO());
        EXPECT_TRUE(device.GetDynamicVBO().IsOffMainThread());
        EXPECT_TRUE(device.GetDynamicVBO().IsHandleValid(handle));
        threaded.Finish();
    }
    EXPECT_TRUE(LogHasEndBufferWrite(device, std::vector<uint8_t>(36, 7)));
    EXPECT_EQ(device.Log().Count("DrawBuffers"), 1u);
    DynamicVBO::NextFrame();
    GfxDeviceClient later(false, kGfxCreateClientWithoutWorker);
    EXPECT_FALSE(later.GetDynamicVBO().IsHandleValid(handle));
}
TEST_F(ThreadedDynamicBuffer, AChunkReplayedAfterTheMainThreadMovedOnIsStillDrawn)
{
    RecordingGfxDevice device;
    // The real buffer made on the main thread before the render thread takes the device.
    EXPECT_FALSE(device.GetDynamicVBO().IsOffMainThread());
    {
        TestWatchdog watchdog("threaded dynamic buffer frames");
        GfxWorkerThreadReplay threaded(device);
        DynamicVBO& vbo = threaded.Client().GetDynamicVBO();
        VertexDeclaration* declaration = ChunkDeclaration(threaded.Client());
        DynamicVBOChunkHandle handle;
        ASSERT_TRUE(vbo.GetChunk(12, 3, 0, kPrimitiveTriangles, &handle));
        std::memset(handle.vbPtr, 5, 36);
        // The render thread lags: the frame the handle was stamped with is over when it replays it.
        DynamicVBO::NextFrame();
        vbo.ReleaseChunk(handle, 3, 0);
        vbo.DrawChunk(handle, ChunkAssigns(), 1, declaration, nullptr, 0);
        threaded.Client().FinishRendering();
        threaded.Finish();
    }
    EXPECT_TRUE(LogHasEndBufferWrite(device, std::vector<uint8_t>(36, 5)));
    EXPECT_EQ(device.Log().Count("DrawBuffers"), 1u);
    // Back on the main thread the buffer checks frames again.
    EXPECT_FALSE(device.GetDynamicVBO().IsOffMainThread());
}
} // namespace
