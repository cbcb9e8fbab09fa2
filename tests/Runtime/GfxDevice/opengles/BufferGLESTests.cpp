// The buffer pool and the uniform-buffer shadows on Mesa: reuse, GPU-finished tracking with real
// fences and with the fixed lag, pruning, and uploads only of what changed.

#include "Runtime/GfxDevice/opengles/BufferGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "tests/Runtime/GfxDevice/opengles/ApiGLESFixture.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/GLCallRecorder.h"
#include "tests/Shared/GLTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
class BufferGLESTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KORVO_REQUIRE_GLES();
        session.reset(new glestest::GLESSession());
        ASSERT_TRUE(session->Valid());
        pool.reset(new BufferManagerGLES());
    }
    void TearDown() override
    {
        pool.reset();
        ReleaseBufferManagerGLES();
        session.reset();
    }
    ApiGLES& Api() { return *session->api; }
    void AdvanceTo(uint32_t frame)
    {
        while (pool->GetCurrentFrame() < frame)
            pool->AdvanceFrame();
    }
    // Bytes of a buffer as GL holds them.
    std::vector<uint8_t> Read(DataBufferGLES& buffer)
    {
        std::vector<uint8_t> bytes((size_t)buffer.GetSize());
        const void* mapped = buffer.Map(0, buffer.GetSize(), GL_MAP_READ_BIT);
        if (mapped)
            memcpy(bytes.data(), mapped, bytes.size());
        buffer.Unmap();
        return bytes;
    }

    std::unique_ptr<glestest::GLESSession> session;
    std::unique_ptr<BufferManagerGLES> pool;
};
}

TEST_F(BufferGLESTest, ReuseAcceptsUpToHalfAgainTheRequestedSize)
{
    DataBufferGLES* small = pool->AcquireBuffer(1499, DataBufferGLES::kVertexDynamic, false);
    pool->ReleaseBuffer(small);
    EXPECT_EQ(pool->GetFreeCount(), 1u);
    EXPECT_EQ(pool->AcquireBuffer(1000, DataBufferGLES::kVertexDynamic, false), small) << "1,499 < 1,500";
    EXPECT_EQ(pool->GetFreeCount(), 0u);

    DataBufferGLES* big = pool->AcquireBuffer(1500, DataBufferGLES::kVertexDynamic, false);
    pool->ReleaseBuffer(big);
    DataBufferGLES* fresh = pool->AcquireBuffer(1000, DataBufferGLES::kVertexDynamic, false);
    EXPECT_NE(fresh, big) << "1,500 wastes too much";
    EXPECT_EQ(fresh->GetSize(), 1000);
    DataBufferGLES* index = pool->AcquireBuffer(1000, DataBufferGLES::kIndexDynamic, false);
    EXPECT_NE(index, big) << "other usage";
    EXPECT_EQ(pool->AcquireBuffer(1001, DataBufferGLES::kVertexDynamic, false), big);
    DataBufferGLES* large = pool->AcquireBuffer(2000, DataBufferGLES::kVertexDynamic, false);
    EXPECT_FALSE(large->HasStorage()) << "no GL object until storage is needed";
    for (DataBufferGLES* buffer : {small, big, fresh, index, large})
        pool->ReleaseBuffer(buffer);
}

TEST_F(BufferGLESTest, ABufferUsedInAFrameWaitsForTheGPUToFinishIt)
{
    ASSERT_TRUE(GetGraphicsCaps().gles.hasFenceSync);
    DataBufferGLES* buffer = pool->AcquireBuffer(256, DataBufferGLES::kVertexDynamic, true);
    buffer->RecordRender();
    const uint32_t frame = pool->GetCurrentFrame();
    EXPECT_EQ(frame, 4u);
    EXPECT_TRUE(pool->IsInUseByGPU(*buffer));
    EXPECT_TRUE(BufferUpdateCausesStallGLES(*buffer)) << "a write now would wait for the GPU";
    pool->ReleaseBuffer(buffer);
    EXPECT_EQ(pool->GetPendingCount(), 1u);

    pool->AdvanceFrame(); // closes frame 4 with a fence
    EXPECT_EQ(pool->GetFenceCount(), 1u);
    EXPECT_LT(pool->GetCompletedFrame(), frame);
    EXPECT_EQ(pool->GetPendingCount(), 1u);
    Api().glFinish();
    pool->AdvanceFrame(); // the fence of frame 4 has signalled
    EXPECT_GE(pool->GetCompletedFrame(), frame);
    EXPECT_EQ(pool->GetPendingCount(), 0u);
    EXPECT_FALSE(BufferUpdateCausesStallGLES(*buffer));
    EXPECT_EQ(pool->AcquireBuffer(256, DataBufferGLES::kVertexDynamic, false), buffer);
    pool->ReleaseBuffer(buffer);
}

