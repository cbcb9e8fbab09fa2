// The dynamic geometry buffer over a recording device: handle frames, quad expansion, chunk
// packing per buffer mode, draw ranges from byte offsets and the bounds of a release.

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "tests/Shared/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
class DynamicGeometry : public GfxDeviceTestFixture
{
protected:
    std::unique_ptr<GenericDynamicVBO> Make(GfxBufferMode mode, unsigned minVertices = 0, unsigned minIndices = 0)
    {
        return std::make_unique<GenericDynamicVBO>(device, mode, minVertices, minIndices);
    }
    // A chunk of stride x count bytes filled with fill, released whole.
    DynamicVBOChunkHandle Put(DynamicVBO& vbo, unsigned stride, unsigned count, unsigned indices = 0,
                              GfxPrimitiveType primitive = kPrimitiveTriangles, uint8_t fill = 0x5A)
    {
        DynamicVBOChunkHandle handle;
        EXPECT_TRUE(vbo.GetChunk(stride, count, indices, primitive, &handle));
        if (handle.vbPtr)
            std::memset(handle.vbPtr, fill, size_t(stride) * count);
        for (unsigned i = 0; i < indices && handle.ibPtr; ++i)
            static_cast<uint16_t*>(handle.ibPtr)[i] = uint16_t(i);
        vbo.ReleaseChunk(handle, count, indices);
        return handle;
    }
    std::vector<std::string> Lines(std::initializer_list<std::string> ops) { return device.Log().Filter(ops).Lines(); }
    std::string Ref(const GfxBuffer* buffer) { return "#" + std::to_string(device.IdOf(buffer)); }
    std::vector<uint16_t> Indices(const GfxBuffer* buffer, uint32_t firstByte, uint32_t count)
    {
        const std::vector<uint8_t>& bytes = device.BufferBytes(buffer);
        std::vector<uint16_t> out(count);
        if (firstByte + size_t(count) * 2 <= bytes.size())
            std::memcpy(out.data(), bytes.data() + firstByte, size_t(count) * 2);
        return out;
    }
    void NewFrame(DynamicVBO& vbo) { vbo.SwapBuffers(DynamicVBO::NextFrame()); }

    RecordingGfxDevice device;
    ChannelAssigns channels;
};
} // namespace

TEST_F(DynamicGeometry, HandlesCarryTheFrameAndAreReplacedInTheNextFrame)
{
    auto vbo = Make(kGfxBufferModeCircular);
    DynamicVBOChunkHandle a, b;
    EXPECT_FALSE(vbo->IsHandleValid(a));
    ASSERT_TRUE(vbo->GetChunk(12, 1, 0, kPrimitiveTriangles, &a));
    ASSERT_TRUE(vbo->GetChunk(12, 1, 0, kPrimitiveTriangles, &b));
    EXPECT_EQ(a.id, 0u);
    EXPECT_EQ(b.id, 1u);
    EXPECT_EQ(a.frame, 0u);
    vbo->ReleaseChunk(a, 1, 0);
    vbo->ReleaseChunk(b, 1, 0);

    EXPECT_EQ(DynamicVBO::NextFrame(), 1u);
    EXPECT_FALSE(vbo->IsHandleValid(a));
    ASSERT_TRUE(vbo->GetChunk(12, 1, 0, kPrimitiveTriangles, &b)); // kept into the next frame: replaced
    EXPECT_EQ(b.frame, 1u);
    EXPECT_EQ(b.id, 0u);
    // A stale handle neither releases nor draws anything.
    device.Log().Clear();
    vbo->ReleaseChunk(a, 1, 0);
    vbo->DrawChunk(a, channels, 1, nullptr, nullptr, 0);
    EXPECT_EQ(device.Log().Size(), 0u);

    // A buffer made off the main thread tags its handles with bit 31 only and keeps them.
    std::unique_ptr<GenericDynamicVBO> offThread;
    std::thread([&] { offThread = Make(kGfxBufferModeCircular); }).join();
    EXPECT_TRUE(offThread->IsOffMainThread());
    DynamicVBOChunkHandle r;
    ASSERT_TRUE(offThread->GetChunk(12, 1, 0, kPrimitiveTriangles, &r));
    EXPECT_EQ(r.frame, DynamicVBO::kOffMainThreadFrame);
    EXPECT_EQ(r.id, 0u);
    offThread->ReleaseChunk(r, 1, 0);
    DynamicVBO::NextFrame();
    EXPECT_TRUE(offThread->IsHandleValid(r));
}

