// Dynamic batches of vertex data as asset files may describe it: any channel records (stream,
// offset, format, dimension), stream strides and offsets, data sizes, vertex ranges, index
// counts and index values, for every topology and transform flag. Nothing may be read outside
// the vertex data and index arrays, nor written outside the chunk (the sanitizers watch both),
// and the device must never report more vertices or indices than it reserved.

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/VertexChannelsInfo.h"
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
        VertexBufferData vertices;
        const uint8_t kind = in.Take<uint8_t>();
        if (kind & 1)
        {
            // A well-formed interleaved layout of some channels, as meshes have it.
            const uint8_t channelsOfMesh = in.Take<uint8_t>() | 1;
            const uint8_t dims[8] = {3, 3, 4, 2, 2, 2, 2, 4};
            unsigned offset = 0;
            for (int c = 0; c < kShaderChannelCount; ++c)
            {
                if ((channelsOfMesh & (1u << c)) == 0)
                    continue;
                ChannelInfo& info = vertices.channels[c];
                info.offset = uint8_t(offset);
                info.format = c == kShaderChannelColor ? kChannelFormatColor : kChannelFormatFloat;
                info.dimension = dims[c];
                offset += unsigned(GetChannelFormatSize(info.format)) * info.dimension;
            }
            vertices.streams[0].channelMask = channelsOfMesh;
            vertices.streams[0].stride = uint8_t(offset);
            vertices.vertexCount = in.Take<uint8_t>();
            // Sometimes half a vertex short of the vertex count.
            const unsigned whole = vertices.vertexCount * offset;
            vertices.bufferSize = (kind & 2) && whole >= offset / 2 ? whole - offset / 2 : whole;
        }
        else
        {
            // Any records over a block of any size.
            for (ChannelInfo& c : vertices.channels)
            {
                c.stream = in.Take<uint8_t>() % 6; // past the four streams too
                c.offset = in.Take<uint8_t>();
                c.format = in.Take<uint8_t>() % 6; // past the known formats too
                c.dimension = in.Take<uint8_t>() % 6;
            }
            for (StreamInfo& st : vertices.streams)
            {
                st.channelMask = in.Take<uint8_t>();
                st.offset = in.Take<uint16_t>() % 9000;
                st.stride = in.Take<uint8_t>();
            }
            vertices.vertexCount = in.Take<uint16_t>() % 1024;
            vertices.bufferSize = in.Take<uint16_t>() % 8192;
        }
        // The block holds exactly bufferSize bytes, so a read past it is caught.
        std::vector<uint8_t> bytes(vertices.bufferSize);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i * 37 + kind);
        vertices.buffer = bytes.empty() ? nullptr : bytes.data();

        std::vector<uint16_t> indices(in.Take<uint16_t>() % 1024);
        const uint16_t indexSeed = in.Take<uint16_t>();
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = uint16_t(indexSeed + i * 7);
        const unsigned firstVertex = in.Take<uint8_t>() % 64;
        const unsigned vertexCount = in.Take<uint16_t>() % 300;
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