TEST_F(BufferGLESTest, WithoutFencesTheGPUIsFourFramesBehind)
{
    GetGraphicsCaps().gles.hasFenceSync = false;
    DataBufferGLES* buffer = pool->AcquireBuffer(64, DataBufferGLES::kUniformBuffer, false);
    AdvanceTo(10);
    buffer->RecordRender();
    pool->ReleaseBuffer(buffer);
    for (int i = 0; i < 3; ++i)
    {
        pool->AdvanceFrame();
        EXPECT_EQ(pool->GetPendingCount(), 1u) << i;
    }
    pool->AdvanceFrame();
    EXPECT_EQ(pool->GetPendingCount(), 0u);
    EXPECT_EQ(pool->GetCompletedFrame(), 10u);
    EXPECT_EQ(pool->GetFenceCount(), 0u);
}

TEST_F(BufferGLESTest, FreeBuffersArePrunedByAgeLargeOnesSooner)
{
    GetGraphicsCaps().gles.hasFenceSync = false;
    AdvanceTo(100);
    DataBufferGLES* large = pool->AcquireBuffer(600000, DataBufferGLES::kVertexImmutable, false);
    DataBufferGLES* small = pool->AcquireBuffer(60, DataBufferGLES::kVertexImmutable, false);
    large->Upload(0, 600000, nullptr);
    small->Upload(0, 60, nullptr);
    large->RecordRender();
    small->RecordRender();
    pool->ReleaseBuffer(large);
    pool->ReleaseBuffer(small);

    GLCallRecorder recorder(Api());
    AdvanceTo(109);
    EXPECT_EQ(pool->GetFreeCount(), 2u);
    pool->AdvanceFrame(); // frame 110: the first pruning at or after 109
    EXPECT_EQ(pool->GetFreeCount(), 1u);
    EXPECT_EQ(recorder.Count("glDeleteBuffers"), 1);
    AdvanceTo(159);
    EXPECT_EQ(pool->GetFreeCount(), 1u) << "a 60-byte buffer stays until frame 159";
    AdvanceTo(160);
    EXPECT_EQ(pool->GetFreeCount(), 0u);
    EXPECT_EQ(recorder.Count("glDeleteBuffers"), 2);
}

TEST_F(BufferGLESTest, UpdateFramesFollowWritesNotReadOnlyMaps)
{
    DataBufferGLES* buffer = pool->AcquireBuffer(64, DataBufferGLES::kComputeBuffer, false);
    const std::vector<uint8_t> bytes(64, 0x5A);
    {
        GLCallRecorder recorder(Api());
        buffer->Upload(0, 64, bytes.data());
        EXPECT_EQ(recorder.Count("glBufferData"), 1) << "whole-buffer first upload allocates with the data";
        EXPECT_EQ(recorder.Count("glBufferSubData"), 0);
    }
    EXPECT_EQ(buffer->GetUpdateFrame(), 4u);
    EXPECT_EQ(buffer->GetStorageFrame(), 4u);
    pool->AdvanceFrame();
    pool->AdvanceFrame();
    EXPECT_EQ(Read(*buffer), bytes);
    EXPECT_EQ(buffer->GetUpdateFrame(), 4u) << "read-only map";
    buffer->Map(0, 64, GL_MAP_WRITE_BIT);
    buffer->Unmap();
    EXPECT_EQ(buffer->GetUpdateFrame(), 6u);

    // A partial first upload allocates the whole buffer, then writes its part.
    DataBufferGLES* partial = pool->AcquireBuffer(32, DataBufferGLES::kComputeBuffer, false);
    const uint8_t four[4] = {1, 2, 3, 4};
    partial->Upload(8, 4, four);
    std::vector<uint8_t> expected(32, 0);
    memcpy(&expected[8], four, 4);
    const std::vector<uint8_t> got = Read(*partial);
    EXPECT_TRUE(std::equal(got.begin() + 8, got.begin() + 12, four));

    // Copies between buffers.
    partial->CopySubData(*buffer, 0, 16, 8);
    EXPECT_EQ(Read(*partial)[16], 0x5A);
    EXPECT_EQ(partial->GetUpdateFrame(), 6u);
    pool->ReleaseBuffer(buffer);
    pool->ReleaseBuffer(partial);
}