TEST_F(DynamicGeometry, EmptyChunkSucceedsWithNullPointersAndDrawsNothing)
{
    auto vbo = Make(kGfxBufferModeCircular);
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo->GetChunk(16, 0, 0, kPrimitiveTriangles, &handle));
    EXPECT_EQ(handle.vbPtr, nullptr);
    EXPECT_EQ(handle.ibPtr, nullptr);
    EXPECT_TRUE(vbo->GetLastChunkSucceeded());
    vbo->ReleaseChunk(handle, 0, 0);
    vbo->DrawChunk(handle, channels, 1, nullptr, nullptr, 0);
    EXPECT_EQ(device.Log().Count("DrawBuffers"), 0u);
    EXPECT_EQ(device.Log().Count("CreateVertexBuffer"), 0u);
}

TEST_F(DynamicGeometry, QuadsBecomeTrianglesOnADeviceWithoutQuads)
{
    auto vbo = Make(kGfxBufferModeCircular);
    // Six vertices: one whole quad; the two trailing vertices are not drawn.
    DynamicVBOChunkHandle six = Put(*vbo, 16, 6, 0, kPrimitiveQuads);
    device.Log().Clear();
    vbo->DrawChunk(six, channels, 1, nullptr, nullptr, 0);
    const GenericDynamicVBOChunk* chunk = vbo->HandleToChunk(six);
    ASSERT_NE(chunk->indexBuffer, nullptr);
    EXPECT_EQ(Lines({"DrawBuffers"}),
              (std::vector<std::string>{"DrawBuffers(" + Ref(chunk->indexBuffer) + ", [" + Ref(chunk->vertexBuffer) +
                                        "/16], [0:0+6 v0/0+6], null, {targets 00000000 sources 00000000})"}));
    EXPECT_EQ(Indices(chunk->indexBuffer, 0, 6), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));

    // Indexed quads are expanded from the producer's indices.
    DynamicVBOChunkHandle indexed;
    ASSERT_TRUE(vbo->GetChunk(16, 5, 9, kPrimitiveQuads, &indexed));
    const uint16_t quads[9] = {4, 3, 2, 1, 0, 1, 2, 3, 7};
    std::memcpy(indexed.ibPtr, quads, sizeof quads);
    vbo->ReleaseChunk(indexed, 5, 9);
    chunk = vbo->HandleToChunk(indexed);
    EXPECT_EQ(chunk->indexCount, 12u);
    EXPECT_EQ(chunk->primitive, kPrimitiveTriangles);
    EXPECT_EQ(Indices(chunk->indexBuffer, chunk->indexByteOffset, 12),
              (std::vector<uint16_t>{4, 3, 2, 4, 2, 1, 0, 1, 2, 0, 2, 3}));

    // Three vertices make no whole quad: nothing to draw.
    DynamicVBOChunkHandle three = Put(*vbo, 16, 3, 0, kPrimitiveQuads);
    device.Log().Clear();
    vbo->DrawChunk(three, channels, 1, nullptr, nullptr, 0);
    EXPECT_EQ(device.Log().Count("DrawBuffers"), 0u);

    // A device that draws quads gets them as they are.
    GetGraphicsCaps().hasNativeQuads = true;
    DynamicVBOChunkHandle native = Put(*vbo, 16, 4, 0, kPrimitiveQuads);
    device.Log().Clear();
    vbo->DrawChunk(native, channels, 1, nullptr, nullptr, 0);
    ASSERT_EQ(device.Log().Count("DrawBuffers"), 1u);
    EXPECT_NE(device.Log().Calls()[0].args.find("[2:0+0 v0/"), std::string::npos) << device.Log().ToString();
}

