#pragma once
// The plain records of a vertex layout: component formats, per-channel and per-stream records and
// the 32-byte channel table that keys vertex formats and device declarations. Header only: the
// device's vertex declarations and the meshes' vertex data are both built on them.

#include <cstdint>
#include <cstring>

enum
{
    kShaderChannelCount = 8,
    kMaxVertexStreams = 4,
};

// Component format of a channel (one byte in the records).
enum VertexChannelFormat : uint8_t
{
    kChannelFormatFloat = 0,   // IEEE single
    kChannelFormatFloat16 = 1, // IEEE half
    kChannelFormatColor = 2,   // unsigned normalized byte
    kChannelFormatByte = 3,    // signed normalized byte (-127..127)
    kChannelFormatCount = 4,
};

inline constexpr uint8_t kVertexChannelFormatSizes[kChannelFormatCount] = {4, 2, 1, 1};

// Bytes of one component; the format must be below kChannelFormatCount.
inline int GetChannelFormatSize(unsigned format) { return kVertexChannelFormatSizes[format]; }

struct ChannelFormatDimension
{
    uint8_t format = 0;
    uint8_t dimension = 0;
};

struct VertexChannelsLayout
{
    ChannelFormatDimension channels[kShaderChannelCount];
};

// The channel mask of each stream.
struct VertexStreamsLayout
{
    uint32_t channelMasks[kMaxVertexStreams];
};

// One channel of a layout: dimension 0 means the channel is absent (and the record is all zero).
struct ChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0;
    uint8_t dimension = 0;

    bool IsValid() const { return dimension != 0; }
    bool operator==(const ChannelInfo& o) const
    {
        return stream == o.stream && offset == o.offset && format == o.format && dimension == o.dimension;
    }

    static const char* GetTypeString() { return "ChannelInfo"; }
    static constexpr bool kAllowTransferOptimization = true;
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(stream, "stream");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(format, "format");
        transfer.Transfer(dimension, "dimension");
    }
};

// One stream of a vertex block: its channels, the byte offset of its first vertex, its stride.
struct StreamInfo
{
    uint32_t channelMask = 0;
    uint32_t offset = 0;
    uint8_t stride = 0;

    bool operator==(const StreamInfo& o) const
    {
        return channelMask == o.channelMask && offset == o.offset && stride == o.stride;
    }
};

// The 8 channel records of a vertex layout, ordered and compared as their 32 raw bytes.
struct VertexChannelsInfo
{
    ChannelInfo channels[kShaderChannelCount];

    bool operator<(const VertexChannelsInfo& o) const { return std::memcmp(channels, o.channels, sizeof(channels)) < 0; }
    bool operator==(const VertexChannelsInfo& o) const { return std::memcmp(channels, o.channels, sizeof(channels)) == 0; }
};
static_assert(sizeof(VertexChannelsInfo) == 32, "a vertex layout is 32 bytes");

// A mesh's CPU vertex data as dynamic batching reads it.
struct VertexBufferData
{
    ChannelInfo channels[kShaderChannelCount];
    StreamInfo streams[kMaxVertexStreams];
    void* buffer = nullptr;
    uint32_t bufferSize = 0;
    uint32_t vertexCount = 0;
};
