#include "Runtime/Graphics/Mesh/VertexData.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Half.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

namespace VertexLayouts
{
const VertexStreamsLayout kVertexStreamsDefault = {{0xFF, 0, 0, 0}};
const VertexStreamsLayout kVertexStreamsSkinnedHotColdSplit = {{0x83, 0x7C, 0, 0}};
const VertexChannelsLayout kVertexChannelsDefault = {{
    {kChannelFormatFloat, 3}, // position
    {kChannelFormatFloat, 3}, // normal
    {kChannelFormatColor, 4}, // colour
    {kChannelFormatFloat, 2}, // texture coordinates 0-3
    {kChannelFormatFloat, 2},
    {kChannelFormatFloat, 2},
    {kChannelFormatFloat, 2},
    {kChannelFormatFloat, 4}, // tangent
}};
} // namespace VertexLayouts

namespace
{
const size_t kVertexDataAlignment = 32;
const size_t kVertexDataPadding = 16;

inline unsigned ChannelBytes(const ChannelInfo& c) { return unsigned(GetChannelFormatSize(c.format)) * c.dimension; }
inline uint64_t AlignStreamOffset(uint64_t p) { return (p + 15) & ~uint64_t(15); }
} // namespace

// [SECTION] Layout

uint64_t VertexDataInfo::LayOut(unsigned vertexCount, uint32_t addChannels, uint32_t removeChannels,
                                const VertexStreamsLayout& streams, const VertexChannelsLayout& channels)
{
    const uint32_t newChannels = ((m_CurrentChannels & ~removeChannels) | addChannels) & 0xFF;
    m_CurrentChannels = 0;
    m_VertexSize = 0;
    m_VertexCount = vertexCount;

    uint64_t position = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        StreamInfo& stream = m_Streams[s];
        stream = StreamInfo();
        stream.channelMask = streams.channelMasks[s] & newChannels;
        if (stream.channelMask == 0)
            continue;
        m_CurrentChannels |= stream.channelMask;
        unsigned stride = 0;
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            if ((stream.channelMask & (1u << c)) == 0)
                continue;
            ChannelInfo& channel = m_Channels[c];
            channel.stream = uint8_t(s);
            channel.offset = uint8_t(stride);
            if (addChannels & (1u << c))
            {
                channel.format = channels.channels[c].format;
                channel.dimension = channels.channels[c].dimension;
            }
            stride += ChannelBytes(channel);
        }
        stream.stride = uint8_t(stride);
        position = AlignStreamOffset(position);
        stream.offset = uint32_t(position);
        position += uint64_t(stride) * vertexCount;
        m_VertexSize += stride;
    }
    for (int c = 0; c < kShaderChannelCount; ++c)
        if ((m_CurrentChannels & (1u << c)) == 0)
            m_Channels[c] = ChannelInfo();
    m_DataSize = uint32_t(position);
    return position;
}

void VertexDataInfo::UpdateStreams(unsigned vertexCount, uint32_t addChannels, uint32_t removeChannels,
                                   const VertexStreamsLayout& streams, const VertexChannelsLayout& channels)
{
    LayOut(vertexCount, addChannels, removeChannels, streams, channels);
}

VertexChannelsLayout VertexDataInfo::GetChannelsLayout() const
{
    VertexChannelsLayout layout;
    for (int c = 0; c < kShaderChannelCount; ++c)
        layout.channels[c] = {m_Channels[c].format, m_Channels[c].dimension};
    return layout;
}

VertexStreamsLayout VertexDataInfo::GetStreamsLayout() const
{
    VertexStreamsLayout layout;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        layout.channelMasks[s] = m_Streams[s].channelMask;
    return layout;
}

VertexChannelsInfo VertexDataInfo::GetChannelsInfo() const
{
    VertexChannelsInfo info;
    std::copy(m_Channels, m_Channels + kShaderChannelCount, info.channels);
    return info;
}