TEST_F(DynamicGeometry, PackedModePlacesChunksAtMultiplesOfTheirStride)
{
    auto vbo = Make(kGfxBufferModeCircular, 1024, 256);
    DynamicVBOChunkHandle first = Put(*vbo, 20, 2, 3);  // 40 vertex bytes, 6 index bytes
    DynamicVBOChunkHandle second = Put(*vbo, 12, 2, 3); // at 48, the next multiple of 12
    const GenericDynamicVBOChunk* a = vbo->HandleToChunk(first);
    const GenericDynamicVBOChunk* b = vbo->HandleToChunk(second);
    EXPECT_EQ(a->vertexBuffer, b->vertexBuffer);
    EXPECT_EQ(a->vertexByteOffset, 0u);
    EXPECT_EQ(b->vertexByteOffset, 48u);
    EXPECT_EQ(b->indexByteOffset, 12u); // index offsets too round to the chunk's stride
    EXPECT_EQ(vbo->GetVertexBufferCount(), 1u);
    EXPECT_EQ(a->vertexBuffer->GetSize(), 1024u); // the minimum, a power of two already
    EXPECT_EQ(device.BufferBytes(a->vertexBuffer)[48], 0x5A);

    // Base vertex and first vertex come from the byte offsets, rounded up.
    device.Log().Clear();
    vbo->DrawChunk(second, channels, 1, nullptr, nullptr, 0);
    const DynamicVBO::DrawParams params[2] = {{12, 0, 1, 0, 3}, {12, 13, 1, 2, 1}};
    vbo->DrawChunk(second, channels, 1, nullptr, params, 2);
    DynamicVBOChunkHandle plain = Put(*vbo, 12, 2);
    const DynamicVBO::DrawParams plainParams = {12, 6, 1, 0, 0};
    vbo->DrawChunk(plain, channels, 1, nullptr, &plainParams, 1);
    const std::string vb = Ref(a->vertexBuffer), ib = Ref(a->indexBuffer);
    EXPECT_EQ(Lines({"DrawBuffers"}),
              (std::vector<std::string>{
                  "DrawBuffers(" + ib + ", [" + vb + "/12], [0:12+3 v4/0+2], null, {targets 00000000 sources 00000000})",
                  "DrawBuffers(" + ib + ", [" + vb + "/12], [0:12+3 v4/0+1 0:14+1 v6/0+1], null, {targets 00000000 sources 00000000})",
                  "DrawBuffers(null, [" + vb + "/12], [0:0+0 v0/7+1], null, {targets 00000000 sources 00000000})"}));
}

TEST_F(DynamicGeometry, PackedModeMovesOnWhenTheChunkWouldFillTheBufferAndRefillsAfterASwap)
{
    auto vbo = Make(kGfxBufferModeCircular);
    DynamicVBOChunkHandle a = Put(*vbo, 16, 3); // 48 bytes in a buffer of 64
    GfxBuffer* buffer0 = vbo->HandleToChunk(a)->vertexBuffer;
    EXPECT_EQ(buffer0->GetSize(), 64u);
    DynamicVBOChunkHandle b = Put(*vbo, 4, 3); // 12 more fit below 64
    EXPECT_EQ(vbo->HandleToChunk(b)->vertexBuffer, buffer0);
    EXPECT_EQ(vbo->HandleToChunk(b)->vertexByteOffset, 48u);
    DynamicVBOChunkHandle c = Put(*vbo, 4, 1); // exactly the 4 remaining bytes: the fit test is strict
    EXPECT_NE(vbo->HandleToChunk(c)->vertexBuffer, buffer0);
    EXPECT_EQ(vbo->HandleToChunk(c)->vertexByteOffset, 0u);
    EXPECT_EQ(vbo->GetVertexBufferCount(), 2u);
    DynamicVBOChunkHandle big = Put(*vbo, 4, 100); // a new buffer of 512 bytes
    EXPECT_EQ(vbo->HandleToChunk(big)->vertexBuffer->GetSize(), 512u);

    NewFrame(*vbo);
    device.Log().Clear();
    DynamicVBOChunkHandle again = Put(*vbo, 16, 2);
    EXPECT_EQ(vbo->HandleToChunk(again)->vertexBuffer, buffer0);
    EXPECT_EQ(vbo->HandleToChunk(again)->vertexByteOffset, 0u);
    EXPECT_EQ(device.Log().Count("UpdateBuffer"), 0u); // the storage is reused as it is
    EXPECT_EQ(vbo->GetVertexBufferCount(), 3u);
}

