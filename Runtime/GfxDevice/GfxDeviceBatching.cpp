#include "Runtime/GfxDevice/GfxDeviceBatching.h"

#include "Platform/Mach/MachTime.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexChannelsInfo.h"
#include "Runtime/Graphics/Mesh/TransformVertex.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstring>

namespace
{
bool BatchChannelIs(const ChannelInfo& c, uint8_t format, uint8_t dimension)
{
    return c.format == format && c.dimension == dimension;
}

// Where TransformVertices reads one vertex range: position (with normal and tangent offsets
// relative to it) and the copied block.
struct BatchVertexSource
{
    int positionStream = -1;
    int normalOffset = -1;
    int tangentOffset = -1;
    int copyStream = -1;
    int copyOffset = 0; // of the copied block inside a vertex of its stream
    int copySize = 0;
    unsigned copiedChannels = 0;
};

bool DescribeBatchVertexSource(const VertexBufferData& data, unsigned mask, BatchVertexSource& out)
{
    out = BatchVertexSource();
    const ChannelInfo& position = data.channels[kShaderChannelVertex];
    if (data.buffer == nullptr || !BatchChannelIs(position, kChannelFormatFloat, 3) ||
        position.stream >= kMaxVertexStreams)
        return false;
    out.positionStream = position.stream;
    const ChannelInfo& normal = data.channels[kShaderChannelNormal];
    if ((mask & (1u << kShaderChannelNormal)) && normal.IsValid())
    {
        if (!BatchChannelIs(normal, kChannelFormatFloat, 3) || normal.stream != position.stream)
            return false;
        out.normalOffset = int(normal.offset) - int(position.offset);
    }
    const ChannelInfo& tangent = data.channels[kShaderChannelTangent];
    if ((mask & (1u << kShaderChannelTangent)) && tangent.IsValid())
    {
        if (!BatchChannelIs(tangent, kChannelFormatFloat, 4) || tangent.stream != position.stream)
            return false;
        out.tangentOffset = int(tangent.offset) - int(position.offset);
    }
    // The copied channels must lie side by side in one stream, a whole number of words.
    int end = 0;
    for (int c = kShaderChannelColor; c <= kShaderChannelTexCoord3; ++c)
    {
        const ChannelInfo& info = data.channels[c];
        if ((mask & (1u << c)) == 0 || !info.IsValid())
            continue;
        if (info.format >= kChannelFormatCount || info.stream >= kMaxVertexStreams)
            return false;
        const int size = GetChannelFormatSize(info.format) * info.dimension;
        if (out.copyStream < 0)
        {
            out.copyStream = info.stream;
            out.copyOffset = info.offset;
        }
        else if (info.stream != out.copyStream || info.offset != end)
            return false;
        end = info.offset + size;
        out.copiedChannels |= 1u << c;
    }
    out.copySize = out.copyStream < 0 ? 0 : end - out.copyOffset;
    if (out.copySize % 4 != 0)
        return false;
    // Every channel read lies inside one vertex of its stream.
    const unsigned positionStride = data.streams[position.stream].stride;
    if (positionStride == 0 || position.offset + 12u > positionStride ||
        (out.normalOffset >= 0 && normal.offset + 12u > positionStride) ||
        (out.tangentOffset >= 0 && tangent.offset + 16u > positionStride))
        return false;
    return out.copyStream < 0 || unsigned(end) <= data.streams[out.copyStream].stride;
}

// The flags that really fill something for this source (a generated first texture coordinate
// would land before a copied colour, so it is left out then).
GfxTransformVerticesFlags EffectiveBatchFlags(const BatchVertexSource& source, const VertexBufferData& data,
                                              unsigned mask, GfxTransformVerticesFlags flags)
{
    GfxTransformVerticesFlags out = flags & 0x1F;
    if (source.normalOffset >= 0 || data.channels[kShaderChannelNormal].IsValid())
        out &= ~kTransformVerticesGenerateNormal;
    if (source.copiedChannels & (1u << kShaderChannelColor))
        out &= ~(kTransformVerticesWhiteColor | kTransformVerticesZeroTexCoord);
    if (source.copiedChannels & (1u << kShaderChannelTexCoord0))
        out &= ~kTransformVerticesZeroTexCoord;
    if (source.tangentOffset >= 0 || data.channels[kShaderChannelTangent].IsValid())
        out &= ~kTransformVerticesGenerateTangent;
    if (source.normalOffset < 0 && !(out & kTransformVerticesGenerateNormal))
        out &= ~kTransformVerticesInverseTranspose;
    return out;
}
} // namespace