TEST_F(BufferGLESTest, NewAndReusedBuffersCanStartZeroed)
{
    DataBufferGLES* buffer = pool->AcquireBuffer(128, DataBufferGLES::kVertexDynamic, false);
    const std::vector<uint8_t> ones(128, 0xFF);
    buffer->Upload(0, 128, ones.data());
    pool->ReleaseBuffer(buffer);
    DataBufferGLES* again = pool->AcquireBuffer(100, DataBufferGLES::kVertexDynamic, true);
    ASSERT_EQ(again, buffer);
    EXPECT_EQ(Read(*again), std::vector<uint8_t>(128, 0));

    DataBufferGLES* fresh = pool->AcquireBuffer(96, DataBufferGLES::kIndexDynamic, true);
    EXPECT_TRUE(fresh->HasStorage());
    EXPECT_EQ(Read(*fresh), std::vector<uint8_t>(96, 0));
    pool->ReleaseBuffer(again);
    pool->ReleaseBuffer(fresh);
}

TEST_F(BufferGLESTest, UsagesGiveTheirHintsAndTargets)
{
    const struct
    {
        DataBufferGLES::BufferUsage usage;
        GLenum hint;
        uint32_t target; // copy buffers present, not bound to the requested target
    } cases[] = {{DataBufferGLES::kVertexImmutable, GL_STATIC_DRAW, gl::kCopyWriteBuffer},
                 {DataBufferGLES::kVertexCircular, GL_STREAM_DRAW, gl::kCopyWriteBuffer},
                 {DataBufferGLES::kVertexStreamOut, GL_STATIC_COPY, gl::kCopyWriteBuffer},
                 {DataBufferGLES::kIndexDynamic, GL_DYNAMIC_DRAW, gl::kCopyWriteBuffer},
                 {DataBufferGLES::kUnusedUsage, GL_STATIC_DRAW, gl::kCopyWriteBuffer},
                 {DataBufferGLES::kAtomicCounterBuffer, GL_DYNAMIC_DRAW, gl::kCopyWriteBuffer}};
    for (const auto& c : cases)
    {
        DataBufferGLES buffer(*pool, 16, c.usage, false);
        EXPECT_EQ(buffer.GetGLUsage(), c.hint) << c.usage;
        EXPECT_EQ(buffer.GetTarget(), c.target) << c.usage;
    }
    GetGraphicsCaps().gles.bindToRequestedTarget = true;
    EXPECT_EQ(DataBufferGLES(*pool, 16, DataBufferGLES::kVertexDynamic, false).GetTarget(), (uint32_t)gl::kArrayBuffer);
    EXPECT_EQ(DataBufferGLES(*pool, 16, DataBufferGLES::kIndexDynamic, false).GetTarget(),
              (uint32_t)gl::kElementArrayBuffer);
    EXPECT_EQ(DataBufferGLES(*pool, 16, DataBufferGLES::kUniformBuffer, false).GetTarget(),
              (uint32_t)gl::kCopyWriteBuffer);
    GetGraphicsCaps().gles.hasCopyBuffer = false;
    EXPECT_EQ(DataBufferGLES(*pool, 16, DataBufferGLES::kUniformBuffer, false).GetTarget(), (uint32_t)gl::kArrayBuffer);
}

TEST_F(BufferGLESTest, AnInvalidUsageIsReportedAndNeverPooled)
{
    ConsoleCapture console;
    DataBufferGLES* buffer = pool->AcquireBuffer(32, (DataBufferGLES::BufferUsage)11, false);
    EXPECT_TRUE(console.Contains("ERROR: Invalid DataBufferGLES usage: 11\n"));
    EXPECT_EQ(buffer->GetGLUsage(), (GLenum)GL_DYNAMIC_DRAW);
    EXPECT_EQ(buffer->GetTarget(), 0xDEADDEADu);
    pool->ReleaseBuffer(buffer); // destroyed: there is no free map for it
    EXPECT_EQ(pool->GetFreeCount(), 0u);
    EXPECT_EQ(pool->GetPendingCount(), 0u);
    DataBufferGLES negative(*pool, 8, (DataBufferGLES::BufferUsage)-3, false);
    EXPECT_TRUE(console.Contains("ERROR: Invalid DataBufferGLES usage: -3\n"));
}

