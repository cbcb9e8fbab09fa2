// Random chunk sequences on the dynamic geometry buffer in every buffer mode: takes fill all the
// memory they were granted, releases give any counts, draws any sub-draw parameters, frames
// advance at random. After each release the device buffers must hold exactly what was written
// (quads as their triangle lists), and nothing may be written outside a grant.

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "tests/Shared/FuzzInput.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
void Check(bool ok)
{
    if (!ok)
        std::abort();
}

struct OpenChunk
{
    DynamicVBOChunkHandle handle;
    bool open = false;
    unsigned stride = 0, vertices = 0, indices = 0;
    bool quads = false, expand = false;
    uint8_t fill = 0;
    std::vector<uint16_t> written;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    korvotest::FuzzInput in{data, size};
    ResetGfxDeviceGlobals();
    RecordingGfxDevice device;
    const int mode = in.Take<uint8_t>() % 5;
    const unsigned minVertices = in.Take<uint8_t>() * 16u, minIndices = in.Take<uint8_t>() * 4u;
    GenericDynamicVBO vbo(device, GfxBufferMode(mode), minVertices, minIndices);
    ChannelAssigns channels;
    OpenChunk chunk;
    DynamicVBOChunkHandle kept[2];

    for (int op = 0; op < 256 && in.size > 0; ++op)
    {
        switch (in.Take<uint8_t>() % 6)
        {
            case 0: // take a chunk and fill all of it
            {
                if (chunk.open)
                    vbo.ReleaseChunk(chunk.handle, 0, 0);
                chunk = OpenChunk();
                chunk.stride = in.Take<uint8_t>() % 65;
                chunk.vertices = in.Take<uint8_t>() % 70;
                chunk.indices = in.Take<uint8_t>() % 100;
                const GfxPrimitiveType primitive = GfxPrimitiveType(in.Take<uint8_t>() % 6);
                chunk.quads = primitive == kPrimitiveQuads;
                chunk.expand = chunk.quads && !GetGraphicsCaps().hasNativeQuads;
                chunk.fill = uint8_t(op + 1);
                if (in.Take<uint8_t>() & 1)
                    chunk.handle = kept[op & 1]; // possibly of an earlier frame
                if (!vbo.GetChunk(chunk.stride, chunk.vertices, chunk.indices, primitive, &chunk.handle))
                {
                    Check(chunk.handle.vbPtr == nullptr && chunk.handle.ibPtr == nullptr);
                    break;
                }
                chunk.open = true;
                Check((chunk.handle.vbPtr != nullptr) == (chunk.stride * chunk.vertices != 0));
                Check((chunk.handle.ibPtr != nullptr) == (chunk.indices != 0));
                if (chunk.handle.vbPtr)
                    std::memset(chunk.handle.vbPtr, chunk.fill, size_t(chunk.stride) * chunk.vertices);
                for (unsigned i = 0; i < chunk.indices; ++i)
                {
                    const uint16_t index = uint16_t(in.Take<uint8_t>());
                    std::memcpy(static_cast<uint8_t*>(chunk.handle.ibPtr) + 2 * i, &index, 2);
                    chunk.written.push_back(index);
                }
                kept[op & 1] = chunk.handle;
                break;
            }
            case 1: // release with any counts and compare the buffers with what was written
            {
                if (!chunk.open)
                    break;
                const unsigned vertices = in.Take<uint8_t>() % 80, indices = in.Take<uint8_t>() % 110;
                const DynamicVBOChunkHandle handle = chunk.handle;
                vbo.ReleaseChunk(chunk.handle, vertices, indices);
                chunk.open = false;
                const GenericDynamicVBOChunk* record = vbo.HandleToChunk(handle);
                Check(record != nullptr);
                const unsigned v = std::min(vertices, chunk.vertices);
                if (record->vertexBuffer && v * chunk.stride)
                {
                    const std::vector<uint8_t>& bytes = device.BufferBytes(record->vertexBuffer);
                    Check(record->vertexByteOffset + size_t(v) * chunk.stride <= bytes.size());
                    for (size_t b = 0; b < size_t(v) * chunk.stride; ++b)
                        Check(bytes[record->vertexByteOffset + b] == chunk.fill);
                }
                std::vector<uint16_t> expected;
                if (chunk.expand)
                {
                    const unsigned n = chunk.indices ? std::min(indices, chunk.indices) : v;
                    for (unsigned q = 0; q < n / 4; ++q)
                    {
                        uint16_t k[4];
                        for (unsigned j = 0; j < 4; ++j)
                            k[j] = chunk.indices ? chunk.written[4 * q + j] : uint16_t(4 * q + j);
                        expected.insert(expected.end(), {k[0], k[1], k[2], k[0], k[2], k[3]});
                    }
                    Check(record->primitive == (n != 0 ? kPrimitiveTriangles : kPrimitiveQuads));
                }
                else
                    expected.assign(chunk.written.begin(), chunk.written.begin() + std::min(indices, chunk.indices));
                Check(record->indexCount == expected.size());
                if (!expected.empty())
                {
                    Check(record->indexBuffer != nullptr);
                    const std::vector<uint8_t>& bytes = device.BufferBytes(record->indexBuffer);
                    Check(record->indexByteOffset % 2 == 0);
                    Check(record->indexByteOffset + expected.size() * 2 <= bytes.size());
                    Check(std::memcmp(bytes.data() + record->indexByteOffset, expected.data(), expected.size() * 2) == 0);
                }
                break;
            }
            case 2: // draw the last chunk with or without sub-draws
            {
                std::vector<DynamicVBO::DrawParams> params(in.Take<uint8_t>() % 80);
                for (DynamicVBO::DrawParams& p : params)
                    p = {in.Take<uint8_t>() % 65u, in.Take<uint16_t>(), in.Take<uint8_t>(), in.Take<uint16_t>(),
                         in.Take<uint8_t>()};
                vbo.DrawChunk(chunk.handle, channels, in.Take<uint8_t>(), nullptr, params.empty() ? nullptr : params.data(),
                              int(params.size()));
                break;
            }
            case 3:
                if (chunk.open)
                {
                    vbo.ReleaseChunk(chunk.handle, chunk.vertices, chunk.indices);
                    chunk.open = false;
                }
                vbo.SwapBuffers(DynamicVBO::NextFrame());
                break;
            case 4:
                GetGraphicsCaps().hasNativeQuads = !GetGraphicsCaps().hasNativeQuads;
                break;
            case 5:
                device.Log().Clear();
                break;
        }
    }
    if (chunk.open)
        vbo.ReleaseChunk(chunk.handle, chunk.vertices, chunk.indices);
    GetGraphicsCaps().hasNativeQuads = false;
    return 0;
}