void VertexDataInfo::SetAsSingleChannel(void* data, unsigned vertexCount, ShaderChannel channel,
                                        ChannelFormatDimension format)
{
    const unsigned stride = unsigned(GetChannelFormatSize(format.format % kChannelFormatCount)) * format.dimension;
    const uint32_t bit = (channel >= 0 && int(channel) < int(kShaderChannelCount)) ? 1u << channel : 0;
    m_Data = static_cast<uint8_t*>(data);
    m_VertexCount = vertexCount;
    m_Streams[0].stride = uint8_t(stride);
    m_Streams[0].channelMask = bit;
    m_VertexSize = stride;
    m_DataSize = vertexCount * stride;
    m_CurrentChannels = bit;
    if (bit)
    {
        m_Channels[channel].format = format.format;
        m_Channels[channel].dimension = format.dimension;
    }
}

unsigned CalculateVertexSize(uint32_t channels, const VertexChannelsLayout& layout, uint32_t* offsets)
{
    unsigned size = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channels & (1u << c)) == 0)
            continue;
        if (offsets)
            offsets[c] = size;
        size += unsigned(GetChannelFormatSize(layout.channels[c].format)) * layout.channels[c].dimension;
    }
    return size;
}

unsigned BuildSingleStreamChannelInfo(uint32_t channelsA, const VertexChannelsLayout& layoutA, uint32_t channelsB,
                                      const VertexChannelsLayout& layoutB, ChannelInfo* out)
{
    unsigned stride = 0;
    const uint32_t all = channelsA | channelsB;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((all & (1u << c)) == 0)
            continue;
        const ChannelFormatDimension& fd = (channelsA & (1u << c)) ? layoutA.channels[c] : layoutB.channels[c];
        out[c].stream = 0;
        out[c].offset = uint8_t(stride);
        out[c].format = fd.format;
        out[c].dimension = fd.dimension;
        stride += unsigned(GetChannelFormatSize(fd.format)) * fd.dimension;
    }
    return stride;
}

unsigned BuildSingleStreamChannelInfo(uint32_t channels, const VertexChannelsLayout& layout, ChannelInfo* out)
{
    return BuildSingleStreamChannelInfo(channels, layout, 0, layout, out);
}

// [SECTION] Memory

uint8_t* VertexData::AllocateMemory(size_t size)
{
    uint8_t* memory = static_cast<uint8_t*>(
        KORVO_MALLOC_ALIGNED(kMemVertexData, size + kVertexDataPadding, kVertexDataAlignment));
    std::memset(memory, 0, size + kVertexDataPadding);
    return memory;
}

void VertexData::FreeMemory(void* memory)
{
    if (memory)
        KORVO_FREE(kMemVertexData, memory);
}

VertexData::~VertexData() { FreeMemory(m_Data); }

void VertexData::Deallocate()
{
    FreeMemory(m_Data);
    m_Data = nullptr;
}

VertexData::VertexData(const VertexData& source, uint32_t channels)
{
    UpdateStreams(source.m_VertexCount, channels & source.m_CurrentChannels, 0, source.GetStreamsLayout(),
                  source.GetChannelsLayout());
    if (source.m_Data == nullptr)
        return;
    m_Data = AllocateMemory(m_DataSize);
    if (m_DataSize == source.m_DataSize)
        std::memcpy(m_Data, source.m_Data, m_DataSize);
    else
        CopyChannels(m_VertexCount, m_CurrentChannels, source.m_Streams, source.m_Channels, source.m_Data, m_Streams,
                     m_Channels, m_Data);
}

VertexData::VertexData(const VertexData& source, LayoutOnly)
{
    UpdateStreams(source.m_VertexCount, source.m_CurrentChannels, 0, source.GetStreamsLayout(),
                  source.GetChannelsLayout());
}