TEST_F(BufferGLESTest, LostContextsFreeBuffersWithoutTouchingGL)
{
    for (int i = 0; i < 3; ++i)
    {
        DataBufferGLES* buffer = pool->AcquireBuffer(64 << i, DataBufferGLES::kVertexDynamic, true);
        if (i == 2)
            buffer->RecordRender();
        pool->ReleaseBuffer(buffer);
    }
    EXPECT_EQ(pool->GetFreeCount(), 2u);
    EXPECT_EQ(pool->GetPendingCount(), 1u);
    {
        GLCallRecorder recorder(Api());
        pool->InvalidateAll();
        EXPECT_EQ(recorder.Calls().size(), 0u);
    }
    EXPECT_EQ(pool->GetFreeCount() + pool->GetPendingCount(), 0u);

    DataBufferGLES* buffer = pool->AcquireBuffer(64, DataBufferGLES::kVertexDynamic, true);
    pool->ReleaseBuffer(buffer);
    GLCallRecorder recorder(Api());
    pool->Clear();
    EXPECT_EQ(recorder.Count("glDeleteBuffers"), 1);
}

TEST_F(BufferGLESTest, UniformShadowsUploadOnlyWhatChanged)
{
    ConstantBuffersGLES buffers;
    buffers.SetCBInfo(7, 64);
    buffers.SetCBInfo(7, 64); // already there
    buffers.SetCBInfo(9, 16);
    ASSERT_EQ(buffers.GetCount(), 2u);
    EXPECT_EQ(buffers.FindAndBindCB(7, 2, 64), 0);
    EXPECT_EQ(buffers.FindAndBindCB(7, -1, 32), -1) << "size is part of the key";
    EXPECT_EQ(buffers.GetBindIndex(0), 2);
    EXPECT_EQ(buffers.GetBindIndex(1), -1);

    {
        GLCallRecorder recorder(Api());
        buffers.UpdateBuffers(); // both start dirty
        EXPECT_EQ(recorder.Count("glBufferData"), 2);
        EXPECT_EQ(recorder.Count("glBindBufferBase"), 1);
    }

    const float zero = 0.0f, one = 1.0f;
    const float four[4] = {0, 0, 0, 0};
    buffers.SetCBConstant(0, 0, &zero, 4);
    buffers.SetCBConstant(0, 16, four, 16);
    EXPECT_FALSE(buffers.IsDirty(0)) << "values it already holds";
    {
        GLCallRecorder recorder(Api());
        buffers.UpdateBuffers();
        EXPECT_EQ(recorder.Count("glBufferData") + recorder.Count("glBufferSubData"), 0);
        EXPECT_EQ(recorder.Count("glBindBufferBase"), 0) << "the API cache drops the repeated bind";
    }

    buffers.SetCBConstant(0, 60, &one, 4);
    buffers.SetCBConstant(0, 62, &one, 4); // past the end: ignored
    buffers.SetCBConstant(5, 0, &one, 4);  // no such buffer
    EXPECT_TRUE(buffers.IsDirty(0));
    EXPECT_FALSE(buffers.IsDirty(1));
    DataBufferGLES* before = buffers.GetBuffer(0);
    {
        GLCallRecorder recorder(Api());
        buffers.UpdateBuffers();
        EXPECT_EQ(recorder.Count("glBufferSubData"), 1);
    }
    EXPECT_EQ(buffers.GetBuffer(0), before) << "not used by a draw: written in place";
    std::vector<uint8_t> bytes(64);
    const void* mapped = before->Map(0, 64, GL_MAP_READ_BIT);
    ASSERT_NE(mapped, nullptr);
    memcpy(bytes.data(), mapped, 64);
    before->Unmap();
    float last;
    memcpy(&last, &bytes[60], 4);
    EXPECT_EQ(last, 1.0f);

    // Drawn with in this frame: the next change goes to another buffer.
    buffers.RecordRender();
    EXPECT_TRUE(BufferUpdateCausesStallGLES(*before));
    buffers.SetCBConstant(0, 0, &one, 4);
    buffers.UpdateBuffers();
    EXPECT_NE(buffers.GetBuffer(0), before);
    EXPECT_EQ(Api().uniformBufferBinding[2], buffers.GetBuffer(0)->GetBuffer());
    buffers.Clear();
    EXPECT_EQ(buffers.GetCount(), 0u);
    EXPECT_EQ(GetBufferManagerGLES().GetPendingCount(), 1u) << "the drawn buffer waits for the GPU";
}