TEST_F(DynamicGeometry, EveryOtherModeTakesOneBufferPerChunkSizedByItsMode)
{
    struct Case
    {
        int mode;
        size_t size; // of a 60-byte chunk's buffer
    };
    const Case cases[] = {{0, 64}, {1, 60}, {3, 64}, {4, 60}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        auto vbo = Make(GfxBufferMode(c.mode));
        DynamicVBOChunkHandle a = Put(*vbo, 20, 3), b = Put(*vbo, 20, 3);
        EXPECT_EQ(vbo->GetVertexBufferCount(), 2u);
        EXPECT_NE(vbo->HandleToChunk(a)->vertexBuffer, vbo->HandleToChunk(b)->vertexBuffer);
        EXPECT_EQ(vbo->HandleToChunk(b)->vertexByteOffset, 0u);
        EXPECT_EQ(vbo->HandleToChunk(a)->vertexBuffer->GetSize(), c.size);
        EXPECT_EQ(vbo->HandleToChunk(a)->vertexBuffer->GetMode(), GfxBufferMode(c.mode));
        // The next frame starts again with the first buffer.
        NewFrame(*vbo);
        DynamicVBOChunkHandle next = Put(*vbo, 20, 3);
        EXPECT_EQ(vbo->GetVertexBufferCount(), 2u);
        EXPECT_EQ(vbo->GetVertexBuffer(0), vbo->HandleToChunk(next)->vertexBuffer);
        // Exact sizes re-create the storage for another size; powers of two keep a large enough one.
        DynamicVBOChunkHandle smaller = Put(*vbo, 20, 2);
        EXPECT_EQ(vbo->HandleToChunk(smaller)->vertexBuffer->GetSize(), c.size == 60 ? 40u : 64u);
    }
}

TEST_F(DynamicGeometry, ManyDrawRangesAreAllDrawn)
{
    auto vbo = Make(kGfxBufferModeCircular);
    DynamicVBOChunkHandle handle = Put(*vbo, 8, 200, 300);
    std::vector<DynamicVBO::DrawParams> params;
    for (uint32_t i = 0; i < 100; ++i) // more than the 70 ranges built on the stack
        params.push_back({8, 8 * i, 2, 2 * i, 3});
    device.Log().Clear();
    vbo->DrawChunk(handle, channels, 1, nullptr, params.data(), int(params.size()));
    ASSERT_EQ(device.Log().Count("DrawBuffers"), 1u);
    const std::string& args = device.Log().Calls()[0].args;
    EXPECT_NE(args.find(" 0:198+3 v99/0+2]"), std::string::npos) << args;
    size_t ranges = 0;
    for (size_t at = args.find(" v"); at != std::string::npos; at = args.find(" v", at + 1))
        ++ranges;
    EXPECT_EQ(ranges, 100u);
}