void VertexData::Resize(unsigned vertexCount, uint32_t addChannels, uint32_t removeChannels,
                        const VertexStreamsLayout& streams, const VertexChannelsLayout& channels)
{
    ChannelInfo oldChannels[kShaderChannelCount];
    StreamInfo oldStreams[kMaxVertexStreams];
    std::copy(m_Channels, m_Channels + kShaderChannelCount, oldChannels);
    std::copy(m_Streams, m_Streams + kMaxVertexStreams, oldStreams);
    const uint32_t oldChannelMask = m_CurrentChannels;
    const unsigned oldVertexCount = m_VertexCount;
    const unsigned oldDataSize = m_DataSize;
    uint8_t* oldData = m_Data;

    UpdateStreams(vertexCount, addChannels, removeChannels, streams, channels);

    if (vertexCount == 0)
    {
        Deallocate();
        return;
    }
    const bool sameLayout = std::equal(oldChannels, oldChannels + kShaderChannelCount, m_Channels) &&
                            std::equal(oldStreams, oldStreams + kMaxVertexStreams, m_Streams);
    if (oldData != nullptr && sameLayout)
    {
        // Only the vertex count changed, and there is one stream at most: grow or shrink in place.
        m_Data = static_cast<uint8_t*>(
            KORVO_REALLOC_ALIGNED(kMemVertexData, oldData, m_DataSize + kVertexDataPadding, kVertexDataAlignment));
        const size_t keep = std::min(oldDataSize, m_DataSize);
        std::memset(m_Data + keep, 0, m_DataSize + kVertexDataPadding - keep);
        return;
    }
    m_Data = AllocateMemory(m_DataSize);
    if (oldData != nullptr)
    {
        CopyChannels(std::min(oldVertexCount, vertexCount), oldChannelMask & m_CurrentChannels, oldStreams,
                     oldChannels, oldData, m_Streams, m_Channels, m_Data);
        FreeMemory(oldData);
    }
}

void VertexData::Swap(VertexData& other)
{
    std::swap_ranges(m_Channels, m_Channels + kShaderChannelCount, other.m_Channels);
    std::swap_ranges(m_Streams, m_Streams + kMaxVertexStreams, other.m_Streams);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
    std::swap(m_LayoutSize, other.m_LayoutSize);
}

void swap(VertexData& a, VertexData& b) { a.Swap(b); }

void VertexData::SwapEndianess()
{
    if (m_Data == nullptr)
        return;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& stream = m_Streams[s];
        if (stream.stride == 0)
            continue;
        uint8_t* vertex = m_Data + stream.offset;
        for (unsigned v = 0; v < m_VertexCount; ++v, vertex += stream.stride)
        {
            unsigned offset = 0;
            for (int c = 0; c < kShaderChannelCount; ++c)
            {
                if ((stream.channelMask & (1u << c)) == 0)
                    continue;
                const ChannelInfo& channel = m_Channels[c];
                uint8_t* p = vertex + offset;
                if (channel.format == kChannelFormatFloat)
                    for (unsigned i = 0; i < channel.dimension; ++i, p += 4)
                    {
                        uint32_t w;
                        std::memcpy(&w, p, 4);
                        w = __builtin_bswap32(w);
                        std::memcpy(p, &w, 4);
                    }
                else if (channel.format == kChannelFormatFloat16)
                    for (unsigned i = 0; i < channel.dimension; ++i, p += 2)
                        std::swap(p[0], p[1]);
                offset += ChannelBytes(channel);
            }
        }
    }
}

// [SECTION] Serialized form

void VertexData::MakeEmpty()
{
    Deallocate();
    std::fill(m_Channels, m_Channels + kShaderChannelCount, ChannelInfo());
    std::fill(m_Streams, m_Streams + kMaxVertexStreams, StreamInfo());
    m_VertexSize = 0;
    m_CurrentChannels = 0;
    m_VertexCount = 0;
    m_DataSize = 0;
    m_LayoutSize = 0;
}

