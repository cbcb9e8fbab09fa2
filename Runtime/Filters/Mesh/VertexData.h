#pragma once
// Vertex layouts as the graphics device sees them. Stand-in: the mesh code adds the vertex data
// itself, the stream layouts and the format helpers.

#include "Runtime/Threads/ThreadSharedObject.h"

#include <cstdint>
#include <cstring>

enum
{
    kShaderChannelCount = 8,
    kMaxVertexStreams = 4,
};

// One channel of a layout: dimension 0 means the channel is absent.
struct ChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0;
    uint8_t dimension = 0;

    bool IsValid() const { return dimension != 0; }
};

// The 8 channel records of a vertex layout, ordered and compared as their 32 raw bytes.
struct VertexChannelsInfo
{
    ChannelInfo channels[kShaderChannelCount];

    bool operator<(const VertexChannelsInfo& o) const { return std::memcmp(channels, o.channels, sizeof(channels)) < 0; }
    bool operator==(const VertexChannelsInfo& o) const { return std::memcmp(channels, o.channels, sizeof(channels)) == 0; }
};
static_assert(sizeof(VertexChannelsInfo) == 32, "a vertex layout is 32 bytes");

// Vertex data of a mesh as dynamic batching reads it (filled by the mesh code).
struct VertexBufferData;

// Mesh data shared between the mesh, its renderers and the device.
struct SharedMeshData : public ThreadSharedObject
{
};