// [SECTION] Counts and index transforms
unsigned GetBatchPrimitiveCount(GfxPrimitiveType topology, unsigned count)
{
    switch (topology)
    {
    case kPrimitiveTriangles: return count / 3;
    case kPrimitiveTriangleStrip: return count > 2 ? count - 2 : 0;
    case kPrimitiveQuads: return count / 4 * 2;
    case kPrimitiveLines: return count / 2;
    case kPrimitiveLineStrip: return count > 1 ? count - 1 : 0;
    case kPrimitivePoints: return count;
    default: return 0;
    }
}

unsigned long TransformIndicesJoined(unsigned short* dst, const uint16_t* src, unsigned long count,
                                     unsigned long firstVertex, unsigned long baseVertex, bool strip, bool join)
{
    if (count == 0)
        return 0;
    unsigned short* out = dst;
    const uint16_t delta = uint16_t(baseVertex - firstVertex);
    if (strip && join)
    {
        out[0] = dst[-1];
        out[1] = uint16_t(src[0] + delta);
        out += 2;
    }
    unsigned long i = 0;
    for (; i + 1 < count; i += 2)
    {
        out[i] = uint16_t(src[i] + delta);
        out[i + 1] = uint16_t(src[i + 1] + delta);
    }
    if (i < count)
        out[i] = uint16_t(src[i] + delta);
    out += count;
    if (strip && (count & 1))
    {
        out[0] = out[-1];
        ++out;
    }
    return (unsigned long)(out - dst);
}

unsigned long TransformIndices(unsigned short* dst, const void* src, unsigned long srcOffset, unsigned long count,
                               unsigned long firstVertex, unsigned long baseVertex, bool strip)
{
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(src) + srcOffset);
    return TransformIndicesJoined(dst, indices, count, firstVertex, baseVertex, strip, baseVertex != 0);
}

// [SECTION] Vertex transforms
bool CanTransformVertices(const VertexBufferData& data, unsigned channelMask)
{
    BatchVertexSource source;
    return DescribeBatchVertexSource(data, channelMask, source);
}

unsigned GetTransformedChannels(const VertexBufferData& data, unsigned channelMask, GfxTransformVerticesFlags flags)
{
    BatchVertexSource source;
    if (!DescribeBatchVertexSource(data, channelMask, source))
        return 0;
    const GfxTransformVerticesFlags f = EffectiveBatchFlags(source, data, channelMask, flags);
    unsigned channels = (1u << kShaderChannelVertex) | source.copiedChannels;
    if (source.normalOffset >= 0 || (f & kTransformVerticesGenerateNormal))
        channels |= 1u << kShaderChannelNormal;
    if (f & kTransformVerticesWhiteColor)
        channels |= 1u << kShaderChannelColor;
    if (f & kTransformVerticesZeroTexCoord)
        channels |= 1u << kShaderChannelTexCoord0;
    if (source.tangentOffset >= 0 || (f & kTransformVerticesGenerateTangent))
        channels |= 1u << kShaderChannelTangent;
    return channels;
}

unsigned GetTransformedVertexSize(const VertexBufferData& data, unsigned channelMask, GfxTransformVerticesFlags flags)
{
    BatchVertexSource source;
    if (!DescribeBatchVertexSource(data, channelMask, source))
        return 0;
    return unsigned(GetTransformedVertexStride(source.normalOffset >= 0, source.tangentOffset >= 0, source.copySize,
                                               EffectiveBatchFlags(source, data, channelMask, flags)));
}