bool VertexData::ReadLayout(const ChannelInfo* records, size_t recordCount)
{
    uint32_t mask = m_CurrentChannels;
    ChannelInfo channels[kShaderChannelCount];
    if (recordCount == kShaderChannelCount)
        std::copy(records, records + kShaderChannelCount, channels);
    else if (recordCount == 6)
    {
        // Six-channel assets: position, normal, colour, two texture coordinates, tangent.
        std::copy(records, records + 5, channels);
        channels[kShaderChannelTangent] = records[5];
        if (channels[kShaderChannelColor].format == kChannelFormatColor)
            channels[kShaderChannelColor].dimension = 4;
    }
    else if (recordCount == 0)
        mask = (mask & 0x1F) | ((mask & 0x20) << 2);
    else
    {
        ErrorString("Unknown shader channel count");
        mask = 0;
    }

    VertexStreamsLayout streams = {};
    VertexChannelsLayout formats = {};
    uint32_t present = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& ch = channels[c];
        if (ch.dimension > 4 || (ch.IsValid() && (ch.stream >= kMaxVertexStreams || ch.format >= kChannelFormatCount)))
        {
            ErrorString("Vertex data has a channel record out of range (channel " + std::to_string(c) + ": stream " +
                        std::to_string(ch.stream) + ", format " + std::to_string(ch.format) + ", dimension " +
                        std::to_string(ch.dimension) + "); the vertex data is left empty");
            MakeEmpty();
            return false;
        }
        if (!ch.IsValid())
            continue;
        present |= 1u << c;
        streams.channelMasks[ch.stream] |= 1u << c;
        formats.channels[c] = {ch.format, ch.dimension};
    }

    const unsigned vertexCount = m_VertexCount;
    std::fill(m_Channels, m_Channels + kShaderChannelCount, ChannelInfo());
    m_CurrentChannels = 0;
    if (present != 0)
    {
        m_LayoutSize = LayOut(vertexCount, present, ~present, streams, formats);
        // One-byte channels packed before a float channel put it off its component size: it could
        // be neither read as floats nor bound as a vertex attribute.
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            const ChannelInfo& ch = m_Channels[c];
            const unsigned size = ch.format == kChannelFormatFloat ? 4 : ch.format == kChannelFormatFloat16 ? 2 : 1;
            const StreamInfo& stream = m_Streams[ch.stream];
            if (ch.IsValid() && ((stream.offset + ch.offset) % size != 0 || stream.stride % size != 0))
            {
                ErrorString("Vertex data places channel " + std::to_string(c) + " at offset " +
                            std::to_string(ch.offset) + " of a " + std::to_string(stream.stride) +
                            "-byte vertex, off its component size; the vertex data is left empty");
                MakeEmpty();
                return false;
            }
        }
    }
    else
        m_LayoutSize = LayOut(vertexCount, mask, ~mask, VertexLayouts::kVertexStreamsDefault,
                              VertexLayouts::kVertexChannelsDefault);
    return true;
}

uint8_t* VertexData::AcceptStoredSize(unsigned byteCount)
{
    // A block without channels keeps its bytes as stored: no stream reaches into them.
    if (m_CurrentChannels != 0 && byteCount != m_LayoutSize)
    {
        ErrorString("Vertex data holds " + std::to_string(byteCount) + " bytes but its layout of " +
                    std::to_string(m_VertexCount) + " vertices needs " + std::to_string(m_LayoutSize) +
                    "; the vertex data is left empty");
        MakeEmpty();
        return nullptr;
    }
    Deallocate();
    m_DataSize = byteCount;
    if (byteCount == 0)
        return nullptr;
    m_Data = AllocateMemory(byteCount);
    return m_Data;
}

// [SECTION] Copying and clearing

