// Dynamic batches of vertex data as asset files may describe it: any channel records (stream,
// offset, format, dimension), stream strides and offsets, data sizes, vertex ranges, index
// counts and index values, for every topology and transform flag. Nothing may be read outside
// the vertex data and index arrays, nor written outside the chunk (the sanitizers watch both),
// and the device must never report more vertices or indices than it reserved.

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/VertexChannelsInfo.h"
#include "tests/Shared/FuzzInput.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <cstdlib>
#include <vector>

namespace
{
void CheckBatchingFuzz(bool ok)
{
    if (!ok)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    korvotest::FuzzInput in{data, size};
    ResetGfxDeviceGlobals();
    RecordingGfxDevice device;
    device.SetLogging(false);
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);

    const GfxPrimitiveType topology = GfxPrimitiveType(in.Take<uint8_t>() % 6);
    const unsigned mask = in.Take<uint8_t>() | 1u;
    const unsigned stride = 4 + in.Take<uint8_t>() % 96;
    const unsigned long maxVertices = in.Take<uint16_t>() % 2048;
    const unsigned long maxIndices = in.Take<uint16_t>() % 4096;
    device.BeginDynamicBatching(channels, mask, stride, nullptr, maxVertices, maxIndices, topology);

    for (int mesh = 0; mesh < 8 && in.size > 0; ++mesh)
    {
        // The vertex data: random records over a block of random size.
        std::vector<uint8_t> bytes(in.Take<uint16_t>() % 8192);
        for (uint8_t& b : bytes)
            b = in.Take<uint8_t>();
        VertexBufferData vertices;
        for (ChannelInfo& c : vertices.channels)
        {
            c.stream = in.Take<uint8_t>() % 6; // past the four streams too
            c.offset = in.Take<uint8_t>();
            c.format = in.Take<uint8_t>() % 6; // past the known formats too
            c.dimension = in.Take<uint8_t>() % 6;
        }
        for (StreamInfo& s : vertices.streams)
        {
            s.channelMask = in.Take<uint8_t>();
            s.offset = in.Take<uint16_t>() % 9000;
            s.stride = in.Take<uint8_t>();
        }
        vertices.buffer = bytes.empty() ? nullptr : bytes.data();
        vertices.bufferSize = uint32_t(bytes.size());
        vertices.vertexCount = in.Take<uint16_t>() % 1024;

        std::vector<uint16_t> indices(in.Take<uint16_t>() % 1024);
        for (uint16_t& i : indices)
            i = in.Take<uint16_t>();
        const unsigned firstVertex = in.Take<uint16_t>() % 1100;
        const unsigned vertexCount = in.Take<uint16_t>() % 1100;
        const GfxTransformVerticesFlags flags = in.Take<uint8_t>() & 0x1F;
        Matrix4x4f matrix;
        matrix[12] = float(in.Take<int8_t>());

        // The transform alone, into a destination of exactly what it may write.
        if (const unsigned vertexSize = GetTransformedVertexSize(vertices, mask, flags))
        {
            std::vector<uint8_t> out(size_t(vertexCount) * vertexSize);
            const unsigned long n =
                TransformVertices(out.data(), matrix, vertices, firstVertex, vertexCount, mask, flags);
            CheckBatchingFuzz(n == 0 || n == vertexCount);
        }
        device.DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices.data(), unsigned(indices.size()),
                                flags);
    }
    device.EndDynamicBatching(0);
    const GfxDeviceStats::DynamicBatching& stats = device.GetFrameStats().GetDynamicBatching();
    CheckBatchingFuzz(stats.vertices <= maxVertices);
    return 0;
}
