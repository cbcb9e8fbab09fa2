#pragma once
// A recording device that keeps each DrawBuffers' buffers and ranges, so tests can read back
// what a batch or an immediate draw wrote, and whose dynamic buffer can refuse every chunk.

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <cstring>
#include <vector>

namespace batchtest
{
struct CapturedDraw
{
    GfxBuffer* indices = nullptr;
    std::vector<VertexStreamSource> streams;
    std::vector<DrawBuffersRange> ranges;
    VertexDeclaration* declaration = nullptr;
    ChannelAssigns channels;
    // What the first stream and the index buffer held when the draw was issued.
    std::vector<uint8_t> vertexBytes, indexBytes;
};

class RefusingDynamicVBO : public GenericDynamicVBO
{
public:
    explicit RefusingDynamicVBO(GfxDevice& device) : GenericDynamicVBO(device, kGfxBufferModeDynamic, 0, 0) {}
    bool GetChunk(unsigned, unsigned, unsigned, GfxPrimitiveType, DynamicVBOChunkHandle* handle) override
    {
        handle->vbPtr = nullptr;
        handle->ibPtr = nullptr;
        return false;
    }
};

class BatchingTestDevice : public RecordingGfxDevice
{
public:
    explicit BatchingTestDevice(bool refuseChunks = false) : m_RefuseChunks(refuseChunks) {}

    void DrawBuffers(GfxBuffer* indices, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     const ChannelAssigns& channels) override
    {
        CapturedDraw draw;
        draw.indices = indices;
        draw.streams.assign(streams, streams + streamCount);
        draw.ranges.assign(ranges, ranges + rangeCount);
        draw.declaration = declaration;
        draw.channels = channels;
        if (streamCount > 0 && streams[0].buffer)
            draw.vertexBytes = BufferBytes(streams[0].buffer);
        if (indices)
            draw.indexBytes = BufferBytes(indices);
        draws.push_back(draw);
        RecordingGfxDevice::DrawBuffers(indices, streams, streamCount, ranges, rangeCount, declaration, channels);
    }
    DynamicVBO* CreateDynamicVBO() override
    {
        if (m_RefuseChunks)
            return new RefusingDynamicVBO(*this);
        return RecordingGfxDevice::CreateDynamicVBO();
    }

    // The indices a draw's range reads.
    std::vector<uint16_t> DrawnIndices(const CapturedDraw& draw, size_t range = 0) const
    {
        const DrawBuffersRange& r = draw.ranges[range];
        const std::vector<uint8_t>& bytes = draw.indexBytes;
        std::vector<uint16_t> out(r.indexCount);
        if (r.firstIndexByte + size_t(r.indexCount) * 2 <= bytes.size() && r.indexCount)
            std::memcpy(out.data(), bytes.data() + r.firstIndexByte, size_t(r.indexCount) * 2);
        return out;
    }
    // The bytes of a draw's first stream from its range's first vertex, count vertices.
    std::vector<uint8_t> DrawnVertexBytes(const CapturedDraw& draw, size_t count) const
    {
        const DrawBuffersRange& r = draw.ranges[0];
        const std::vector<uint8_t>& bytes = draw.vertexBytes;
        const size_t stride = draw.streams[0].stride;
        const size_t first = (size_t(r.baseVertex) + r.firstVertex) * stride;
        std::vector<uint8_t> out(stride * count, 0);
        if (first + out.size() <= bytes.size())
            std::memcpy(out.data(), bytes.data() + first, out.size());
        return out;
    }

    std::vector<CapturedDraw> draws;

private:
    bool m_RefuseChunks;
};

inline std::vector<float> AsFloats(const std::vector<uint8_t>& bytes)
{
    std::vector<float> out(bytes.size() / 4);
    if (!out.empty())
        std::memcpy(out.data(), bytes.data(), out.size() * 4);
    return out;
}
} // namespace batchtest