namespace
{
template <unsigned kFormat>
inline float ReadComponentAsFloat(const uint8_t* p)
{
    if constexpr (kFormat == kChannelFormatFloat16)
    {
        uint16_t h;
        std::memcpy(&h, p, 2);
        return HalfToFloat(h);
    }
    else if constexpr (kFormat == kChannelFormatColor)
        return float(*p) / 255.0f;
    else if constexpr (kFormat == kChannelFormatByte)
        return float(int8_t(*p)) * (1.0f / 127.0f);
    else
    {
        float f;
        std::memcpy(&f, p, 4);
        return f;
    }
}

template <unsigned kFormat>
inline void WriteFloatAsComponent(float x, uint8_t* p)
{
    if (kFormat != kChannelFormatFloat && std::isnan(x))
        x = 0.0f; // a NaN has no byte value: it stores as 0
    if constexpr (kFormat == kChannelFormatColor)
        *p = x > 1.0f ? 255 : uint8_t(std::max(x, 0.0f) * 255.0f + 0.5f);
    else if constexpr (kFormat == kChannelFormatByte)
    {
        // Round half up within -127..127; in double so that the step below stays below 1.
        double v = x > 1.0f ? 127.5 : double(std::max(x, -1.0f)) * 127.0 + 0.5;
        if (v < 0.0)
            v -= 0.99999994;
        *p = uint8_t(int8_t(int(v)));
    }
    else
        std::memcpy(p, &x, 4);
}

// The bytes of the value 1 in a format (written into w of a position widened to 4 components).
inline void WriteOne(uint8_t* p, unsigned format)
{
    switch (format)
    {
        case kChannelFormatFloat:
        {
            const float one = 1.0f;
            std::memcpy(p, &one, 4);
            break;
        }
        case kChannelFormatFloat16:
        {
            const uint16_t one = 0x3C00;
            std::memcpy(p, &one, 2);
            break;
        }
        case kChannelFormatColor:
            *p = 255;
            break;
        default:
            *p = 127;
            break;
    }
}

// Component-wise conversion of one channel; destination components past the source's are 0, or
// 1 for w of a position.
template <unsigned kFrom, unsigned kTo>
void ConvertChannel(unsigned vertexCount, const uint8_t* src, size_t srcStride, unsigned srcDimension, uint8_t* dst,
                    size_t dstStride, unsigned dstDimension, bool isPosition)
{
    const unsigned srcSize = kVertexChannelFormatSizes[kFrom];
    const unsigned dstSize = kVertexChannelFormatSizes[kTo];
    const unsigned common = std::min(srcDimension, dstDimension);
    for (unsigned v = 0; v < vertexCount; ++v, src += srcStride, dst += dstStride)
    {
        for (unsigned i = 0; i < common; ++i)
            WriteFloatAsComponent<kTo>(ReadComponentAsFloat<kFrom>(src + i * srcSize), dst + i * dstSize);
        for (unsigned i = common; i < dstDimension; ++i)
        {
            if (i == 3 && isPosition)
                WriteOne(dst + i * dstSize, kTo);
            else
                std::memset(dst + i * dstSize, 0, dstSize);
        }
    }
}

typedef void (*ConvertFunction)(unsigned, const uint8_t*, size_t, unsigned, uint8_t*, size_t, unsigned, bool);

// The supported conversions; null for the other pairs.
ConvertFunction GetConversion(unsigned from, unsigned to)
{
    if (to == kChannelFormatFloat)
    {
        switch (from)
        {
            case kChannelFormatFloat16:
                return &ConvertChannel<kChannelFormatFloat16, kChannelFormatFloat>;
            case kChannelFormatColor:
                return &ConvertChannel<kChannelFormatColor, kChannelFormatFloat>;
            case kChannelFormatByte:
                return &ConvertChannel<kChannelFormatByte, kChannelFormatFloat>;
            default:
                return nullptr;
        }
    }
    if (from == kChannelFormatFloat && to == kChannelFormatColor)
        return &ConvertChannel<kChannelFormatFloat, kChannelFormatColor>;
    if (from == kChannelFormatFloat && to == kChannelFormatByte)
        return &ConvertChannel<kChannelFormatFloat, kChannelFormatByte>;
    return nullptr;
}

template <size_t N>
void CopyFixed(unsigned vertexCount, const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride)
{
    for (unsigned v = 0; v < vertexCount; ++v, src += srcStride, dst += dstStride)
        std::memcpy(dst, src, N);
}
} // namespace