unsigned long TransformVertices(unsigned char* dst, const Matrix4x4f& matrix, const VertexBufferData& data,
                                unsigned long firstVertex, unsigned long vertexCount, unsigned channelMask,
                                GfxTransformVerticesFlags flags)
{
    if (vertexCount == 0 || firstVertex > data.vertexCount || vertexCount > data.vertexCount - firstVertex)
        return 0;
    BatchVertexSource source;
    if (!DescribeBatchVertexSource(data, channelMask, source))
        return 0;
    const StreamInfo& positions = data.streams[source.positionStream];
    // The last vertex read must end inside the data.
    const uint64_t lastEnd = uint64_t(positions.offset) + uint64_t(firstVertex + vertexCount) * positions.stride;
    if (lastEnd > data.bufferSize)
        return 0;
    const uint8_t* base = static_cast<const uint8_t*>(data.buffer);
    const uint8_t* position = base + positions.offset + size_t(firstVertex) * positions.stride +
                              data.channels[kShaderChannelVertex].offset;
    const uint8_t* copy = nullptr;
    int copyStride = 0;
    if (source.copyStream >= 0)
    {
        const StreamInfo& copies = data.streams[source.copyStream];
        const uint64_t copyEnd = uint64_t(copies.offset) + uint64_t(firstVertex + vertexCount) * copies.stride;
        if (copyEnd > data.bufferSize)
            return 0;
        copy = base + copies.offset + size_t(firstVertex) * copies.stride + source.copyOffset;
        copyStride = copies.stride;
    }
    TransformVerticesStridedARM(dst, matrix, vertexCount, position, source.normalOffset, source.tangentOffset,
                                positions.stride, copy, copyStride, source.copySize,
                                EffectiveBatchFlags(source, data, channelMask, flags));
    return vertexCount;
}

void TransformSprite(unsigned char*& vertexOut, unsigned short*& indexOut, unsigned channelMask,
                     const Matrix4x4f* matrix, const SpriteVertex* vertices, unsigned vertexCount,
                     const unsigned short* indices, unsigned indexCount, uint32_t color, unsigned long baseVertex)
{
    static_assert(sizeof(SpriteVertex) == 20, "sprite vertices are 20 bytes");
    const bool normals = (channelMask & (1u << kShaderChannelNormal)) != 0;
    const bool tangents = normals && (channelMask & (1u << kShaderChannelTangent)) != 0;
    const size_t stride = tangents ? 52 : normals ? 36 : 24;
    Matrix4x4f identity;
    identity.SetIdentity();
    TransformSpriteVerticesNEON(vertexOut, matrix ? *matrix : identity, size_t(vertexCount) * sizeof(SpriteVertex),
                                vertices, color, normals, tangents);
    vertexOut += stride * vertexCount;
    if (baseVertex == 0)
        std::memcpy(indexOut, indices, size_t(indexCount) * sizeof(unsigned short));
    else
        for (unsigned i = 0; i < indexCount; ++i)
            indexOut[i] = uint16_t(indices[i] + baseVertex);
    indexOut += indexCount;
}

// [SECTION] The device's dynamic batch
void GfxDevice::BeginDynamicBatching(const ChannelAssigns& channels, unsigned channelMask, unsigned stride,
                                     VertexDeclaration* declaration, unsigned long maxVertices,
                                     unsigned long maxIndices, GfxPrimitiveType topology)
{
    DynamicBatchingState& batch = m_DynamicBatching;
    // A batch begun and never ended gives its chunk back unwritten.
    if (batch.active)
        GetDynamicVBO().ReleaseChunk(batch.chunk, 0, 0);
    const DynamicVBOChunkHandle chunk = batch.chunk;
    batch = DynamicBatchingState();
    batch.chunk = chunk;
    batch.startTime = mach_absolute_time();
    batch.channels = channels;
    batch.channelMask = channelMask;
    batch.stride = stride;
    batch.declaration = declaration;
    batch.topology = topology;
    const bool quads = topology == kPrimitiveQuads;
    batch.reservedVertices = maxVertices;
    batch.reservedIndices = quads ? maxIndices / 4 * 6 : maxIndices;
    if (stride == 0 || maxVertices == 0 || maxVertices > kDynamicBatchingMaxBatchVertices + 1ul ||
        batch.reservedIndices > 0xFFFFFFFFul)
        return;
    DynamicVBO& vbo = GetDynamicVBO();
    if (!vbo.GetChunk(stride, unsigned(maxVertices), unsigned(batch.reservedIndices),
                      quads ? kPrimitiveTriangles : topology, &batch.chunk))
        return;
    batch.vertices = static_cast<uint8_t*>(batch.chunk.vbPtr);
    batch.indices = static_cast<uint16_t*>(batch.chunk.ibPtr);
    batch.active = batch.vertices != nullptr && (batch.reservedIndices == 0 || batch.indices != nullptr);
    if (!batch.active)
        vbo.ReleaseChunk(batch.chunk, 0, 0);
}

void GfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, unsigned firstVertex,
                                 unsigned vertexCount, const unsigned short* indices, unsigned indexCount,
                                 GfxTransformVerticesFlags flags)
{
    DynamicBatchingState& batch = m_DynamicBatching;
    if (!batch.active || vertexCount == 0)
        return;
    const bool strip = batch.topology == kPrimitiveTriangleStrip;
    const bool join = strip && batch.indexCount != 0;
    // Quads (a, b, c, d) as (a, b, c), (a, c, d); an incomplete last quad is dropped.
    const unsigned sourceCount = batch.topology == kPrimitiveQuads ? indexCount / 4 * 6 : indexCount;
    const unsigned long needed = sourceCount + (join ? 2 : 0) + (strip && (sourceCount & 1) ? 1 : 0);
    if (batch.vertexCount + vertexCount > batch.reservedVertices || batch.indexCount + needed > batch.reservedIndices ||
        (sourceCount != 0 && indices == nullptr))
        return;
    // The mesh's vertices must come out in the batch's layout, or they would not fit its stride.
    if (GetTransformedVertexSize(vertices, batch.channelMask, flags) != batch.stride)
        return;
    if (TransformVertices(batch.vertices + size_t(batch.vertexCount) * batch.stride, matrix, vertices, firstVertex,
                          vertexCount, batch.channelMask, flags) != vertexCount)
        return;
    const uint16_t* source = indices;
    dynamic_array<uint16_t> expanded(kMemTempAlloc);
    if (batch.topology == kPrimitiveQuads && sourceCount != 0)
    {
        expanded.resize_uninitialized(sourceCount);
        DynamicVBO::TranslateQuadIndexBufferToTriangleList(expanded.data(), indices, indexCount / 4 * 4);
        source = expanded.data();
    }
    batch.indexCount += TransformIndicesJoined(batch.indices + batch.indexCount, source, sourceCount, firstVertex,
                                               batch.vertexCount, strip, join);
    batch.vertexCount += vertexCount;
    ++batch.meshCount;
}

void GfxDevice::EndDynamicBatching(TransformType type)
{
    DynamicBatchingState& batch = m_DynamicBatching;
    if (!batch.active)
        return;
    batch.active = false;
    DynamicVBO& vbo = GetDynamicVBO();
    vbo.ReleaseChunk(batch.chunk, unsigned(batch.vertexCount), unsigned(batch.indexCount));
    if (batch.meshCount == 0)
        return;
    Matrix4x4f identity;
    identity.SetIdentity();
    SetWorldMatrixAndType(identity, type);
    vbo.DrawChunk(batch.chunk, batch.channels, batch.channelMask, batch.declaration, nullptr, 0);
    // Quads were written as triangles.
    const GfxPrimitiveType counted = batch.topology == kPrimitiveQuads ? kPrimitiveTriangles : batch.topology;
    const unsigned primitives = GetBatchPrimitiveCount(
        counted, unsigned(batch.reservedIndices != 0 ? batch.indexCount : batch.vertexCount));
    AddBatchingStats(int(primitives), int(batch.vertexCount), int(batch.meshCount));
    m_Stats.AddDynamicBatchingTime(mach_absolute_time() - batch.startTime);
}