TEST_F(DynamicGeometry, ReleaseIsClampedToTheReservedCounts)
{
    auto vbo = Make(kGfxBufferModeCircular, 256, 64);
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo->GetChunk(16, 2, 3, kPrimitiveTriangles, &handle));
    const GfxBuffer* vb = vbo->HandleToChunk(handle)->vertexBuffer;
    const GfxBuffer* ib = vbo->HandleToChunk(handle)->indexBuffer;
    std::memset(handle.vbPtr, 0x11, 32);
    device.Log().Clear();
    vbo->ReleaseChunk(handle, 10, 10); // more than reserved
    const std::vector<std::string> ends = Lines({"EndBufferWrite"});
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_NE(ends[0].find(Ref(vb) + ", 32 bytes"), std::string::npos) << ends[0];
    EXPECT_NE(ends[1].find(Ref(ib) + ", 6 bytes"), std::string::npos) << ends[1];
    EXPECT_EQ(vbo->HandleToChunk(handle)->vertexCount, 2u);
    EXPECT_EQ(vbo->HandleToChunk(handle)->indexCount, 3u);
    // The next chunk starts where this one really ended, and a second release does nothing.
    vbo->ReleaseChunk(handle, 2, 3);
    DynamicVBOChunkHandle next = Put(*vbo, 16, 1, 0, kPrimitiveTriangles, 0x22);
    EXPECT_EQ(vbo->HandleToChunk(next)->vertexByteOffset, 32u);
    EXPECT_EQ(device.BufferBytes(vb)[31], 0x11);

    // A release with fewer vertices hands the rest back to the next chunk.
    DynamicVBOChunkHandle partial;
    ASSERT_TRUE(vbo->GetChunk(16, 4, 0, kPrimitiveTriangles, &partial));
    vbo->ReleaseChunk(partial, 1, 0);
    DynamicVBOChunkHandle after = Put(*vbo, 16, 1);
    EXPECT_EQ(vbo->HandleToChunk(after)->vertexByteOffset, vbo->HandleToChunk(partial)->vertexByteOffset + 16);
}

TEST_F(DynamicGeometry, SizesWhosePowerOfTwoOverflowsAreRefused)
{
    auto vbo = Make(kGfxBufferModeCircular);
    DynamicVBOChunkHandle handle;
    EXPECT_FALSE(vbo->GetChunk(1, 0x80000001u, 0, kPrimitiveTriangles, &handle)); // rounds to 2^32
    EXPECT_EQ(handle.vbPtr, nullptr);
    EXPECT_FALSE(vbo->GetLastChunkSucceeded());
    EXPECT_FALSE(vbo->GetChunk(0x10000, 0x10000, 0, kPrimitiveTriangles, &handle)); // over 32 bits
    EXPECT_FALSE(vbo->GetChunk(4, 1, 0x80000000u, kPrimitiveTriangles, &handle));   // indices: 2^32 bytes
    EXPECT_EQ(handle.ibPtr, nullptr);
    const GfxCallLog updates = device.Log().Filter({"UpdateBuffer"});
    for (const GfxCall& call : updates.Calls())
        EXPECT_EQ(call.args.find("2147483"), std::string::npos) << call.args;
    // Nothing stays reserved: the next chunk starts at the beginning.
    DynamicVBOChunkHandle ok = Put(*vbo, 12, 2);
    EXPECT_EQ(vbo->HandleToChunk(ok)->vertexByteOffset, 0u);
    EXPECT_TRUE(vbo->GetLastChunkSucceeded());
}

TEST_F(DynamicGeometry, DeviceSwapsItsDynamicBufferWithTheFrameIndex)
{
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle handle = Put(vbo, 12, 1);
    EXPECT_NE(vbo.HandleToChunk(handle), nullptr);
    device.SwapDynamicVBOBuffers(DynamicVBO::NextFrame()); // frame 1 empties the odd table
    EXPECT_NE(vbo.HandleToChunk(handle), nullptr);
    device.SwapDynamicVBOBuffers(DynamicVBO::NextFrame()); // frame 2: the even one, with frame 0's chunk
    EXPECT_EQ(vbo.HandleToChunk(handle), nullptr);
    EXPECT_EQ(DynamicVBO::GetFrame(), 2u);
}