void CopyChannels(unsigned vertexCount, uint32_t channels, const StreamInfo* srcStreams,
                  const ChannelInfo* srcChannels, const uint8_t* srcData, const StreamInfo* dstStreams,
                  const ChannelInfo* dstChannels, uint8_t* dstData)
{
    for (int c = 0; c < kShaderChannelCount && (channels >> c) != 0; ++c)
    {
        if ((channels & (1u << c)) == 0)
            continue;
        const ChannelInfo& sc = srcChannels[c];
        const ChannelInfo& dc = dstChannels[c];
        const StreamInfo& ss = srcStreams[sc.stream];
        const StreamInfo& ds = dstStreams[dc.stream];
        const uint8_t* src = srcData + ss.offset + sc.offset;
        uint8_t* dst = dstData + ds.offset + dc.offset;
        const size_t srcStride = ss.stride, dstStride = ds.stride;
        const bool widenW = c == kShaderChannelVertex && dc.dimension == 4 && sc.dimension < 4;

        if (sc.format == dc.format)
        {
            const unsigned srcBytes = ChannelBytes(sc), dstBytes = ChannelBytes(dc);
            const unsigned copy = std::min(srcBytes, dstBytes);
            if (copy == dstBytes && copy == 12)
                CopyFixed<12>(vertexCount, src, srcStride, dst, dstStride);
            else if (copy == dstBytes && copy == 8)
                CopyFixed<8>(vertexCount, src, srcStride, dst, dstStride);
            else if (copy == dstBytes && copy == 4)
                CopyFixed<4>(vertexCount, src, srcStride, dst, dstStride);
            else
            {
                const unsigned componentSize = unsigned(GetChannelFormatSize(dc.format));
                for (unsigned v = 0; v < vertexCount; ++v, src += srcStride, dst += dstStride)
                {
                    std::memcpy(dst, src, copy);
                    std::memset(dst + copy, 0, dstBytes - copy);
                    if (widenW)
                        WriteOne(dst + 3 * componentSize, dc.format);
                }
            }
            continue;
        }
        const ConvertFunction convert = GetConversion(sc.format, dc.format);
        if (convert == nullptr)
        {
            ErrorString("Unsupported conversion of vertex formats");
            continue;
        }
        convert(vertexCount, src, srcStride, sc.dimension, dst, dstStride, dc.dimension, c == kShaderChannelVertex);
    }
}

void CopyVertexDataChannels(unsigned vertexCount, uint32_t channels, const VertexDataInfo& source,
                            VertexDataInfo& destination)
{
    if (source.GetDataPtr() == nullptr || destination.GetDataPtr() == nullptr)
        return;
    CopyChannels(vertexCount, channels, source.GetStreams(), source.GetChannels(), source.GetDataPtr(),
                 destination.GetStreams(), destination.GetChannels(), destination.GetDataPtr());
}

void ClearVertexDataChannels(unsigned firstVertex, unsigned vertexCount, uint32_t channels, VertexDataInfo& info)
{
    if (info.GetDataPtr() == nullptr)
        return;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channels & (1u << c)) == 0 || !info.HasChannel(c))
            continue;
        const ChannelInfo& channel = info.GetChannel(c);
        const StreamInfo& stream = info.GetStream(channel.stream);
        uint8_t* p = info.GetDataPtr() + stream.offset + size_t(firstVertex) * stream.stride + channel.offset;
        const int value = c == kShaderChannelColor ? 0xFF : 0;
        for (unsigned v = 0; v < vertexCount; ++v, p += stream.stride)
            std::memset(p, value, ChannelBytes(channel));
    }
}
